/*
 * Starts the engine's managers, runs the game loop until the game is over, and shuts the managers
 * down again. startUp has to come before run, because the world's boxes are taken from the
 * display's size there. run repeats pass, which sends the step event, reads input, updates and
 * draws the world, then sleeps for what is left of the frame. The gameOver flag is the loop's only
 * exit, and setGameOver raises it both for game code and for a stop request from the platform.
 */
#include <thrimble/GameManager.h>

#include <thrimble/Clock.h>
#include <thrimble/DisplayManager.h>
#include <thrimble/EventStep.h>
#include <thrimble/InputManager.h>
#include <thrimble/LogManager.h>
#include <thrimble/Platform.h>
#include <thrimble/ResourceManager.h>
#include <thrimble/WorldManager.h>

namespace tb {

GameManager::GameManager() {
    setType("Game Manager");
}

GameManager& GameManager::getInstance() {
    static GameManager instance;
    return instance;
}

int GameManager::startUp() {
    LogManager& log = LogManager::getInstance();
    DisplayManager& display = DisplayManager::getInstance();
    WorldManager& world = WorldManager::getInstance();
    // The log starts first, so that the managers after it can write to it; entries made before
    // this are dropped.
    log.startUp();
    ResourceManager::getInstance().startUp();
    world.startUp();
    display.startUp();
    InputManager::getInstance().startUp();
    started = true;
    Platform::requestTimerResolution(1);
    // The display must have started by now, as its size in cells becomes both the whole world and
    // the view, which therefore coincide until a game changes them.
    const Box screen(Vector(0, 0), static_cast<float>(display.getCellsAcross()),
                     static_cast<float>(display.getCellsDown()));
    world.setWorldBox(screen);
    world.setViewBox(screen);
    // `started` was set just above, so what leads here is a gameOver already raised before or
    // during the start.
    if (!started || gameOver) {
        log.writeLog(10, "Game manager did no start up correctly\n");
        return -1;
    }
    log.writeLog("Game Manager started successfully\n");
    return 0;
}

void GameManager::shutDown() {
    WorldManager::getInstance().shutDown();
    ResourceManager::getInstance().shutDown();
    InputManager::getInstance().shutDown();
    DisplayManager::getInstance().shutDown();
    LogManager::getInstance().shutDown();
    if (!gameOver)
        setGameOver();
    started = false;
    // Pairs with the request in startUp, with the same period; Platform ignores a release when no
    // request is outstanding.
    Platform::releaseTimerResolution(1);
    LogManager::getInstance().writeLog(1, "Shut down Game Manager\n");
}

void GameManager::run() {
    LogManager& log = LogManager::getInstance();
    Clock clock;
    log.writeLog(0, "Starting game loop\n");
    while (!gameOver) {
        pass(clock);
        // A stop asked for from the terminal ends the game between passes, like the quit key.
        if (Platform::stopRequested() && !gameOver)
            setGameOver();
    }
    log.writeLog(0, "Exiting game loop\n");
}

// One frame. Input is read after the step event and before the update, so what the player did
// takes effect in the picture drawn in this same pass.
void GameManager::pass(Clock& clock) {
    WorldManager& world = WorldManager::getInstance();
    loopTime = 0;
    ++stepCount;
    clock.restart();
    const EventStep step;
    world.broadcastEvent(&step);
    InputManager::getInstance().getInput();
    world.update();
    world.draw();
    DisplayManager::getInstance().swapBuffers();
    loopTime = clock.elapsed();
    // With a frameTime of 33, a pass of 10 ms sleeps 23. One of 40 gives -7, and a clock set back
    // 5 ms gives 38, which is more than a frame; neither sleeps.
    sleepTime = frameTime - loopTime;
    // A pass that overran the frame, or a clock that went back, goes straight on.
    if (sleepTime > 0 && sleepTime <= frameTime)
        Platform::sleepMilliseconds(sleepTime);
}

// Only raises the flag: a pass under way still finishes, drawing and sleep included, before run
// tests it.
void GameManager::setGameOver() {
    gameOver = true;
    LogManager::getInstance().writeLog(0, "Game over set to true\n");
}

} // namespace tb
