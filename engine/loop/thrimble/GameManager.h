// Starts and stops every other manager in a fixed order and runs the game loop, one pass per frame.
// The single instance owns the loop's timing state; the other managers are singletons of their own.
#pragma once

#include <thrimble/Manager.h>

#include <string>

namespace tb {

class GameManager : public Manager {
public:
    static GameManager& getInstance();

    // Starts log, resource, world, display and input, then sizes the world; -1 on game over.
    int startUp() override;
    // Stops world, resource, input, display and log, in that order.
    void shutDown() override;

    // Runs passes until game over is set; it is tested only between passes.
    void run();

    // One pass: step event, input, update, draw, swap, then sleep out the frame.
    void pass(class Clock& clock);

    // While switched on, the window's losing its focus pauses the game until the focus comes
    // back: a paused pass sends no step and no input to the objects, moves nothing, and shows
    // `notice` over the frame. Switching it off goes on at once.
    void pauseWhenUnfocused(std::string notice);
    void neverPause();
    // The window's focus, as the input manager hears of it.
    void setWindowFocus(bool focused);
    bool isPaused() const { return paused; }

    void setGameOver();
    bool getGameOver() const { return gameOver; }
    int getFrameTime() const { return frameTime; }
    int getLoopTime() const { return loopTime; }
    int getSleepTime() const { return sleepTime; }
    int getStepCount() const { return stepCount; }

private:
    GameManager();

    void setPaused(bool on);
    void drawPauseNotice() const;

    bool gameOver = false;
    bool pausesWhenUnfocused = false;
    bool paused = false;
    std::string pauseNotice;
    int frameTime = 33;
    int loopTime = 0;
    int sleepTime = 0;
    int stepCount = 0;
};

} // namespace tb
