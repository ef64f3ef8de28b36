// Turns what the window reports (keys, mouse clicks, pointer moves) into engine events for every
// object. The single instance owns no window: it switches the display's key repeat and polls it.
#pragma once

#include <thrimble/EventKeyboard.h>
#include <thrimble/EventMouse.h>
#include <thrimble/KeyboardState.h>
#include <thrimble/Manager.h>

#include <SFML/Window/Keyboard.hpp>

namespace tb {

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
    // manager, which may pause; a game paused for its focus gets no keyboard or mouse events.
    void getInput();

    // Whether the key is held down now, for every key of the key table; false while the
    // window lacks the focus (the keyboard is then another program's) or without a window.
    // The keyboard is read from the window system at most once a pass, at the first ask after
    // the pass began, and that reading answers every ask of the pass: a key pressed later in
    // the pass is seen in the next one.
    bool isKeyDown(Key key);
    // Reads the keyboard now, for the rest of the pass, in place of the pass's first reading.
    void readKeyboard();
    // Whether the game's window has the focus, as its events have said.
    bool hasFocus() const { return focused; }
    // The window's focus events, from getInput: the held keys are forgotten either way.
    void windowFocusChanged(bool nowFocused);
    // How many times the keyboard has been read from the window system since startUp.
    long getKeyboardReads() const { return keyboard.getReadCount(); }

    // The engine's key code for an SFML key code; Key::Undefined for keys the engine lacks.
    static Key translateKey(sf::Keyboard::Key key);

private:
    InputManager();

    KeyboardState keyboard;
    bool focused = false;
    // The pass whose keyboard reading `keyboard` holds; -1 for none.
    long readInPass = -1;
};

} // namespace tb
