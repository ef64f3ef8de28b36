// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// The program's command line: -h/--help and -v/--version answered before any window opens,
// --backend NAME, --record FILE and --replay FILE chosen, and any other argument refused with
// the usage. It owns nothing.
#pragma once

#include <optional>
#include <string>

// What the command line chose; empty strings for what it did not name.
struct RunChoices {
    std::string backend; // checked by the engine
    std::string record;  // a file to record the run into
    std::string replay;  // a recording to play back
};

// The exit status when the arguments asked for the usage or the version (told on standard
// output), or were refused (the usage on standard error, status 2); where nobody sees those,
// the text is shown as tellUser does; nothing when the game
// should run. The usage names THRIMBLE_STATE_DIR as the log's place when the installed
// command sets it, and the run directory otherwise.
// `choices` gets what --backend, --record and --replay named.
std::optional<int> answerCommandLine(int argc, const char* const* argv, RunChoices& choices);
