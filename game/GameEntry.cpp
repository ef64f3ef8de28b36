#include "GameEntry.h"

#include "GameManager.h"
#include "LogManager.h"
#include "Platform.h"

#include <cstdlib>
#include <ctime>

int runThrimble() {
    // Initialization
    tb::GameManager& game = tb::GameManager::getInstance();
    tb::LogManager& log = tb::LogManager::getInstance();
    tb::Platform::installStopSignals();
    if (game.startUp() == -1) {
        log.writeLog("Error starting game manager!");
        game.shutDown();
        return 1;
    }
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    log.setFlush(true);

    // Update and draw, pass after pass, until game over
    game.run();

    // De-Initialization
    game.shutDown();
    return 0;
}
