// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// The engine's own codes for keys and mouse buttons, with the names that scripts and logs use.
// Plain enumerations, so that every layer and every backend speaks of input without a window.
#pragma once

#include <string>

namespace tb {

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
    // Added after the rest, so that the codes before them stay what games and scripts saved.
    Home,
    End,
    PageUp,
    PageDown,
    Insert,
};

// One past the last key code, for tables indexed by key.
constexpr int keyCount = static_cast<int>(Key::Insert) + 1;

enum class KeyboardAction : int {
    Undefined = -1,
    Pressed = 0,
    Released = 1,
};

enum class MouseAction : int {
    Undefined = -1,
    Clicked = 0,  // a button went down
    Moved = 1,    // the pointer moved
    Released = 2, // a button came up
    Wheel = 3,    // the wheel turned: EventMouse::getWheelDelta says how far
};

enum class MouseButton : int {
    Undefined = -1,
    Left = 0,
    Right = 1,
    Middle = 2,
};

// A key's name as scripts and logs write it ("A", "Num1", "Space", "LeftShift", "F11"), the
// enumerator's own; "Undefined" for codes outside the table.
std::string keyName(Key key);
// The key of a name as keyName writes it, ignoring case; Key::Undefined for any other text.
Key keyFromName(const std::string& name);

} // namespace tb
