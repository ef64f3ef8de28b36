// Turns what the backend reports (keys, mouse clicks, pointer moves) into engine events for every
// object. The single instance owns no window: it polls the display manager's backend.
#pragma once

#include <thrimble/KeyboardState.h>
#include <thrimble/Manager.h>

namespace tb {

namespace detail {
class InputSource;
}

class InputManager : public Manager {
public:
    static InputManager& getInstance();

    // -1 when the display manager has not started.
    int startUp() override;
    void shutDown() override;

    // Polls every pending window event and passes each one to every object before the next.
    // The window's own events act here: the close request ends the game loop, a new size
    // refits the picture, F11 and Alt+Enter switch full screen, and the focus goes to the game
    // manager, which may pause; a game paused for its focus gets no keyboard or mouse events.
    void getInput();

    // Whether the key is held down now, for every key of the key table; false while the
    // window lacks the focus (the keyboard is then another program's) or without a window.
    // The keyboard is read from the window system once when the window gains the focus (at the
    // first ask after), and kept from the window's key events from then on, so that a pass asks
    // the window system nothing. A key goes down or up for the game when getInput takes its
    // event: a key pressed after the pass's input is seen in the next pass.
    bool isKeyDown(Key key);
    // Reads the whole keyboard from the window system now, in place of what the events said.
    void readKeyboard();
    // Whether the game's window has the focus, as its events have said.
    bool hasFocus() const { return focused; }
    // The window's focus events, from getInput: the held keys are forgotten either way.
    void windowFocusChanged(bool nowFocused);
    // How many times the keyboard has been read from the window system since startUp.
    long getKeyboardReads() const { return keyboard.getReadCount(); }

    // Takes the input from `source` in place of the backend, from the next startUp on: a
    // recording that passes the backend's input on, or one played back; null for the backend.
    // The game manager owns the source and sets it.
    void setSource(detail::InputSource* newSource) { source = newSource; }

private:
    InputManager();

    KeyboardState keyboard;
    detail::InputSource* source = nullptr;
    bool focused = false;
    // Whether the keyboard must be read before the next answer: the focus has just come.
    bool keyboardUnread = true;
};

} // namespace tb
