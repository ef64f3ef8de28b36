// Step 13: a sky larger than the screen. The view follows the ship, a bar of screen text
// stays put over it, the pilot types a name, and the mouse steers: a click sends the ship to
// a cell, the wheel sets its speed. The window has the game's own title and icon.
#include <thrimble/DisplayManager.h>
#include <thrimble/EventKeyboard.h>
#include <thrimble/EventMouse.h>
#include <thrimble/EventStep.h>
#include <thrimble/EventText.h>
#include <thrimble/GameManager.h>
#include <thrimble/InputManager.h>
#include <thrimble/Object.h>
#include <thrimble/WorldManager.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

class Ship : public tb::Object {
public:
    Ship() {
        setType("Ship");
        setPosition(tb::Vector(120, 36));
    }

    int eventHandler(const tb::Event* event) override {
        if (event->isType(tb::stepEventType))
            return fly();
        if (event->isType(tb::textEventType)) {
            const auto* typed = static_cast<const tb::EventText*>(event);
            if (name.size() < 16)
                name += typed->getText();
            return 1;
        }
        if (event->isType(tb::keyboardEventType))
            return onKey(*static_cast<const tb::EventKeyboard*>(event));
        if (event->isType(tb::mouseEventType))
            return onMouse(*static_cast<const tb::EventMouse*>(event));
        return 0;
    }

    int draw() override {
        tb::DisplayManager& display = tb::DisplayManager::getInstance();
        display.drawCharacter(getPosition(), '@', tb::Color::Green);
        // Screen cells: the bar stays in the top row wherever the view has gone.
        display.drawScreenString(0, 0, "Pilot " + name, tb::Color::Cyan);
        display.drawScreenString(119, 0, "Speed " + std::to_string(speed), tb::Color::Cyan,
                                 tb::Alignment::Right);
        return 0;
    }

private:
    int onKey(const tb::EventKeyboard& key) {
        if (key.getKeyboardAction() != tb::KeyboardAction::Pressed)
            return 0;
        if (key.getKey() == tb::Key::Escape)
            tb::GameManager::getInstance().setGameOver();
        else if (key.getKey() == tb::Key::Backspace && key.isControlDown())
            name.clear();
        else if (key.getKey() == tb::Key::Backspace)
            eraseLastCharacter();
        return 1;
    }

    // The name is UTF-8: a character's last bytes all begin with the bits 10.
    void eraseLastCharacter() {
        while (!name.empty()) {
            const unsigned char last = static_cast<unsigned char>(name.back());
            name.pop_back();
            if ((last & 0xc0) != 0x80)
                return;
        }
    }

    int onMouse(const tb::EventMouse& mouse) {
        tb::DisplayManager& display = tb::DisplayManager::getInstance();
        if (mouse.getMouseAction() == tb::MouseAction::Wheel) {
            speed = std::max(1, std::min(9, speed + static_cast<int>(mouse.getWheelDelta())));
            return 1;
        }
        if (mouse.getMouseAction() == tb::MouseAction::Clicked &&
            mouse.getMouseButton() == tb::MouseButton::Left) {
            target = display.pixelToCell(mouse.getMousePosition());
            return 1;
        }
        return 0;
    }

    int fly() {
        tb::InputManager& input = tb::InputManager::getInstance();
        // Home once brings the ship back to the middle of the sky, however long it is held.
        if (input.wasKeyPressed(tb::Key::Home))
            target = tb::Vector(120, 36);
        tb::Vector step;
        const tb::Vector at = getPosition();
        if (target.x != at.x)
            step.x = target.x > at.x ? 1.0f : -1.0f;
        if (target.y != at.y)
            step.y = target.y > at.y ? 1.0f : -1.0f;
        // Held down, the right button stops the ship where it is.
        if (input.isButtonDown(tb::MouseButton::Right))
            target = at;
        setVelocity(step * (0.1f * speed));
        if (std::abs(target.x - at.x) < 1 && std::abs(target.y - at.y) < 1)
            setVelocity(tb::Vector());
        return 1;
    }

    std::string name;
    int speed = 5;
    tb::Vector target{120, 36};
};

// A yellow diamond on black, 16 by 16 pixels.
std::vector<std::uint8_t> iconPixels() {
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const bool inside = std::abs(x - 8) + std::abs(y - 8) < 7;
            pixels.insert(pixels.end(), {static_cast<std::uint8_t>(inside ? 255 : 0),
                                         static_cast<std::uint8_t>(inside ? 220 : 0), 0, 255});
        }
    }
    return pixels;
}

int main() {
    tb::GameManager& game = tb::GameManager::getInstance();
    game.setTitle("Hunt: a bigger sky");
    tb::DisplayManager::getInstance().setIcon(16, 16, iconPixels());
    if (game.startUp() != 0)
        return 1;
    tb::WorldManager& world = tb::WorldManager::getInstance();
    world.setWorldBox(tb::Box(tb::Vector(0, 0), 240, 72));
    world.setViewFollowing(new Ship);
    const int status = game.run();
    game.shutDown();
    return status;
}
