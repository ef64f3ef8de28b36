# The terminal the program runs in, through plain escape sequences: no library of its own.
