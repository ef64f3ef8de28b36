// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include "../KeyboardReader.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace tb {
namespace detail {

namespace {

// The keysym of every key of the table, the unshifted one of each key.
KeySym keysymOf(Key key) {
    // The runs work because both Key and the keysyms are consecutive there: Key::C is 2 past
    // Key::A, so XK_a + 2 gives XK_c. Num0 is outside the digit run and has its own case.
    const int code = static_cast<int>(key);
    if (key >= Key::A && key <= Key::Z)
        return XK_a + (code - static_cast<int>(Key::A));
    if (key >= Key::Num1 && key <= Key::Num9)
        return XK_1 + (code - static_cast<int>(Key::Num1));
    if (key >= Key::F1 && key <= Key::F12)
        return XK_F1 + (code - static_cast<int>(Key::F1));
    if (key >= Key::Numpad0 && key <= Key::Numpad9)
        return XK_KP_0 + (code - static_cast<int>(Key::Numpad0));
    switch (key) {
    case Key::Num0:
        return XK_0;
    case Key::Space:
        return XK_space;
    case Key::Enter:
        return XK_Return;
    case Key::Escape:
        return XK_Escape;
    case Key::Tab:
        return XK_Tab;
    case Key::Left:
        return XK_Left;
    case Key::Right:
        return XK_Right;
    case Key::Up:
        return XK_Up;
    case Key::Down:
        return XK_Down;
    case Key::Pause:
        return XK_Pause;
    case Key::Hyphen:
        return XK_minus;
    case Key::Equal:
        return XK_equal;
    case Key::Grave:
        return XK_grave;
    case Key::Period:
        return XK_period;
    case Key::Comma:
        return XK_comma;
    case Key::Slash:
        return XK_slash;
    case Key::LeftControl:
        return XK_Control_L;
    case Key::RightControl:
        return XK_Control_R;
    case Key::LeftShift:
        return XK_Shift_L;
    case Key::RightShift:
        return XK_Shift_R;
    case Key::Backspace:
        return XK_BackSpace;
    case Key::Delete:
        return XK_Delete;
    case Key::NumpadPlus:
        return XK_KP_Add;
    case Key::NumpadMinus:
        return XK_KP_Subtract;
    case Key::NumpadMultiply:
        return XK_KP_Multiply;
    case Key::NumpadDivide:
        return XK_KP_Divide;
    case Key::Home:
        return XK_Home;
    case Key::End:
        return XK_End;
    case Key::PageUp:
        return XK_Prior;
    case Key::PageDown:
        return XK_Next;
    case Key::Insert:
        return XK_Insert;
    default:
        return NoSymbol;
    }
}

} // namespace

// A null display means closed. X keycodes lie between 8 and 255, so they fit an unsigned char and
// 0 is free to mean that no key was found.
struct KeyboardReader::System {
    Display* display = nullptr;
    std::array<unsigned char, keyCount> keycodes{};
};

KeyboardReader::KeyboardReader() : system(std::make_unique<System>()) {}

KeyboardReader::~KeyboardReader() {
    close();
}

// An open reader keeps its connection, since a second XOpenDisplay would overwrite the pointer and
// leak the first. Keycodes are looked up here once, so a keyboard mapping changed later is not
// noticed until close and open.
bool KeyboardReader::open() {
    if (system->display)
        return true;
    system->display = XOpenDisplay(nullptr);
    if (!system->display)
        return false;
    for (int code = 0; code < keyCount; ++code) {
        const KeySym symbol = keysymOf(static_cast<Key>(code));
        // XKeysymToKeycode also gives 0 when no key of the current mapping carries the symbol, so
        // both cases end as a key never held.
        system->keycodes[code] = symbol == NoSymbol ? 0 : XKeysymToKeycode(system->display, symbol);
    }
    return true;
}

// Clearing the pointer lets the destructor call this again after an explicit close without closing
// the connection twice.
void KeyboardReader::close() {
    if (!system->display)
        return;
    XCloseDisplay(system->display);
    system->display = nullptr;
}

bool KeyboardReader::read(std::array<bool, keyCount>& held) {
    if (!system->display)
        return false;
    char keys[32] = {};
    // One round trip fetches 256 bits, one per keycode, for the whole keyboard, whichever window
    // has the focus.
    XQueryKeymap(system->display, keys);
    for (int code = 0; code < keyCount; ++code) {
        const unsigned char keycode = system->keycodes[code];
        // Byte keycode / 8 holds the key's bit, counted from the lowest: keycode 38 is in byte 4,
        // bit 6, mask 0x40.
        held[code] = keycode != 0 && (keys[keycode / 8] & (1 << (keycode % 8))) != 0;
    }
    return true;
}

} // namespace detail
} // namespace tb
