#include "CommandLine.h"

#include "Surroundings.h"

#include <thrimble/DisplayManager.h>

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

void printUsage(std::FILE* to) {
    std::fprintf(to,
                 "Usage: thrimble [--help] [--version] [--backend NAME] [--terminal]\n"
                 "                [--record FILE | --replay FILE]\n"
                 "\n"
                 "The letter hunt: touch the flying letters from B to Z in order.\n"
                 "Space starts a game, W A S D steer, Escape released in a game returns to the\n"
                 "start screen and Escape on the start screen quits. F11 or Alt+Enter switches\n"
                 "full screen. The game pauses while its window does not have the focus.\n"
                 "\n"
                 "%s"
                 "\n"
                 "  -h, --help        print this text and exit\n"
                 "  -v, --version     print the version and exit\n"
                 "  --backend NAME    what shows the game, one of: %s (the first unless\n"
                 "                    THRIMBLE_BACKEND names another)\n"
                 "  --terminal        play in this terminal, as --backend terminal\n"
                 "  --record FILE     record the run into FILE: its seeds and every key, pass\n"
                 "                    by pass, to send with a bug report or keep as a test\n"
                 "  --replay FILE     play a recording back, on any backend, and stop with\n"
                 "                    status 1 at the first pass that plays out differently\n",
                 whereItRuns().c_str(), tb::DisplayManager::getBackendNames().c_str());
}

bool isOneOf(const char* argument, const char* shortName, const char* longName) {
    return std::strcmp(argument, shortName) == 0 || std::strcmp(argument, longName) == 0;
}

} // namespace

namespace {

// The string an option with a value fills; null for any other argument.
std::string* valueOption(const char* argument, RunChoices& choices) {
    if (std::strcmp(argument, "--backend") == 0)
        return &choices.backend;
    if (std::strcmp(argument, "--record") == 0)
        return &choices.record;
    if (std::strcmp(argument, "--replay") == 0)
        return &choices.replay;
    return nullptr;
}

const char* valueName(const char* option) {
    return std::strcmp(option, "--backend") == 0 ? "the name of a backend" : "a file name";
}

} // namespace

std::optional<int> answerCommandLine(int argc, const char* const* argv, RunChoices& choices) {
    for (int i = 1; i < argc; ++i) {
        if (isOneOf(argv[i], "-h", "--help")) {
            printUsage(stdout);
            return 0;
        }
        if (isOneOf(argv[i], "-v", "--version")) {
            std::printf("thrimble %s\n", THRIMBLE_VERSION);
            return 0;
        }
    }
    for (int i = 1; i < argc; ++i) {
        std::string* value = valueOption(argv[i], choices);
        if (value && i + 1 < argc) {
            *value = argv[++i];
            continue;
        }
        if (std::strcmp(argv[i], "--terminal") == 0) {
            choices.backend = "terminal";
            continue;
        }
        // A mistyped option must not start the game as if it were right.
        if (value)
            std::fprintf(stderr, "thrimble: %s needs %s\n", argv[i], valueName(argv[i]));
        else
            std::fprintf(stderr, "thrimble: unknown argument '%s'\n", argv[i]);
        printUsage(stderr);
        return usageStatus;
    }
    if (!choices.record.empty() && !choices.replay.empty()) {
        std::fprintf(stderr, "thrimble: a run either records or replays, not both\n");
        printUsage(stderr);
        return usageStatus;
    }
    return std::nullopt;
}
