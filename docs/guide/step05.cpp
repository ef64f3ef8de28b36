// Step 5: a touched star is deleted, at the end of the pass, and a new one appears elsewhere.
#include <thrimble/DisplayManager.h>
#include <thrimble/EventCollision.h>
#include <thrimble/EventKeyboard.h>
#include <thrimble/EventOut.h>
#include <thrimble/GameManager.h>
#include <thrimble/Object.h>
#include <thrimble/Platform.h>
#include <thrimble/WorldManager.h>

#include <cmath>
#include <cstdlib>
#include <ctime>

class Ship : public tb::Object {
public:
    Ship() {
        setType("Ship");
        setPosition(tb::Vector(60, 18));
        setBox(tb::Box(tb::Vector(-0.5f, -0.5f), 1, 1));
    }

    int eventHandler(const tb::Event* event) override {
        if (event->isType(tb::keyboardEventType))
            return steer(static_cast<const tb::EventKeyboard*>(event));
        if (event->isType(tb::outEventType))
            return wrapAround();
        return 0;
    }

    int draw() override {
        return tb::DisplayManager::getInstance().drawCharacter(getPosition(), '@',
                                                               tb::Color::Green);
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
        setPosition(position);
        setBox(tb::Box(tb::Vector(-0.5f, -0.5f), 1, 1));
    }

    int draw() override {
        return tb::DisplayManager::getInstance().drawCharacter(getPosition(), '#', tb::Color::Blue);
    }
};

class Star : public tb::Object {
public:
    Star() {
        setType("Star");
        setBox(tb::Box(tb::Vector(-0.5f, -0.5f), 1, 1));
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
        new Star;
        return 1;
    }

    int draw() override {
        return tb::DisplayManager::getInstance().drawCharacter(getPosition(), '*',
                                                               tb::Color::Yellow);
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

void populate() {
    for (int x = 30; x <= 90; ++x) {
        new Wall(tb::Vector(static_cast<float>(x), 10));
        new Wall(tb::Vector(static_cast<float>(x), 26));
    }
    new Ship;
    for (int i = 0; i < 5; ++i)
        new Star;
}

int main() {
    tb::GameManager& game = tb::GameManager::getInstance();
    tb::Platform::installStopSignals(); // Ctrl+C ends the loop after the pass in progress
    if (game.startUp() != 0) {
        game.shutDown();
        return 1;
    }
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    populate(); // the world owns every object from here on
    // 1 when a pass failed, as standard error and the log say; otherwise 0.
    const int status = game.run();
    game.shutDown();
    return status;
}
