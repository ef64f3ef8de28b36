// Step 11: what a small game needs besides: the keyboard held, text placed, a pause, a timer,
// a restart that changes the scene, engine random numbers and a best score kept in a file.
#include <thrimble/DisplayManager.h>
#include <thrimble/EventCollision.h>
#include <thrimble/EventKeyboard.h>
#include <thrimble/EventOut.h>
#include <thrimble/EventStep.h>
#include <thrimble/EventTimer.h>
#include <thrimble/EventView.h>
#include <thrimble/GameManager.h>
#include <thrimble/InputManager.h>
#include <thrimble/LogManager.h>
#include <thrimble/Object.h>
#include <thrimble/Platform.h>
#include <thrimble/Random.h>
#include <thrimble/ResourceManager.h>
#include <thrimble/ViewObject.h>
#include <thrimble/WorldManager.h>

#include <cmath>
#include <cstdio>
#include <string>

void populate();

// The best score of every game this user played, in the save folder the engine makes for the
// game (~/.local/share/Hunt on Linux, %APPDATA%\Hunt on Windows, the page's IndexedDB in a
// browser); without one, none is kept.
std::string bestFile() {
    const std::string folder = tb::Platform::saveFolder("Hunt");
    return folder.empty() ? "" : folder + "/best.txt";
}

int readBest() {
    int best = 0;
    if (std::FILE* file = tb::Platform::openFile(bestFile(), "r")) {
        if (std::fscanf(file, "%d", &best) != 1)
            best = 0;
        std::fclose(file);
    }
    return best;
}

void saveBest(int score) {
    if (score <= readBest())
        return;
    if (std::FILE* file = tb::Platform::openFile(bestFile(), "w")) {
        std::fprintf(file, "%d\n", score);
        std::fclose(file);
    }
}

// Asked for by a key or by the clock, made by the ship at the next step: every object is marked
// for deletion, to go at the end of that pass, and a new scene is made, whose objects already
// take part in the rest of the pass. Made at once, the new ship would hear the very key that
// asked for it, and ask again.
bool restartAsked = false;

void restart() {
    restartAsked = false;
    tb::WorldManager& world = tb::WorldManager::getInstance();
    const tb::ObjectList all = world.getAllObjects();
    for (int i = 0; i < all.getCount(); ++i)
        world.markForDelete(all[i]);
    tb::GameManager::getInstance().resumeGame(); // a paused game deletes nothing
    populate();
}

class Ship : public tb::Object {
public:
    Ship() {
        setType("Ship");
        setSprite("ship");
        setPosition(tb::Vector(60, 18));
        getAnimation().setSlowdownCount(-1);
    }

    int eventHandler(const tb::Event* event) override {
        if (event->isType(tb::stepEventType) && restartAsked) {
            restart();
            return 1;
        }
        if (event->isType(tb::stepEventType))
            return steer();
        if (event->isType(tb::keyboardEventType))
            return command(static_cast<const tb::EventKeyboard*>(event));
        if (event->isType(tb::outEventType))
            return wrapAround();
        return 0;
    }

private:
    // The arrows held now, read once a pass by the engine: two held keys move diagonally.
    int steer() {
        tb::InputManager& input = tb::InputManager::getInstance();
        tb::Vector velocity;
        if (input.isKeyDown(tb::Key::Left))
            velocity.x -= 1;
        if (input.isKeyDown(tb::Key::Right))
            velocity.x += 1;
        if (input.isKeyDown(tb::Key::Up))
            velocity.y -= 0.5f;
        if (input.isKeyDown(tb::Key::Down))
            velocity.y += 0.5f;
        setVelocity(velocity);
        getAnimation().setSlowdownCount(getSpeed() > 0 ? 0 : -1);
        return 1;
    }

    // Keys that act once, when they go down. A paused game still hears them.
    int command(const tb::EventKeyboard* keyboard) {
        if (keyboard->getKeyboardAction() != tb::KeyboardAction::Pressed)
            return 0;
        tb::GameManager& game = tb::GameManager::getInstance();
        switch (keyboard->getKey()) {
        case tb::Key::Escape:
            game.setGameOver();
            return 1;
        case tb::Key::P:
            if (game.isGamePaused())
                game.resumeGame();
            else
                game.pauseGame();
            return 1;
        case tb::Key::R:
            restartAsked = true;
            game.resumeGame(); // the step that restarts must come
            return 1;
        default:
            return 0;
        }
    }

    int wrapAround() {
        const tb::Box world = tb::WorldManager::getInstance().getWorldBox();
        const tb::Vector p = getPosition();
        setPosition(tb::Vector(std::fmod(p.x + world.width, world.width),
                               std::fmod(p.y + world.height, world.height)));
        return 1;
    }
};

class Wall : public tb::Object {
public:
    explicit Wall(tb::Vector position) {
        setType("Wall");
        setSprite("wall");
        setPosition(position);
    }
};

class Star : public tb::Object {
public:
    Star() {
        setType("Star");
        setSprite("star");
        setSolidity(tb::Solidity::Passable);
        placeSomewhereFree();
    }

    int eventHandler(const tb::Event* event) override {
        if (!event->isType(tb::collisionEventType))
            return 0;
        const auto* collision = static_cast<const tb::EventCollision*>(event);
        if (collision->getObject1()->getType() != "Ship")
            return 0;
        if (tb::WorldManager::getInstance().markForDelete(this) != 0)
            return 1;
        const tb::EventView score("Stars", 1, true);
        tb::WorldManager::getInstance().broadcastEvent(&score);
        tb::ResourceManager::getInstance().playSound("star");
        new Star;
        return 1;
    }

private:
    // The engine's random numbers: the log says the seed of every run.
    void placeSomewhereFree() {
        tb::WorldManager& world = tb::WorldManager::getInstance();
        tb::Vector spot;
        do {
            spot = tb::Vector(static_cast<float>(tb::Random::between(2, 117)),
                              static_cast<float>(tb::Random::between(3, 33)));
        } while (!world.getCollisions(this, spot).isEmpty());
        setPosition(spot);
    }
};

class Score : public tb::ViewObject {
public:
    Score() {
        setViewLabel("Stars");
        setLocation(tb::ViewLocation::TopLeft);
    }
    ~Score() override {
        std::printf("You collected %d stars.\n", getValue());
        saveBest(getValue());
    }
};

// A second a tick of its timer, for 60 of them; then the best score is kept and a new round
// begins.
class Countdown : public tb::ViewObject {
public:
    Countdown() {
        setViewLabel("Time");
        setLocation(tb::ViewLocation::TopRight);
        setColor(tb::Color::Yellow);
        setValue(60);
        tb::GameManager::getInstance().startTimer(this, 30, "second", true);
    }

    int eventHandler(const tb::Event* event) override {
        if (!event->isType(tb::timerEventType))
            return tb::ViewObject::eventHandler(event);
        setValue(getValue() - 1);
        if (getValue() == 0)
            restartAsked = true;
        return 1;
    }
};

// The keys, left-aligned at the bottom left; the best score, right-aligned at the bottom right;
// and, while the game is paused, a word in the middle.
class Footer : public tb::Object {
public:
    Footer() : best(readBest()) {
        setType("Footer");
        setSolidity(tb::Solidity::Untouchable);
    }

    int draw() override {
        tb::DisplayManager& display = tb::DisplayManager::getInstance();
        display.drawString(tb::Vector(1, 35), "P pause  R restart  Esc quit", tb::Color::Cyan,
                           tb::Alignment::Left);
        display.drawString(tb::Vector(118, 35), "Best " + std::to_string(best), tb::Color::Cyan,
                           tb::Alignment::Right);
        if (tb::GameManager::getInstance().isGamePaused())
            display.drawString(tb::Vector(60, 3), "PAUSED", tb::Color::White);
        return 0;
    }

private:
    int best;
};

bool loadResources() {
    tb::ResourceManager& resources = tb::ResourceManager::getInstance();
    const char* sprites[][2] = {
        {"sprites/ship.txt", "ship"}, {"sprites/star.txt", "star"}, {"sprites/wall.txt", "wall"}};
    for (const auto& sprite : sprites) {
        if (resources.loadSprite(sprite[0], sprite[1]) != 0) {
            tb::LogManager::getInstance().writeLog(10, "Hunt: cannot read %s\n", sprite[0]);
            return false;
        }
    }
    resources.loadSound("sounds/star.mp3", "star");
    if (resources.loadMusic("sounds/music.mp3", "music") == 0) {
        resources.setMusicLoop("music", true);
        resources.playMusic("music");
    }
    return true;
}

void populate() {
    for (int x = 30; x <= 90; x += 4) {
        new Wall(tb::Vector(static_cast<float>(x), 10));
        new Wall(tb::Vector(static_cast<float>(x), 26));
    }
    new Ship;
    for (int i = 0; i < 5; ++i)
        new Star;
    new Score;
    new Countdown;
    new Footer;
}

int main() {
    tb::GameManager& game = tb::GameManager::getInstance();
    tb::Platform::installStopSignals();
    if (game.startUp() != 0) {
        game.shutDown();
        return 1;
    }
    if (!loadResources()) {
        game.shutDown();
        return 1;
    }
    populate();
    tb::LogManager& log = tb::LogManager::getInstance();
    log.writeLog("Hunt: %d sprites loaded\n", tb::ResourceManager::getInstance().getSpriteCount());
    log.setFlush(true);
    // 1 when a pass failed, as standard error and the log say; otherwise 0.
    const int status = game.run();
    game.shutDown();
    return status;
}
