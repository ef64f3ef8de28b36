// Step 12: a rule of the game tested without a window. The same program plays in its window,
// or, started with --test, runs its passes headless with keys from a script and reads the
// screen back, as a test in a build that has no display would. --record FILE keeps a run and
// --replay FILE plays it back, pass by pass.
#include <thrimble/DisplayManager.h>
#include <thrimble/EventCollision.h>
#include <thrimble/EventKeyboard.h>
#include <thrimble/GameManager.h>
#include <thrimble/Headless.h>
#include <thrimble/Object.h>
#include <thrimble/WorldManager.h>

#include <cstdio>
#include <cstring>

int starsCollected = 0;

class Ship : public tb::Object {
public:
    Ship() {
        setType("Ship");
        setPosition(tb::Vector(60, 18));
        setBox(tb::Box(tb::Vector(-0.5f, -0.5f), 1, 1));
    }

    int eventHandler(const tb::Event* event) override {
        if (!event->isType(tb::keyboardEventType))
            return 0;
        const auto* keyboard = static_cast<const tb::EventKeyboard*>(event);
        if (keyboard->getKey() == tb::Key::Escape) {
            tb::GameManager::getInstance().setGameOver();
            return 1;
        }
        const bool held = keyboard->getKeyboardAction() == tb::KeyboardAction::Pressed;
        if (keyboard->getKey() == tb::Key::Right)
            setVelocity(tb::Vector(held ? 1.0f : 0.0f, 0));
        return 1;
    }

    int draw() override {
        return tb::DisplayManager::getInstance().drawCharacter(getPosition(), '@',
                                                               tb::Color::Green);
    }
};

// A star that the ship collects: it counts, and comes back further to the right.
class Star : public tb::Object {
public:
    Star() {
        setType("Star");
        setBox(tb::Box(tb::Vector(-0.5f, -0.5f), 1, 1));
        setSolidity(tb::Solidity::Passable);
        setPosition(tb::Vector(65, 18));
    }

    int eventHandler(const tb::Event* event) override {
        if (!event->isType(tb::collisionEventType))
            return 0;
        ++starsCollected;
        tb::WorldManager::getInstance().moveObject(this, getPosition() + tb::Vector(20, 0));
        return 1;
    }

    int draw() override {
        return tb::DisplayManager::getInstance().drawCharacter(getPosition(), '*',
                                                               tb::Color::Yellow);
    }
};

// The rule: flying right onto the star collects it once, and the star shows up 20 cells on.
int testTheStarRule() {
    tb::GameManager& game = tb::GameManager::getInstance();
    game.setBackend("headless");
    tb::headless::setScript("2 press Right; 7 release Right");
    if (game.startUp() != 0)
        return 1;
    new Ship;
    new Star;
    game.runPasses(12);
    const bool collected = starsCollected == 1;
    const bool moved = tb::headless::cell(85, 18).character == '*' &&
                       tb::headless::cell(85, 18).color == tb::Color::Yellow;
    const bool shipStopped = tb::headless::cell(65, 18).character == '@';
    game.shutDown();
    std::printf("stars collected: %d, star moved on: %s, ship stopped: %s\n", starsCollected,
                moved ? "yes" : "no", shipStopped ? "yes" : "no");
    return collected && moved && shipStopped ? 0 : 1;
}

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--test") == 0)
        return testTheStarRule();
    tb::GameManager& game = tb::GameManager::getInstance();
    // Both before startUp; each says on standard error why it refuses.
    if (argc > 2 && std::strcmp(argv[1], "--record") == 0 && game.record(argv[2], "stars") != 0)
        return 1;
    if (argc > 2 && std::strcmp(argv[1], "--replay") == 0 && game.replay(argv[2], "stars") != 0)
        return 1;
    if (game.startUp() != 0) {
        game.shutDown();
        return 1;
    }
    new Ship;
    new Star;
    // 1 when a pass failed, or a replay went astray.
    const int status = game.run();
    game.shutDown();
    std::printf("stars collected: %d\n", starsCollected);
    return status;
}
