// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// A program on the engine whose object fails in its handler when told: T throws an exception,
// M asks for more memory than there is. The loop catches either and ends with status 1, said
// on standard error; Escape pressed ends it with status 0. For the tests of every way out of a
// terminal. It shows "fault probe" in the top row.
#include <thrimble/DisplayManager.h>
#include <thrimble/EventKeyboard.h>
#include <thrimble/GameManager.h>
#include <thrimble/Object.h>

#include <cstddef>
#include <memory>
#include <stdexcept>

namespace {

class Faulty : public tb::Object {
public:
    Faulty() { setSolidity(tb::Solidity::Untouchable); }

    int eventHandler(const tb::Event* event) override {
        const auto* key = dynamic_cast<const tb::EventKeyboard*>(event);
        if (!key || key->getKeyboardAction() != tb::KeyboardAction::Pressed)
            return 0;
        if (key->getKey() == tb::Key::T)
            throw std::runtime_error("the fault probe threw on purpose");
        if (key->getKey() == tb::Key::M) {
            // More than any machine's address space: the allocation itself fails.
            volatile std::size_t huge = static_cast<std::size_t>(1) << 62;
            hoard.reset(new char[huge]);
        }
        if (key->getKey() == tb::Key::Escape)
            tb::GameManager::getInstance().setGameOver();
        return 1;
    }

    int draw() override {
        return tb::DisplayManager::getInstance().drawString(tb::Vector(60, 0), "fault probe",
                                                            tb::Color::Cyan);
    }

private:
    std::unique_ptr<char[]> hoard;
};

} // namespace

int main() {
    tb::GameManager& game = tb::GameManager::getInstance();
    if (game.startUp() == -1)
        return 1;
    new Faulty;
    const int status = game.run();
    game.shutDown();
    return status;
}
