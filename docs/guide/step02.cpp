// Step 2: an object of our own that draws itself and listens to the keyboard. Escape quits.
#include <thrimble/DisplayManager.h>
#include <thrimble/EventKeyboard.h>
#include <thrimble/GameManager.h>
#include <thrimble/Object.h>
#include <thrimble/Platform.h>

class Ship : public tb::Object {
public:
    Ship() {
        setType("Ship");
        setPosition(tb::Vector(60, 18));
    }

    int eventHandler(const tb::Event* event) override {
        if (!event->isType(tb::keyboardEventType))
            return 0;
        const auto* keyboard = static_cast<const tb::EventKeyboard*>(event);
        if (keyboard->getKey() == tb::Key::Escape)
            tb::GameManager::getInstance().setGameOver();
        return 1;
    }

    int draw() override {
        return tb::DisplayManager::getInstance().drawCharacter(getPosition(), '@',
                                                               tb::Color::Green);
    }
};

int main() {
    tb::GameManager& game = tb::GameManager::getInstance();
    tb::Platform::installStopSignals(); // Ctrl+C ends the loop after the pass in progress
    if (game.startUp() != 0) {
        game.shutDown();
        return 1;
    }
    new Ship; // the world owns it from here on
    // 1 when a pass failed, as standard error and the log say; otherwise 0.
    const int status = game.run();
    game.shutDown();
    return status;
}
