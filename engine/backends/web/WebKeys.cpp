// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include "WebKeys.h"

#include <cstring>
#include <utility>

namespace tb {
namespace detail {

namespace {

// The codes whose names are not the engine's own spelled the browser's way.
const std::pair<const char*, Key> namedCodes[] = {
    {"Space", Key::Space},
    {"Enter", Key::Enter},
    {"Escape", Key::Escape},
    {"Tab", Key::Tab},
    {"ArrowLeft", Key::Left},
    {"ArrowRight", Key::Right},
    {"ArrowUp", Key::Up},
    {"ArrowDown", Key::Down},
    {"Pause", Key::Pause},
    {"Minus", Key::Hyphen},
    {"Equal", Key::Equal},
    {"Backquote", Key::Grave},
    {"Period", Key::Period},
    {"Comma", Key::Comma},
    {"Slash", Key::Slash},
    {"ControlLeft", Key::LeftControl},
    {"ControlRight", Key::RightControl},
    {"ShiftLeft", Key::LeftShift},
    {"ShiftRight", Key::RightShift},
    {"Backspace", Key::Backspace},
    {"Delete", Key::Delete},
    {"NumpadAdd", Key::NumpadPlus},
    {"NumpadSubtract", Key::NumpadMinus},
    {"NumpadMultiply", Key::NumpadMultiply},
    {"NumpadDivide", Key::NumpadDivide},
};

bool startsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// "KeyA" to "A", "Digit1" to "Num1", "Numpad7" to "Numpad7", "F11" to "F11": the engine's
// names for letters, digits, keypad digits and function keys.
std::string engineName(const std::string& code) {
    if (startsWith(code, "Key") && code.size() == 4)
        return code.substr(3);
    if (startsWith(code, "Digit") && code.size() == 6)
        return "Num" + code.substr(5);
    if (startsWith(code, "Numpad") && code.size() == 7 && code[6] >= '0' && code[6] <= '9')
        return code;
    if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F')
        return code;
    return "";
}

} // namespace

Key keyFromBrowserCode(const std::string& code) {
    for (const auto& [name, key] : namedCodes) {
        if (code == name)
            return key;
    }
    const std::string name = engineName(code);
    // keyFromName ignores case, so "Numpad7" and "F11" read as the engine writes them.
    return name.empty() ? Key::Undefined : keyFromName(name);
}

} // namespace detail
} // namespace tb
