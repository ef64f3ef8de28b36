// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// On Windows the keyboard's state is the system's own: every key of the table read with
// GetAsyncKeyState, which needs no connection.
#include "../KeyboardReader.h"

#include <windows.h>

namespace tb {
namespace detail {

namespace {

// The virtual key of every key of the table; 0 for none.
int virtualKeyOf(Key key) {
    // Each run below relies on Key numbering its members consecutively, and on Windows giving
    // letters and digits the codes of their capital ASCII characters: Key::C is 2 past Key::A, so
    // 'A' + 2 gives 'C'.
    const int code = static_cast<int>(key);
    if (key >= Key::A && key <= Key::Z)
        return 'A' + (code - static_cast<int>(Key::A));
    if (key >= Key::Num1 && key <= Key::Num9)
        return '1' + (code - static_cast<int>(Key::Num1));
    if (key >= Key::F1 && key <= Key::F12)
        return VK_F1 + (code - static_cast<int>(Key::F1));
    if (key >= Key::Numpad0 && key <= Key::Numpad9)
        return VK_NUMPAD0 + (code - static_cast<int>(Key::Numpad0));
    switch (key) {
    case Key::Num0:
        return '0';
    case Key::Space:
        return VK_SPACE;
    case Key::Enter:
        return VK_RETURN;
    case Key::Escape:
        return VK_ESCAPE;
    case Key::Tab:
        return VK_TAB;
    case Key::Left:
        return VK_LEFT;
    case Key::Right:
        return VK_RIGHT;
    case Key::Up:
        return VK_UP;
    case Key::Down:
        return VK_DOWN;
    case Key::Pause:
        return VK_PAUSE;
    case Key::Hyphen:
        return VK_OEM_MINUS;
    case Key::Equal:
        return VK_OEM_PLUS;
    // The VK_OEM_2 and VK_OEM_3 codes name the slash and grave keys of the US layout; other
    // layouts may put other characters there.
    case Key::Grave:
        return VK_OEM_3;
    case Key::Period:
        return VK_OEM_PERIOD;
    case Key::Comma:
        return VK_OEM_COMMA;
    case Key::Slash:
        return VK_OEM_2;
    case Key::LeftControl:
        return VK_LCONTROL;
    case Key::RightControl:
        return VK_RCONTROL;
    case Key::LeftShift:
        return VK_LSHIFT;
    case Key::RightShift:
        return VK_RSHIFT;
    case Key::Backspace:
        return VK_BACK;
    case Key::Delete:
        return VK_DELETE;
    case Key::NumpadPlus:
        return VK_ADD;
    case Key::NumpadMinus:
        return VK_SUBTRACT;
    case Key::NumpadMultiply:
        return VK_MULTIPLY;
    case Key::NumpadDivide:
        return VK_DIVIDE;
    case Key::Home:
        return VK_HOME;
    case Key::End:
        return VK_END;
    case Key::PageUp:
        return VK_PRIOR;
    case Key::PageDown:
        return VK_NEXT;
    case Key::Insert:
        return VK_INSERT;
    // 0 is no virtual key, so it can mark a key that Windows is not asked about.
    default:
        return 0;
    }
}

} // namespace

// There is no handle to own: the flag alone decides whether read answers, and the table is indexed
// by a Key's number.
struct KeyboardReader::System {
    bool open = false;
    std::array<int, keyCount> virtualKeys{};
};

KeyboardReader::KeyboardReader() : system(std::make_unique<System>()) {}

KeyboardReader::~KeyboardReader() {
    close();
}

// Cannot fail, and calling it again only fills the table with the same values.
bool KeyboardReader::open() {
    system->open = true;
    for (int code = 0; code < keyCount; ++code)
        system->virtualKeys[code] = virtualKeyOf(static_cast<Key>(code));
    return true;
}

void KeyboardReader::close() {
    system->open = false;
}

// When not open, returns false and leaves the caller's array as it was.
bool KeyboardReader::read(std::array<bool, keyCount>& held) {
    if (!system->open)
        return false;
    for (int code = 0; code < keyCount; ++code) {
        const int virtualKey = system->virtualKeys[code];
        // The top bit of the 16-bit result says that the key is down now; the lowest, about
        // presses since an earlier call, is masked off. The state does not depend on which window
        // has the focus.
        held[code] = virtualKey != 0 && (GetAsyncKeyState(virtualKey) & 0x8000) != 0;
    }
    return true;
}

} // namespace detail
} // namespace tb
