// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// Turns what the backend reports (keys, typed text, mouse buttons, the pointer and the wheel)
// into engine events for every object, and keeps what is held for objects that ask. The single
// instance owns no window: it polls the display manager's backend.
#pragma once

#include <thrimble/KeyboardState.h>
#include <thrimble/Manager.h>
#include <thrimble/Vector.h>

#include <array>

namespace tb {

namespace detail {
struct InputEvent;
class InputSource;
} // namespace detail

class InputManager : public Manager {
public:
    static InputManager& getInstance();

    // -1 when the display manager has not started.
    int startUp() override;
    void shutDown() override;

    // Polls every pending window event and passes each one to every object before the next:
    // an EventKeyboard per key going down or up, an EventText per character typed, an
    // EventMouse per button going down or up, pointer move and wheel turn.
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
    // Whether the key went down (or came up) in the input of the latest pass: true from that
    // pass's input until the next pass reads its input. So a keyboard handler, collisions and
    // drawing see it in the pass of the press, and a step handler (step events come before the
    // input) in the pass after; each exactly once. A tap within one pass is pressed and
    // released both, and not held.
    bool wasKeyPressed(Key key) const { return inTable(key) && pressedNow[index(key)]; }
    bool wasKeyReleased(Key key) const { return inTable(key) && releasedNow[index(key)]; }

    // Whether the mouse button is held, as its events say: down from the event of its press
    // to the event of its release; none while the window lacks the focus.
    bool isButtonDown(MouseButton button) const;
    // The pointer's position, as its latest event (move, button or wheel) gave it, in the
    // picture's pixels; (-1, -1) until the pointer has been heard of since startUp.
    Vector getMousePosition() const { return mousePixel; }
    // The picture's cell under the pointer, as drawScreenString counts cells: column and row
    // from the picture's top-left, whatever the view. DisplayManager::pixelToCell gives the
    // world position instead. (-1, -1) until the pointer has been heard of.
    Vector getMouseCell() const;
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

    static bool inTable(Key key) {
        return static_cast<int>(key) >= 0 && static_cast<int>(key) < keyCount;
    }
    static std::size_t index(Key key) { return static_cast<std::size_t>(key); }
    // What one backend event changes of the keys, buttons and pointer kept here.
    void keep(const detail::InputEvent& event);
    void forgetPass();

    KeyboardState keyboard;
    std::array<bool, keyCount> pressedNow{};
    std::array<bool, keyCount> releasedNow{};
    std::array<bool, 3> buttons{}; // Left, Right, Middle
    Vector mousePixel{-1, -1};
    bool mouseHeard = false; // a pointer on the bars may stand at (-1, -1) too
    detail::InputSource* source = nullptr;
    bool focused = false;
    // Whether the keyboard must be read before the next answer: the focus has just come.
    bool keyboardUnread = true;
};

} // namespace tb
