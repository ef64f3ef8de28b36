// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include "GameEntry.h"

#include "GameStart.h"
#include "LoadResources.h"
#include "Surroundings.h"
#include <thrimble/DisplayManager.h>
#include <thrimble/GameManager.h>
#include <thrimble/LogManager.h>
#include <thrimble/Platform.h>
#include <thrimble/ResourceManager.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

namespace {

// The data lies by paths relative to the working directory, or beside the program; from
// anywhere else the window stays black and nothing else would say why.
void warnWithoutData() {
    std::error_code error;
    if (std::filesystem::is_directory(std::filesystem::u8path(tb::Platform::findData("Sprites")),
                                      error))
        return;
    std::fprintf(stderr, "thrimble: no Sprites/ in the working directory: run it from the "
                         "directory that holds Sprites/, Fonts/ and Audio/ (such as build/run), "
                         "or use ./play\n");
}

// Beside the log that one copy at a time may write.
std::string lockFile() {
    // UTF-8 both ways: Windows' narrow paths are in the ANSI code page.
    return (std::filesystem::u8path(stateFolder()) / "thrimble.lock").u8string();
}

// A second copy started from a menu has no terminal to read: the first copy's window coming to
// the front is what the player sees.
int refuseSecondCopy() {
    const std::string note = tb::Platform::singleCopyNote(lockFile());
    const unsigned long window = std::strtoul(note.c_str(), nullptr, 0);
    if (window != 0)
        tb::DisplayManager::getInstance().raiseWindow(window);
    const std::string here = stateFolder();
    std::fprintf(stderr,
                 "thrimble: another Thrimble is already running and writing its log in %s; only "
                 "one can play at a time\n",
                 here.c_str());
    return 1;
}

void leaveWindowForSecondCopies() {
    const unsigned long window = tb::DisplayManager::getInstance().getWindowNumber();
    if (window != 0)
        tb::Platform::leaveSingleCopyNote(std::to_string(window));
}

} // namespace

namespace {

// The engine says why it could not start (no window, for one) on standard error itself.
int runGame(tb::GameManager& game) {
    tb::LogManager& log = tb::LogManager::getInstance();
    if (game.startUp() == -1) {
        log.writeLog("Error starting game manager!");
        game.shutDown();
        return 1;
    }
    leaveWindowForSecondCopies();
    // The log manager has said so on standard error, which a double click leaves unseen.
    if (!log.isStarted())
        warnUnseen("thrimble: the log cannot be written in " + stateFolder() +
                   "; the game goes on without a log");
    if (!noteOfSurroundings().empty())
        log.writeError("%s", noteOfSurroundings().c_str());
    // Through the engine, so that a recording keeps the seed of the letters' numbers.
    game.seedStandardRandom();
    loadResources();
    new GameStart;
    log.setFlush(true);

    const int status = game.run();

    game.shutDown();
    // The world has deleted the waiting start screen; the one that last started a game is ours.
    GameStart::releaseDetached();
    return status;
}

} // namespace

namespace {

// The name a recording of this game carries.
constexpr const char* gameName = "thrimble";

// A file named on the command line, from where the player stood: the program may change its
// working directory to its data before it opens the file.
std::string fromHere(const std::string& path) {
    std::error_code error;
    // UTF-8 both ways, as the engine opens files by UTF-8 paths on every system.
    const std::filesystem::path whole =
        std::filesystem::absolute(std::filesystem::u8path(path), error);
    return error ? path : whole.u8string();
}

} // namespace

int runThrimble(const RunChoices& choices) {
    const std::string recordTo = choices.record.empty() ? "" : fromHere(choices.record);
    const std::string replayFrom = choices.replay.empty() ? "" : fromHere(choices.replay);
    std::string problem;
    if (!settleSurroundings(problem)) {
        reportFatal(problem);
        return 1;
    }
    // Before the log is opened: a second copy would empty the first one's.
    if (tb::Platform::holdSingleCopyLock(lockFile()) == tb::Platform::Lock::HeldByAnother)
        return refuseSecondCopy();
    tb::GameManager& game = tb::GameManager::getInstance();
    if (!choices.backend.empty())
        game.setBackend(choices.backend);
    // A recording that cannot be played back, or written, is said before any window opens.
    if (!recordTo.empty() && game.record(recordTo, gameName) == -1)
        return 1;
    if (!replayFrom.empty() && game.replay(replayFrom, gameName) == -1)
        return 1;
    tb::Platform::installStopSignals();
    // The letters' lines on standard output are for whoever watches; nobody may be.
    tb::Platform::ignoreClosedOutput();
    warnWithoutData();
    try {
        return runGame(game);
    } catch (const std::bad_alloc&) {
        // Memory ran out outside the loop, which says its own: at start-up or in the set-up.
        tb::LogManager::getInstance().writeError("out of memory: an allocation failed");
        game.shutDown();
        return 1;
    }
}
