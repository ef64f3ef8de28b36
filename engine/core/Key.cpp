// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include <thrimble/Key.h>

#include <cctype>

namespace tb {

namespace {

// In the order of the enumeration, from Undefined (1) on.
constexpr const char* keyNames[] = {
    "Undefined",
    "Space",
    "Enter",
    "Escape",
    "Tab",
    "Left",
    "Right",
    "Up",
    "Down",
    "Pause",
    "Hyphen",
    "Equal",
    "Grave",
    "Period",
    "Comma",
    "Slash",
    "LeftControl",
    "RightControl",
    "LeftShift",
    "RightShift",
    "F1",
    "F2",
    "F3",
    "F4",
    "F5",
    "F6",
    "F7",
    "F8",
    "F9",
    "F10",
    "F11",
    "F12",
    "A",
    "B",
    "C",
    "D",
    "E",
    "F",
    "G",
    "H",
    "I",
    "J",
    "K",
    "L",
    "M",
    "N",
    "O",
    "P",
    "Q",
    "R",
    "S",
    "T",
    "U",
    "V",
    "W",
    "X",
    "Y",
    "Z",
    "Num1",
    "Num2",
    "Num3",
    "Num4",
    "Num5",
    "Num6",
    "Num7",
    "Num8",
    "Num9",
    "Num0",
    "Backspace",
    "Delete",
    "Numpad0",
    "Numpad1",
    "Numpad2",
    "Numpad3",
    "Numpad4",
    "Numpad5",
    "Numpad6",
    "Numpad7",
    "Numpad8",
    "Numpad9",
    "NumpadPlus",
    "NumpadMinus",
    "NumpadMultiply",
    "NumpadDivide",
    "Home",
    "End",
    "PageUp",
    "PageDown",
    "Insert",
};

// The enumeration's code for the first name, and so the offset between a key's code and its index
// in keyNames.
constexpr int firstCode = static_cast<int>(Key::Undefined);
constexpr int nameCount = static_cast<int>(sizeof keyNames / sizeof keyNames[0]);
// Checks the count only. Two names swapped in the table would still compile, so a new key must go
// in at the same position in both lists.
static_assert(nameCount == keyCount - firstCode,
              "every key has its name, in the enumeration's order");

// The casts matter because std::tolower is undefined for negative values, which a plain char can
// hold for bytes outside ASCII.
bool sameIgnoringCase(const std::string& text, const char* name) {
    std::size_t i = 0;
    for (; i < text.size() && name[i]; ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(name[i])))
            return false;
    }
    // Both texts must end together, or a prefix would match: "Num" against "Num1" stops at i = 3
    // with '1' still unread, and is refused.
    return i == text.size() && !name[i];
}

} // namespace

std::string keyName(Key key) {
    const int index = static_cast<int>(key) - firstCode;
    // Codes below Undefined or past the last name get the same text as Undefined, so a number cast
    // to Key never reads outside the table.
    if (index < 0 || index >= nameCount)
        return "Undefined";
    return keyNames[index];
}

Key keyFromName(const std::string& name) {
    // Index 0 is skipped because "Undefined" yields Key::Undefined anyway, as do an empty or
    // unknown name. "f11" matches at index 30 and returns the key with code firstCode + 30.
    for (int i = 1; i < nameCount; ++i) {
        if (sameIgnoringCase(name, keyNames[i]))
            return static_cast<Key>(firstCode + i);
    }
    return Key::Undefined;
}

} // namespace tb
