// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include "Surroundings.h"

#include <cstdio>
#include <filesystem>

// The data and the log lie in the working directory: the caller chose it.
bool settleSurroundings(std::string& problem) {
    problem.clear();
    return true;
}

const std::string& noteOfSurroundings() {
    // Static, so the returned reference outlives the call.
    static const std::string none;
    return none;
}

std::string stateFolder() {
    std::error_code error;
    // On failure this overload gives an empty path instead of throwing, so the result may be
    // empty.
    return std::filesystem::current_path(error).string();
}

void reportFatal(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
}

const char* usageOfSurroundings() {
    return "Run it from the directory that holds Sprites/, Fonts/ and Audio/ (such as\n"
           "build/run); it writes its log Debugthrimble.log there.\n";
}

std::vector<std::string> commandLineArguments(int argc, const char* const* argv) {
    // An argc of 3 copies argv[1] and argv[2]; 0 gives an empty range, not one starting past its
    // end.
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

void warnUnseen(const std::string&) {}

void tellUser(const std::string& text, bool isError) {
    // Unlike reportFatal, this adds no line end, so the text must bring its own.
    std::fputs(text.c_str(), isError ? stderr : stdout);
}
