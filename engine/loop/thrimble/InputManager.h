// Turns what the window reports (keys, mouse clicks, pointer moves) into engine events for every
// object. The single instance owns no window: it switches the display's key repeat and polls it.
#pragma once

#include <thrimble/Manager.h>

#include <SFML/Window/Keyboard.hpp>

namespace tb {

enum class Key : int;

class InputManager : public Manager {
public:
    static InputManager& getInstance();

    // Turns key repeat off; -1 when the display manager has not started.
    int startUp() override;
    // Turns key repeat back on while the window is still there.
    void shutDown() override;

    // Polls every pending window event and passes each one to every object before the next.
    // The window's own events act here: the close request ends the game loop, a new size
    // refits the picture, F11 and Alt+Enter switch full screen, and the focus goes to the game
    // manager, which may pause; a paused game gets no keyboard or mouse events.
    void getInput();

    // The engine's key code for an SFML key code; Key::Undefined for keys the engine lacks.
    static Key translateKey(sf::Keyboard::Key key);

private:
    InputManager();
};

} // namespace tb
