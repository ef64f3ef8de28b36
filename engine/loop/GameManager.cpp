// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include <thrimble/GameManager.h>

#include <thrimble/Animation.h>
#include <thrimble/Backend.h>
#include <thrimble/Clock.h>
#include <thrimble/DisplayManager.h>
#include <thrimble/EventHandlerError.h>
#include <thrimble/EventStep.h>
#include <thrimble/EventTimer.h>
#include <thrimble/InputManager.h>
#include <thrimble/LogManager.h>
#include <thrimble/Object.h>
#include <thrimble/Platform.h>
#include <thrimble/Random.h>
#include <thrimble/Recorder.h>
#include <thrimble/Replayer.h>
#include <thrimble/ResourceManager.h>
#include <thrimble/Scene.h>
#include <thrimble/WorldManager.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <new>
#include <utility>

namespace tb {

namespace {

// The notice of a paused game stands just below the counters' row.
constexpr float noticeRow = 3;

// A fault that ends the game: on standard error and in the log, and in a box for a player who
// sees neither, as after a double click on a program of the desktop on Windows.
void sayFatal(const std::string& line) {
    LogManager::getInstance().writeError("%s", line.c_str());
    Platform::tellUnseen(DisplayManager::getInstance().getTitle(),
                         std::string(Platform::programName()) + ": " + line,
                         Platform::Notice::Error);
}

} // namespace

GameManager::GameManager() {
    setType("Game Manager");
}

GameManager::~GameManager() = default;

GameManager& GameManager::getInstance() {
    static GameManager instance;
    return instance;
}

int GameManager::startUp() {
    LogManager& log = LogManager::getInstance();
    DisplayManager& display = DisplayManager::getInstance();
    WorldManager& world = WorldManager::getInstance();
    log.startUp();
    if (!display.knowsBackend()) {
        sayFatal("there is no display backend named \"" + display.getBackendName() +
                 "\"; this engine has " + DisplayManager::getBackendNames());
        return -1;
    }
    ResourceManager::getInstance().startUp();
    world.startUp();
    // Without its X server the program can still close the world, the resources and the log.
    display.setServerLostAction([this] { shutDown(); });
    display.startUp();
    // A recording passes the backend's input on as it writes it; a replay stands in for it.
    detail::InputSource* source = recorder.get();
    if (replayer)
        source = replayer.get();
    InputManager::getInstance().setSource(source);
    InputManager::getInstance().startUp();
    started = true;
    Platform::requestTimerResolution(1);
    const Box screen(Vector(0, 0), static_cast<float>(display.getCellsAcross()),
                     static_cast<float>(display.getCellsDown()));
    world.setWorldBox(screen);
    world.setViewBox(screen);
    if (!display.isStarted()) {
        std::string reason = display.getFailureReason();
        if (reason.empty())
            reason = "the display manager did not start";
        // The desktop's window is what a player misses; another backend says its own name.
        const std::string name = display.getBackendName();
        if (name == "sfml")
            sayFatal("no window could be opened: " + reason);
        else
            sayFatal("the " + name + " backend could not open: " + reason);
        return -1;
    }
    if (!started || gameOver) {
        log.writeLog(10, "Game manager did no start up correctly\n");
        return -1;
    }
    if (replayer)
        Random::seed(replayer->randomSeed(Random::getSeed()));
    // A game paused when an earlier one ended leaves no animation held.
    Animation::holdAll(paused);
    Random::seedUnlessSeeded();
    if (recorder)
        recorder->randomSeed(Random::getSeed());
    log.writeLog("Game Manager started successfully\n");
    return 0;
}

void GameManager::shutDown() {
    if (recorder && recorder->finish())
        LogManager::getInstance().writeLog(1, "Recorded %ld passes into %s\n",
                                           recorder->getPassCount(), recorder->getPath().c_str());
    WorldManager::getInstance().shutDown();
    // The scenes own no object, so they go after the world, the next game starting without one.
    scene.reset();
    askedScene.reset();
    sceneMusic.clear();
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

void GameManager::setBackend(std::string name) {
    DisplayManager::getInstance().setBackend(std::move(name));
}

void GameManager::setTitle(const std::string& title) {
    DisplayManager::getInstance().setTitle(title);
}

bool GameManager::guardedPass(Clock& clock) {
    try {
        pass(clock);
    } catch (const std::bad_alloc&) {
        failPass("out of memory: an allocation failed");
    } catch (const EventHandlerError& error) {
        failPass(error.what());
    } catch (const std::exception& error) {
        failPass(error.what());
    } catch (...) {
        failPass("a pass threw something that is no std::exception");
    }
    // A stop asked for from the terminal ends the game between passes, like the quit key.
    if (Platform::stopRequested() && !gameOver)
        setGameOver();
    return !gameOver;
}

int GameManager::run() {
    LogManager& log = LogManager::getInstance();
    detail::Backend* backend = DisplayManager::getInstance().getBackend();
    if (!started || !backend) {
        sayFatal("the game loop cannot run before the game manager has started up");
        return -1;
    }
    Clock clock;
    log.writeLog(0, "Starting game loop\n");
    backend->runPasses(
        [&] {
            if (gameOver || !guardedPass(clock))
                return false;
            paceFrame();
            return true;
        },
        frameTime);
    log.writeLog(0, "Exiting game loop\n");
    return exitStatus;
}

void GameManager::paceFrame() {
    // A pass that overran the frame, or a clock that went back, goes straight on.
    if (sleepTime <= 0 || sleepTime > frameTime)
        return;
    if (detail::Backend* backend = DisplayManager::getInstance().getBackend())
        backend->pace(sleepTime);
    else
        Platform::sleepMilliseconds(sleepTime);
}

int GameManager::runPasses(int count) {
    if (!started || !DisplayManager::getInstance().getBackend()) {
        sayFatal("the game loop cannot run before the game manager has started up");
        return -1;
    }
    Clock clock;
    for (int i = 0; i < count && !gameOver; ++i)
        guardedPass(clock);
    return exitStatus;
}

void GameManager::failPass(const char* what) {
    // The pass stopped half-way, so no further pass can trust the world; the shut-down that
    // follows still deletes every object and closes the log whole.
    sayFatal(what);
    exitStatus = 1;
    if (!gameOver)
        setGameOver();
}

void GameManager::pass(Clock& clock) {
    WorldManager& world = WorldManager::getInstance();
    DisplayManager& display = DisplayManager::getInstance();
    loopTime = 0;
    ++stepCount;
    clock.restart();
    // A pass is paused whole or not at all, so that a game goes on exactly where it stood.
    const bool frozen = paused;
    if (!frozen)
        beginAskedScene();
    const EventStep step;
    if (!frozen) {
        world.broadcastEvent(&step);
        countTimers();
    }
    // A lost focus stops the input too; the game's own pause still hears the key that ends it.
    InputManager::getInstance().getInput();
    if (!frozen)
        world.update();
    world.draw();
    // Screen text stands over the world, and the pause notice over both.
    display.drawScreenLayer();
    if (focusPaused)
        drawPauseNotice();
    display.swapBuffers();
    passRecorded();
    loopTime = clock.elapsed();
    sleepTime = frameTime - loopTime;
}

int GameManager::record(std::string path, std::string game) {
    LogManager& log = LogManager::getInstance();
    if (started || replayer) {
        log.writeError("a game is recorded from its start and not while it is replayed: record "
                       "%s is refused",
                       path.c_str());
        return -1;
    }
    auto made = std::make_unique<detail::Recorder>();
    std::string failure;
    if (!made->open(path, std::move(game), failure)) {
        log.writeError("the recording %s cannot be written: %s", path.c_str(), failure.c_str());
        return -1;
    }
    recorder = std::move(made);
    return 0;
}

int GameManager::replay(std::string path, std::string game) {
    LogManager& log = LogManager::getInstance();
    if (started || recorder) {
        log.writeError("a recording is replayed from the game's start and not while recording: "
                       "replay %s is refused",
                       path.c_str());
        return -1;
    }
    auto made = std::make_unique<detail::Replayer>();
    std::string failure;
    if (!made->load(path, game, failure)) {
        log.writeError("the recording %s is refused: %s", path.c_str(), failure.c_str());
        return -1;
    }
    replayer = std::move(made);
    return 0;
}

std::uint32_t GameManager::seedStandardRandom() {
    auto seed = static_cast<std::uint32_t>(std::time(nullptr));
    if (replayer)
        seed = replayer->standardSeed(seed);
    if (recorder)
        recorder->standardSeed(seed);
    std::srand(seed);
    LogManager::getInstance().writeLog(1, "Standard random seed %u\n", seed);
    return seed;
}

void GameManager::passRecorded() {
    if (recorder)
        recorder->passEnded(detail::WorldDigest::ofWorld());
    if (!replayer)
        return;
    replayer->passEnded(detail::WorldDigest::ofWorld(), gameOver);
    if (!replayer->getDivergence().empty()) {
        failPass(replayer->getDivergence().c_str());
        return;
    }
    if (replayer->isFinished()) {
        LogManager::getInstance().writeLog(
            1, "Replay ended after %ld passes, each world as recorded\n",
            replayer->getPassesPlayed());
        if (!gameOver)
            setGameOver();
    } else if (replayer->windowClosed() && !gameOver) {
        LogManager::getInstance().writeLog(
            1, "Replay stopped at pass %ld of %ld: the window was closed\n",
            replayer->getPassesPlayed(), replayer->getPassCount());
        setGameOver();
    }
}

void GameManager::drawPauseNotice() const {
    // On a black band a cell wider than the text on each side, over whatever flies there and
    // over the screen's text: in the picture's own row, wherever the view has gone.
    DisplayManager& display = DisplayManager::getInstance();
    const Vector corner = display.getViewCorner();
    const Vector screen(std::trunc(corner.x), std::trunc(corner.y));
    const int length = static_cast<int>(pauseNotice.size());
    const float middle = screen.x + static_cast<float>(display.getCellsAcross() / 2);
    const float row = screen.y + noticeRow;
    display.fillCells(Vector(middle - length / 2 - 1, row), length + 2, 1, Color::Black);
    display.drawString(Vector(middle, row), pauseNotice, Color::Yellow);
}

void GameManager::pauseWhenUnfocused(std::string notice) {
    pausesWhenUnfocused = true;
    pauseNotice = std::move(notice);
}

void GameManager::neverPause() {
    pausesWhenUnfocused = false;
    focusPaused = false;
    updatePause();
}

void GameManager::setWindowFocus(bool focused) {
    if (!pausesWhenUnfocused)
        return;
    focusPaused = !focused;
    updatePause();
}

void GameManager::pauseGame() {
    gamePaused = true;
    updatePause();
}

void GameManager::resumeGame() {
    gamePaused = false;
    updatePause();
}

void GameManager::updatePause() {
    const bool on = focusPaused || gamePaused;
    if (on == paused)
        return;
    paused = on;
    LogManager::getInstance().writeLog(1, !on           ? "Game goes on\n"
                                          : focusPaused ? "Game paused: the window lost the focus\n"
                                                        : "Game paused by the game\n");
    Animation::holdAll(on);
    ResourceManager& resources = ResourceManager::getInstance();
    if (on)
        resources.pauseMusic();
    else
        resources.resumeMusic();
}

int GameManager::startTimer(Object* object, int steps, std::string name, bool repeating) {
    if (!object || steps < 1) {
        LogManager::getInstance().writeLog(3, "Timer %s refused: %s\n", name.c_str(),
                                           object ? "fewer than 1 step" : "no object");
        return -1;
    }
    timers.push_back(Timer{object, object->getId(), std::move(name), steps, steps, repeating});
    return 0;
}

int GameManager::stopTimer(const Object* object, const std::string& name) {
    const auto matches = [&](const Timer& timer) {
        return timer.object == object && timer.name == name;
    };
    // Due in this pass and not yet delivered: stopped too, since it would still fire.
    const auto undelivered = firing.begin() + static_cast<std::ptrdiff_t>(firingNext);
    const auto stoppedDue = std::remove_if(undelivered, firing.end(), matches);
    const bool stoppedFiring = stoppedDue != firing.end();
    firing.erase(stoppedDue, firing.end());
    const auto stopped = std::remove_if(timers.begin(), timers.end(), matches);
    const bool stoppedWaiting = stopped != timers.end();
    timers.erase(stopped, timers.end());
    return stoppedFiring || stoppedWaiting ? 0 : -1;
}

namespace {

// Whether the object a timer was given is still in the world (and not another one made since
// at the same address).
bool stillListed(const Object* object, int id) {
    const ObjectList all = WorldManager::getInstance().getAllObjects();
    for (int i = 0; i < all.getCount(); ++i) {
        if (all[i] == object)
            return object->getId() == id;
    }
    return false;
}

} // namespace

int GameManager::getTimerCount() const {
    // A timer of an object deleted since is dropped only when it comes due; it is not counted.
    const ObjectList all = WorldManager::getInstance().getAllObjects();
    return static_cast<int>(std::count_if(timers.begin(), timers.end(), [&](const Timer& timer) {
        for (int i = 0; i < all.getCount(); ++i) {
            if (all[i] == timer.object)
                return timer.object->getId() == timer.objectId;
        }
        return false;
    }));
}

void GameManager::forgetTimersOf(int objectId) {
    timers.erase(std::remove_if(timers.begin(), timers.end(),
                                [&](const Timer& timer) { return timer.objectId == objectId; }),
                 timers.end());
}

void GameManager::countTimers() {
    if (timers.empty())
        return;
    // The handlers may start and stop timers, so the ones due are taken out first; stopTimer
    // takes those not yet delivered out of firing.
    std::vector<Timer>& due = firing;
    due.clear();
    firingNext = 0;
    for (auto it = timers.begin(); it != timers.end();) {
        if (--it->left > 0) {
            ++it;
            continue;
        }
        due.push_back(*it);
        if (it->repeating) {
            it->left = it->steps;
            ++it;
        } else {
            it = timers.erase(it);
        }
    }
    // Emptied however the deliveries end, so that no later stopTimer finds them.
    struct Done {
        std::vector<Timer>& firing;
        ~Done() { firing.clear(); }
    } done{firing};
    while (firingNext < due.size()) {
        const Timer timer = due[firingNext++];
        if (!stillListed(timer.object, timer.objectId)) {
            forgetTimersOf(timer.objectId);
            continue;
        }
        const EventTimer event(timer.name);
        deliverEvent(timer.object, &event);
    }
}

int GameManager::changeScene(std::unique_ptr<Scene> next) {
    LogManager& log = LogManager::getInstance();
    if (!next) {
        if (!nullSceneSaid)
            log.writeLog(3, "changeScene was given no scene; the scene on stays\n");
        nullSceneSaid = true;
        return -1;
    }
    if (askedScene && !sceneReplacedSaid) {
        log.writeLog(3, "Scene %s is asked for before %s has begun, and takes its place\n",
                     next->getName().c_str(), askedScene->getName().c_str());
        sceneReplacedSaid = true;
    }
    askedScene = std::move(next);
    return 0;
}

void GameManager::beginAskedScene() {
    if (!askedScene)
        return;
    WorldManager& world = WorldManager::getInstance();
    const ObjectList all = world.getAllObjects();
    ObjectList keep;
    for (int i = 0; i < all.getCount(); ++i) {
        if (askedScene->keeps(*all[i]))
            keep.insert(all[i]);
    }
    // No handler runs between passes, so the old scene's objects can go now, the world's usual
    // way, and never meet the new scene's.
    world.markAllForDeleteExcept(keep);
    world.deleteMarked();
    scene = std::move(askedScene);
    LogManager::getInstance().writeLog(1, "Scene %s begins, objects kept: %d\n",
                                       scene->getName().c_str(), keep.getCount());
    playSceneMusic(*scene);
    scene->enter();
}

void GameManager::playSceneMusic(const Scene& next) {
    ResourceManager& resources = ResourceManager::getInstance();
    const std::string& label = next.getMusic();
    if (!sceneMusic.empty() && sceneMusic != label)
        resources.stopMusic(sceneMusic);
    sceneMusic.clear();
    if (label.empty())
        return;
    if (!resources.findMusic(label)) {
        if (unknownSceneMusicSaid.insert(label).second)
            LogManager::getInstance().writeLog(
                3, "Scene %s names music %s, which was never loaded; it plays without music\n",
                next.getName().c_str(), label.c_str());
        return;
    }
    sceneMusic = label;
    if (resources.isMusicPlaying(label))
        return;
    resources.setMusicLoop(label, true);
    resources.playMusic(label);
}

void GameManager::setGameOver() {
    gameOver = true;
    LogManager::getInstance().writeLog(0, "Game over set to true\n");
}

} // namespace tb
