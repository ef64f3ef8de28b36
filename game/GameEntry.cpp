#include "GameEntry.h"

#include "GameManager.h"
#include "GameStart.h"
#include "LoadResources.h"
#include "LogManager.h"
#include "Platform.h"

#include <cstdlib>
#include <ctime>

int runThrimble() {
    tb::GameManager& game = tb::GameManager::getInstance();
    tb::LogManager& log = tb::LogManager::getInstance();
    tb::Platform::installStopSignals();
    if (game.startUp() == -1) {
        log.writeLog("Error starting game manager!");
        game.shutDown();
        return 1;
    }
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    loadResources();
    new GameStart;
    log.setFlush(true);

    game.run();

    game.shutDown();
    // The world has deleted the waiting start screen; the one that last started a game is ours.
    GameStart::releaseDetached();
    return 0;
}
