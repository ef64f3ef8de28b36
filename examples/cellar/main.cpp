// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// Cellar, a small game on Thrimble: walk the hero (arrows or W A S D) around the walls to the three
// turning gems; a left click throws a spark toward the pointer; Escape quits. Run it from its run
// directory, where its sprites, sound and font lie. `cellar --record FILE` keeps a run to send
// with a bug report or to keep as a test; `cellar --replay FILE` plays it back.
#include "Cellar.h"

#include <thrimble/GameManager.h>
#include <thrimble/LogManager.h>

#include <cstdio>
#include <cstring>

namespace {

// The exit status when the command line ends the program before it starts; -1 to start.
int chooseRecording(int argc, char** argv) {
    tb::GameManager& game = tb::GameManager::getInstance();
    if (argc == 1)
        return -1;
    // The engine says why a recording cannot be written or played back.
    if (argc == 3 && std::strcmp(argv[1], "--record") == 0)
        return game.record(argv[2], "cellar") == 0 ? -1 : 1;
    if (argc == 3 && std::strcmp(argv[1], "--replay") == 0)
        return game.replay(argv[2], "cellar") == 0 ? -1 : 1;
    std::fprintf(stderr, "usage: cellar [--record FILE | --replay FILE]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    // Initialization
    tb::GameManager& game = tb::GameManager::getInstance();
    if (const int status = chooseRecording(argc, argv); status != -1)
        return status;
    // A window that cannot be opened is said by startUp itself.
    if (game.startUp() == -1) {
        game.shutDown();
        return 1;
    }
    // Load
    if (loadCellar() != 0) {
        std::fprintf(stderr, "cellar: run it from its run directory: a data file is missing\n");
        game.shutDown();
        return 1;
    }
    buildCellar();
    tb::LogManager::getInstance().setFlush(true);
    // Run: 1 when a pass failed, or a replay went astray
    const int status = game.run();
    // De-Initialization
    game.shutDown();
    return status;
}
