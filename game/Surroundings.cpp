#include "Surroundings.h"

#include <cstdio>

// The data and the log lie in the working directory: the caller chose it.
bool settleSurroundings(std::string& problem) {
    problem.clear();
    return true;
}

void reportFatal(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
}

const char* usageOfSurroundings() {
    return "Run it from the directory that holds Sprites/, Fonts/ and Audio/ (such as\n"
           "build/run); it writes its log Debugthrimble.log there.\n";
}
