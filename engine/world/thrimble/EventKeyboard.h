// A key going down or up, in the engine's own key codes.
// The input manager makes one per window key event and passes it to every object.
#pragma once

#include <thrimble/Event.h>

namespace tb {

inline const std::string keyboardEventType = "tb::keyboard";

enum class Key : int {
    Undefined = 1,
    Space,
    Enter,
    Escape,
    Tab,
    Left,
    Right,
    Up,
    Down,
    Pause,
    Hyphen,
    Equal,
    Grave,
    Period,
    Comma,
    Slash,
    LeftControl,
    RightControl,
    LeftShift,
    RightShift,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    Num0,
    Backspace,
    Delete,
    Numpad0,
    Numpad1,
    Numpad2,
    Numpad3,
    Numpad4,
    Numpad5,
    Numpad6,
    Numpad7,
    Numpad8,
    Numpad9,
    NumpadPlus,
    NumpadMinus,
    NumpadMultiply,
    NumpadDivide,
};

// One past the last key code, for tables indexed by key.
constexpr int keyCount = static_cast<int>(Key::NumpadDivide) + 1;

enum class KeyboardAction : int {
    Undefined = -1,
    Pressed = 0,
    Released = 1,
};

class EventKeyboard : public Event {
public:
    EventKeyboard();

    Key getKey() const { return key; }
    void setKey(Key newKey) { key = newKey; }
    KeyboardAction getKeyboardAction() const { return keyboardAction; }
    void setKeyboardAction(KeyboardAction newAction) { keyboardAction = newAction; }

private:
    Key key = Key::Undefined;
    KeyboardAction keyboardAction = KeyboardAction::Undefined;
};

} // namespace tb
