#include "CommandLine.h"

#include "Surroundings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The status of a command line that asked for something this program does not do.
constexpr int usageStatus = 2;

std::string whereItRuns() {
    const char* state = std::getenv("THRIMBLE_STATE_DIR");
    if (state && *state)
        return std::string("It runs in its state directory ") + state +
               ",\nwhich holds its log Debugthrimble.log and links to the installed data.\n";
    return usageOfSurroundings();
}

std::string usage() {
    return "Usage: thrimble [--help] [--version]\n"
           "\n"
           "The letter hunt: touch the flying letters from B to Z in order.\n"
           "Space starts a game, W A S D steer, Escape released in a game returns to the\n"
           "start screen and Escape on the start screen quits. F11 or Alt+Enter switches\n"
           "full screen. The game pauses while its window does not have the focus.\n"
           "\n" +
           whereItRuns() +
           "\n"
           "  -h, --help     print this text and exit\n"
           "  -v, --version  print the version and exit\n";
}

bool isOneOf(const char* argument, const char* shortName, const char* longName) {
    return std::strcmp(argument, shortName) == 0 || std::strcmp(argument, longName) == 0;
}

} // namespace

std::optional<int> answerCommandLine(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        if (isOneOf(argv[i], "-h", "--help")) {
            tellUser(usage(), false);
            return 0;
        }
        if (isOneOf(argv[i], "-v", "--version")) {
            tellUser(std::string("thrimble ") + THRIMBLE_VERSION + "\n", false);
            return 0;
        }
    }
    if (argc <= 1)
        return std::nullopt;
    // The game reads no arguments: a mistyped option, or a file dropped on the program, must
    // not start it as if it were right.
    tellUser(std::string("thrimble: unknown argument '") + argv[1] + "'\n" + usage(), true);
    return usageStatus;
}
