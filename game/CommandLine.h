// The program's command line: -h/--help and -v/--version answered before any window opens,
// --backend NAME chosen, and any other argument refused with the usage. It owns nothing.
#pragma once

#include <optional>
#include <string>

// The exit status when the arguments asked for the usage or the version (told on standard
// output), or were refused (the usage on standard error, status 2); where nobody sees those,
// the text is shown as tellUser does; nothing when the game
// should run. The usage names THRIMBLE_STATE_DIR as the log's place when the installed
// command sets it, and the run directory otherwise.
// `backend` gets the name given with --backend (empty when none was), which the engine checks.
std::optional<int> answerCommandLine(int argc, const char* const* argv, std::string& backend);
