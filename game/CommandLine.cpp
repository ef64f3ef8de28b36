// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include "CommandLine.h"

#include "Surroundings.h"

#include <thrimble/DisplayManager.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The status of a command line that asked for something this program does not do.
constexpr int usageStatus = 2;

// An unset THRIMBLE_STATE_DIR and an empty one count the same: both fall back to
// usageOfSurroundings().
std::string whereItRuns() {
    const char* state = std::getenv("THRIMBLE_STATE_DIR");
    // The pointer is tested first because getenv returns null for an unset variable, which must be
    // neither dereferenced nor joined to a string.
    if (state && *state)
        return std::string("It runs in its state directory ") + state +
               ",\nwhich holds its log Debugthrimble.log and links to the installed data.\n";
    return usageOfSurroundings();
}

// Whether this build can play in a terminal, which --terminal asks for.
bool hasTerminal() {
    // The added separators let one search find the name at the start, middle or end of the list,
    // and only as a whole name: "x, terminal" becomes ", x, terminal," and matches, while "x,
    // terminal2" does not.
    return (", " + tb::DisplayManager::getBackendNames() + ",").find(", terminal,") !=
           std::string::npos;
}

// Built afresh on each call, since the backend names come from the engine and the state directory
// from the environment. --terminal is listed under the same test that lets answerCommandLine
// accept it.
std::string usage() {
    const bool terminal = hasTerminal();
    return std::string("Usage: thrimble [--help] [--version] [--backend NAME]") +
           (terminal ? " [--terminal]" : "") +
           "\n"
           "                [--record FILE | --replay FILE]\n"
           "\n"
           "The letter hunt: touch the flying letters from B to Z in order.\n"
           "Space starts a game, W A S D steer, Escape released in a game returns to the\n"
           "start screen and Escape on the start screen quits. F11 or Alt+Enter switches\n"
           "full screen. The game pauses while its window does not have the focus.\n"
           "\n" +
           whereItRuns() +
           "\n"
           "  -h, --help        print this text and exit\n"
           "  -v, --version     print the version and exit\n"
           "  --backend NAME    what shows the game, one of: " +
           tb::DisplayManager::getBackendNames() +
           " (the first unless\n"
           "                    THRIMBLE_BACKEND names another)\n" +
           (terminal ? "  --terminal        play in this terminal, as --backend terminal\n" : "") +
           "  --record FILE     record the run into FILE: its seeds and every key, pass\n"
           "                    by pass, to send with a bug report or keep as a test\n"
           "  --replay FILE     play a recording back, on any backend, and stop with\n"
           "                    status 1 at the first pass that plays out differently\n";
}

bool isOneOf(const std::string& argument, const char* shortName, const char* longName) {
    return argument == shortName || argument == longName;
}

// The string an option with a value fills; null for any other argument.
std::string* valueOption(const std::string& argument, RunChoices& choices) {
    if (argument == "--backend")
        return &choices.backend;
    if (argument == "--record")
        return &choices.record;
    if (argument == "--replay")
        return &choices.replay;
    return nullptr;
}

} // namespace

// Returns at the first refusal, so choices may then be partly filled; they are meant for use only
// when nothing is returned.
std::optional<int> answerCommandLine(int argc, const char* const* argv, RunChoices& choices) {
    const std::vector<std::string> arguments = commandLineArguments(argc, argv);
    // Help and version get a pass of their own, so they win wherever they stand: "--bogus --help"
    // prints the usage with status 0, and so does "--record -h", where -h could have been a file
    // name.
    for (const std::string& argument : arguments) {
        if (isOneOf(argument, "-h", "--help")) {
            tellUser(usage(), false);
            return 0;
        }
        if (isOneOf(argument, "-v", "--version")) {
            tellUser(std::string("thrimble ") + THRIMBLE_VERSION + "\n", false);
            return 0;
        }
    }
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string* value = valueOption(arguments[i], choices);
        // The next argument is taken whatever it looks like: "--record --replay x" records into
        // "--replay" and then refuses x. A repeated option keeps its last value.
        if (value && i + 1 < arguments.size()) {
            *value = arguments[++i];
            continue;
        }
        // Shares its field with --backend, so the later of the two wins. In a build without the
        // terminal backend it falls through and is refused as unknown.
        if (arguments[i] == "--terminal" && hasTerminal()) {
            choices.backend = "terminal";
            continue;
        }
        // A mistyped option, or a file dropped on the program, must not start it as if it
        // were right.
        const std::string needs =
            arguments[i] == "--backend" ? "the name of a backend" : "a file name";
        // A non-null value here means the option stood last with nothing after it.
        const std::string why = value ? "thrimble: " + arguments[i] + " needs " + needs + "\n"
                                      : "thrimble: unknown argument '" + arguments[i] + "'\n";
        tellUser(why + usage(), true);
        return usageStatus;
    }
    // Checked after the loop, so the order of the two options does not matter. An empty file name
    // counts as not given.
    if (!choices.record.empty() && !choices.replay.empty()) {
        tellUser("thrimble: a run either records or replays, not both\n" + usage(), true);
        return usageStatus;
    }
    // Differs from a status of 0, which means the program has answered and should exit.
    return std::nullopt;
}
