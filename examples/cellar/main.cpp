// Cellar, a small game on Thrimble: walk the hero (arrows or W A S D) around the walls to the three
// turning gems; a left click throws a spark toward the pointer; Escape quits. Run it from its run
// directory, where its sprites, sound and font lie.
#include "Cellar.h"

#include <thrimble/DisplayManager.h>
#include <thrimble/GameManager.h>
#include <thrimble/LogManager.h>

#include <cstdio>

int main() {
    // Initialization
    tb::GameManager& game = tb::GameManager::getInstance();
    if (game.startUp() == -1) {
        game.shutDown();
        return 1;
    }
    if (!tb::DisplayManager::getInstance().isStarted()) {
        std::fprintf(stderr, "cellar: no window could be opened: %s\n",
                     tb::DisplayManager::getInstance().getFailureReason().c_str());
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
    // Run
    game.run();
    // De-Initialization
    game.shutDown();
    return 0;
}
