// Step 9: music throughout and a sound for every star.
#include <thrimble/EventCollision.h>
#include <thrimble/EventKeyboard.h>
#include <thrimble/EventOut.h>
#include <thrimble/EventStep.h>
#include <thrimble/EventView.h>
#include <thrimble/GameManager.h>
#include <thrimble/Object.h>
#include <thrimble/Platform.h>
#include <thrimble/ResourceManager.h>
#include <thrimble/ViewObject.h>
#include <thrimble/WorldManager.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

class Ship : public tb::Object {
public:
    Ship() {
        setType("Ship");
        setSprite("ship");
        setPosition(tb::Vector(60, 18));
        getAnimation().setSlowdownCount(-1); // stopped on its first frame until the ship moves
    }

    int eventHandler(const tb::Event* event) override {
        if (event->isType(tb::keyboardEventType))
            return steer(static_cast<const tb::EventKeyboard*>(event));
        if (event->isType(tb::outEventType))
            return wrapAround();
        return 0;
    }

private:
    int steer(const tb::EventKeyboard* keyboard) {
        if (keyboard->getKey() == tb::Key::Escape) {
            tb::GameManager::getInstance().setGameOver();
            return 1;
        }
        if (keyboard->getKeyboardAction() == tb::KeyboardAction::Released)
            setVelocity(tb::Vector(0, 0));
        else
            setVelocity(arrowVelocity(keyboard->getKey()));
        getAnimation().setSlowdownCount(getSpeed() > 0 ? 0 : -1);
        return 1;
    }

    // Cells are taller than they are wide, so the ship climbs at half the speed it turns.
    static tb::Vector arrowVelocity(tb::Key key) {
        switch (key) {
        case tb::Key::Left:
            return tb::Vector(-1, 0);
        case tb::Key::Right:
            return tb::Vector(1, 0);
        case tb::Key::Up:
            return tb::Vector(0, -0.5f);
        case tb::Key::Down:
            return tb::Vector(0, 0.5f);
        default:
            return tb::Vector(0, 0);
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
        setSolidity(tb::Solidity::Passable); // touched, but never in the way
        placeSomewhereFree();
    }

    int eventHandler(const tb::Event* event) override {
        if (!event->isType(tb::collisionEventType))
            return 0;
        const auto* collision = static_cast<const tb::EventCollision*>(event);
        if (collision->getObject1()->getType() != "Ship")
            return 0;
        // Marked now, deleted at the end of this pass; a second touch in the same pass is refused.
        if (tb::WorldManager::getInstance().markForDelete(this) != 0)
            return 1;
        const tb::EventView score("Stars", 1, true); // add 1 to every view object labelled Stars
        tb::WorldManager::getInstance().broadcastEvent(&score);
        tb::ResourceManager::getInstance().playSound("star");
        new Star;
        return 1;
    }

private:
    // A random place where the star's box meets nothing.
    void placeSomewhereFree() {
        tb::WorldManager& world = tb::WorldManager::getInstance();
        tb::Vector spot;
        do {
            spot = tb::Vector(static_cast<float>(2 + std::rand() % 116),
                              static_cast<float>(3 + std::rand() % 31));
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
    ~Score() override { std::printf("You collected %d stars.\n", getValue()); }
};

class Countdown : public tb::ViewObject {
public:
    Countdown() {
        setViewLabel("Time");
        setLocation(tb::ViewLocation::TopRight);
        setColor(tb::Color::Yellow);
        setValue(60);
    }

    int eventHandler(const tb::Event* event) override {
        if (!event->isType(tb::stepEventType))
            return tb::ViewObject::eventHandler(event);
        if (++passes % 30 != 0) // 30 passes of 33 ms make about a second
            return 0;
        setValue(getValue() - 1);
        if (getValue() == 0)
            tb::GameManager::getInstance().setGameOver();
        return 1;
    }

private:
    int passes = 0;
};

// Every sprite the game needs, and its sounds; false when a sprite cannot be read.
bool loadResources() {
    tb::ResourceManager& resources = tb::ResourceManager::getInstance();
    if (resources.loadSprite("sprites/ship.txt", "ship") != 0 ||
        resources.loadSprite("sprites/star.txt", "star") != 0 ||
        resources.loadSprite("sprites/wall.txt", "wall") != 0)
        return false;
    // A game without sound is still a game: these may fail, and the log says why.
    resources.loadSound("sounds/star.mp3", "star");
    if (resources.loadMusic("sounds/music.mp3", "music") == 0) {
        resources.setMusicLoop("music", true);
        resources.playMusic("music");
    }
    return true;
}

void populate() {
    for (int x = 30; x <= 90; x += 4) { // a wall sprite is four cells wide
        new Wall(tb::Vector(static_cast<float>(x), 10));
        new Wall(tb::Vector(static_cast<float>(x), 26));
    }
    new Ship;
    for (int i = 0; i < 5; ++i)
        new Star;
    new Score;
    new Countdown;
}

int main() {
    tb::GameManager& game = tb::GameManager::getInstance();
    tb::Platform::installStopSignals(); // Ctrl+C ends the loop after the pass in progress
    if (game.startUp() != 0) {
        game.shutDown();
        return 1;
    }
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    if (!loadResources()) {
        game.shutDown();
        return 1;
    }
    populate(); // the world owns every object from here on
    // 1 when a pass failed, as standard error and the log say; otherwise 0.
    const int status = game.run();
    game.shutDown();
    return status;
}
