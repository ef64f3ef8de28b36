// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// Starts and stops every other manager in a fixed order and runs the game loop, one pass per frame.
// The single instance owns the loop's timing state, the pause and the timers; the other managers
// are singletons of their own.
#pragma once

#include <thrimble/Manager.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tb {

class Object;
class Scene;

namespace detail {
class Recorder;
class Replayer;
} // namespace detail

class GameManager : public Manager {
public:
    static GameManager& getInstance();
    ~GameManager() override;

    // Starts log, resource, world, display and input, then sizes the world. -1 on game over, and
    // -1 when no window opened or the backend is unknown (said on standard error and in the
    // log, and in a message box when nobody sees standard error: Platform::tellUnseen): without
    // a window nothing could end the loop.
    int startUp() override;

    // Chooses what shows the game, before startUp: "sfml" (the desktop window, the default),
    // "headless", or another name of DisplayManager::getBackendNames. A program that chooses
    // none leaves the choice to the player's THRIMBLE_BACKEND.
    void setBackend(std::string name);
    // The window's title, before startUp or after it: DisplayManager::setTitle, where the
    // window's icon is set too.
    void setTitle(const std::string& title);
    // Stops world, resource, input, display and log, in that order.
    void shutDown() override;

    // Records this run into the file at `path`, before startUp: the seeds, every pass's input
    // and a checksum of the world after each pass, for replay to play back. `game` names the
    // game, whose recordings only it replays. -1, said on standard error, when the file cannot
    // be written or it is asked after startUp or beside replay. The file is complete once
    // shutDown has run.
    int record(std::string path, std::string game);
    // Plays the recording at `path` back in place of the player's input, before startUp, on any
    // backend (headless runs as fast as it can): the same seeds, the same input pass by pass.
    // The file is read and checked now: -1, with what is wrong said on standard error, for a
    // file that is missing, truncated, changed, of another game or of another engine version.
    // A pass whose world differs from the recorded one ends the game, saying at which pass,
    // and run returns 1; after the last recorded pass the game ends as the recording did.
    int replay(std::string path, std::string game);
    bool isRecording() const { return recorder != nullptr; }
    bool isReplaying() const { return replayer != nullptr; }
    // Seeds std::srand for a game that draws its numbers with std::rand, so that a recording
    // keeps the seed: from the clock, or the recorded one while replaying; returns the seed.
    // tb::Random needs nothing of the kind: startUp seeds it and a recording keeps its seed.
    std::uint32_t seedStandardRandom();

    // Runs passes until game over is set; it is tested only between passes. Each pass is
    // followed by the backend's pacing, which sleeps out the frame (a browser paces by itself,
    // the headless backend may run as fast as asked). Returns the program's exit status: 0, or
    // 1 when a pass failed (an event handler threw, or memory ran out), which is said on
    // standard error and in the log (and in a message box, as startUp's faults) and ends the loop.
    // The program then shuts down as usual and returns the status from main. -1 without startUp:
    // nothing could end the loop.
    int run();

    // Runs `count` passes (fewer if the game ends), unpaced, as run does them: for a program
    // or test that drives the game itself. Returns what run would.
    int runPasses(int count);

    // One pass: step event, timers, input, update, draw, swap. It returns without waiting;
    // getSleepTime says how much of the frame is left.
    void pass(class Clock& clock);
    // Sleeps out what the last pass left of its frame, as the backend paces (a headless game
    // may run as fast as asked); never more than a frame, nothing after a pass that overran it.
    void paceFrame();

    // While switched on, the window's losing its focus pauses the game until the focus comes
    // back: a paused pass sends no step and no input to the objects, moves nothing, and shows
    // `notice` over the frame. Switching it off goes on at once.
    void pauseWhenUnfocused(std::string notice);
    void neverPause();
    // The window's focus, as the input manager hears of it.
    void setWindowFocus(bool focused);

    // The game's own pause, as a pause key would ask: no step events, no timers counted, no
    // velocities applied, while keyboard and mouse events still come (to resume by) and the
    // world is still drawn. Playing music pauses with the game, for either pause, and plays on
    // from where it stood. Objects marked for deletion meanwhile go at the first pass after.
    void pauseGame();
    void resumeGame();
    bool isGamePaused() const { return gamePaused; }
    // Paused by the game or by a lost focus.
    bool isPaused() const { return paused; }
    bool isPausedForFocus() const { return focusPaused; }

    // Sends the object an EventTimer named `name` after `steps` unpaused passes, in the pass's
    // step phase, and again every `steps` passes when repeating. -1 for a null object or fewer
    // than 1 step. A timer of an object that has left the world is dropped.
    int startTimer(Object* object, int steps, std::string name, bool repeating = false);
    // Stops the object's timers of that name, also one due in this pass whose event has not been
    // delivered yet; -1 when none of them would have fired again.
    int stopTimer(const Object* object, const std::string& name);
    // The timers that may still fire: those of objects deleted since are not counted.
    int getTimerCount() const;

    // Has the scene begin between passes, at the start of the next pass that is not paused (so
    // that a paused game stands as it was): the world's objects are deleted, except those of the
    // types the scene keeps, then the scene's music starts (or plays on) and its enter makes its
    // objects, which take part in that pass from its step on. Asked before startUp, the scene
    // begins with the first pass. A scene asked for while another waits to begin takes its
    // place (said once in the log), and the one that waited is deleted unseen. -1, said once, for
    // a null scene.
    int changeScene(std::unique_ptr<Scene> scene);
    // The scene on now: null before the first has begun and after shutDown.
    Scene* getScene() const { return scene.get(); }

    void setGameOver();
    bool getGameOver() const { return gameOver; }
    int getFrameTime() const { return frameTime; }
    int getLoopTime() const { return loopTime; }
    int getSleepTime() const { return sleepTime; }
    int getStepCount() const { return stepCount; }
    // 1 once a pass has failed, otherwise 0: what run returns.
    int getExitStatus() const { return exitStatus; }

private:
    GameManager();

    struct Timer {
        Object* object;
        int objectId;
        std::string name;
        int steps;
        int left;
        bool repeating;
    };

    void updatePause();
    void drawPauseNotice() const;
    void countTimers();
    void forgetTimersOf(int objectId);
    void failPass(const char* what);
    // One pass, with a failure caught and said; false once the game is over.
    bool guardedPass(class Clock& clock);
    // The recording's or the replay's part at the end of a pass.
    void passRecorded();
    // Begins the scene asked for, if any, between passes.
    void beginAskedScene();
    // Stops the music of the scene before unless the next has the same, and starts the next's.
    void playSceneMusic(const Scene& next);

    bool gameOver = false;
    bool pausesWhenUnfocused = false;
    bool focusPaused = false;
    bool gamePaused = false;
    bool paused = false;
    std::string pauseNotice;
    int frameTime = 33;
    int loopTime = 0;
    int sleepTime = 0;
    int stepCount = 0;
    int exitStatus = 0;
    std::vector<Timer> timers;
    // The timers due in the pass's step phase while their events are delivered, and the next.
    std::vector<Timer> firing;
    std::size_t firingNext = 0;
    std::unique_ptr<Scene> scene;
    std::unique_ptr<Scene> askedScene;
    // The music label the scene on started, so that only that music is stopped for the next.
    std::string sceneMusic;
    std::set<std::string> unknownSceneMusicSaid;
    bool sceneReplacedSaid = false;
    bool nullSceneSaid = false;
    std::unique_ptr<detail::Recorder> recorder;
    std::unique_ptr<detail::Replayer> replayer;
};

} // namespace tb
