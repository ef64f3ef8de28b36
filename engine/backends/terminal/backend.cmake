# The terminal backend: plain escape sequences on the terminal the program runs in, no library.
target_include_directories(thrimble_backend_terminal PRIVATE ${CMAKE_CURRENT_LIST_DIR})
