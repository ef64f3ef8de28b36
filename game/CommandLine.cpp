#include "CommandLine.h"

#include "Surroundings.h"

#include <cstdio>
#include <cstring>

namespace {

void printUsage() {
    std::printf("Usage: thrimble [--help] [--version]\n"
                "\n"
                "The letter hunt: touch the flying letters from B to Z in order.\n"
                "Space starts a game, W A S D steer, Escape released in a game returns to the\n"
                "start screen and Escape on the start screen quits. F11 or Alt+Enter switches\n"
                "full screen. The game pauses while its window does not have the focus.\n"
                "\n"
                "%s"
                "\n"
                "  --help     print this text and exit\n"
                "  --version  print the version and exit\n",
                usageOfSurroundings());
}

} // namespace

std::optional<int> answerCommandLine(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            printUsage();
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("thrimble %s\n", THRIMBLE_VERSION);
            return 0;
        }
    }
    return std::nullopt;
}
