#include <thrimble/GameManager.h>

#include <thrimble/Clock.h>
#include <thrimble/DisplayManager.h>
#include <thrimble/EventStep.h>
#include <thrimble/InputManager.h>
#include <thrimble/LogManager.h>
#include <thrimble/Platform.h>
#include <thrimble/ResourceManager.h>
#include <thrimble/WorldManager.h>

#include <utility>

namespace tb {

namespace {

// The notice of a paused game stands just below the counters' row.
constexpr float noticeRow = 3;

} // namespace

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
    log.startUp();
    ResourceManager::getInstance().startUp();
    world.startUp();
    // Without its X server the program can still close the world, the resources and the log.
    display.setServerLostAction([this] { shutDown(); });
    display.startUp();
    InputManager::getInstance().startUp();
    started = true;
    Platform::requestTimerResolution(1);
    const Box screen(Vector(0, 0), static_cast<float>(display.getCellsAcross()),
                     static_cast<float>(display.getCellsDown()));
    world.setWorldBox(screen);
    world.setViewBox(screen);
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

void GameManager::pass(Clock& clock) {
    WorldManager& world = WorldManager::getInstance();
    DisplayManager& display = DisplayManager::getInstance();
    loopTime = 0;
    ++stepCount;
    clock.restart();
    // A pass is paused whole or not at all, so that a game goes on exactly where it stood.
    const bool frozen = paused;
    const EventStep step;
    if (!frozen)
        world.broadcastEvent(&step);
    InputManager::getInstance().getInput();
    if (!frozen)
        world.update();
    world.draw();
    if (paused)
        drawPauseNotice();
    display.swapBuffers();
    loopTime = clock.elapsed();
    sleepTime = frameTime - loopTime;
    // A pass that overran the frame, or a clock that went back, goes straight on.
    if (sleepTime > 0 && sleepTime <= frameTime)
        Platform::sleepMilliseconds(sleepTime);
}

void GameManager::drawPauseNotice() const {
    // On a black band a cell wider than the text on each side, over whatever flies there.
    DisplayManager& display = DisplayManager::getInstance();
    const int length = static_cast<int>(pauseNotice.size());
    const float middle = static_cast<float>(display.getCellsAcross() / 2);
    display.fillCells(Vector(middle - length / 2 - 1, noticeRow), length + 2, 1, Color::Black);
    display.drawString(Vector(middle, noticeRow), pauseNotice, Color::Yellow);
}

void GameManager::pauseWhenUnfocused(std::string notice) {
    pausesWhenUnfocused = true;
    pauseNotice = std::move(notice);
}

void GameManager::neverPause() {
    pausesWhenUnfocused = false;
    setPaused(false);
}

void GameManager::setWindowFocus(bool focused) {
    if (pausesWhenUnfocused)
        setPaused(!focused);
}

void GameManager::setPaused(bool on) {
    if (on == paused)
        return;
    paused = on;
    LogManager::getInstance().writeLog(1, on ? "Game paused: the window lost the focus\n"
                                             : "Game goes on\n");
}

void GameManager::setGameOver() {
    gameOver = true;
    LogManager::getInstance().writeLog(0, "Game over set to true\n");
}

} // namespace tb
