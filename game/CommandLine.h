// The program's two questions on the command line, --help and --version, answered before any
// window opens. It owns nothing; every other argument is left to the game, which reads none.
#pragma once

#include <optional>

// The exit status when an argument asked for the usage or the version, printed on standard
// output; nothing when the game should run.
std::optional<int> answerCommandLine(int argc, const char* const* argv);
