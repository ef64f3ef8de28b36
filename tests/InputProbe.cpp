// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// A program on the engine alone that says what input reaches its objects: one line on standard
// output for each keyboard and mouse event, as "key KEY ACTION" and "mouse ACTION BUTTON X Y".
// It shows a white '#' in cell (50, 10) to aim the pointer at; Escape pressed ends it.
#include <thrimble/DisplayManager.h>
#include <thrimble/EventKeyboard.h>
#include <thrimble/EventMouse.h>
#include <thrimble/GameManager.h>
#include <thrimble/Object.h>

#include <cstdio>

namespace {

class Reporter : public tb::Object {
public:
    Reporter() { setSolidity(tb::Solidity::Untouchable); }

    int eventHandler(const tb::Event* event) override {
        if (const auto* key = dynamic_cast<const tb::EventKeyboard*>(event)) {
            std::printf("key %d %d\n", static_cast<int>(key->getKey()),
                        static_cast<int>(key->getKeyboardAction()));
            if (key->getKey() == tb::Key::Escape &&
                key->getKeyboardAction() == tb::KeyboardAction::Pressed)
                tb::GameManager::getInstance().setGameOver();
        } else if (const auto* mouse = dynamic_cast<const tb::EventMouse*>(event)) {
            const tb::Vector at = mouse->getMousePosition();
            std::printf("mouse %d %d %.1f %.1f\n", static_cast<int>(mouse->getMouseAction()),
                        static_cast<int>(mouse->getMouseButton()), at.x, at.y);
        } else {
            return 0;
        }
        std::fflush(stdout);
        return 1;
    }

    int draw() override {
        return tb::DisplayManager::getInstance().drawCharacter(tb::Vector(50, 10), '#',
                                                               tb::Color::White);
    }
};

} // namespace

int main() {
    tb::GameManager& game = tb::GameManager::getInstance();
    if (game.startUp() == -1 || !tb::DisplayManager::getInstance().isStarted())
        return 1;
    new Reporter;
    game.run();
    game.shutDown();
    return 0;
}
