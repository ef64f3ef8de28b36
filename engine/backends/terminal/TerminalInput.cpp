// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include "TerminalInput.h"

#include <algorithm>

namespace tb {
namespace detail {

namespace {

constexpr unsigned char escape = 0x1b;

Key offset(Key first, int by) {
    return static_cast<Key>(static_cast<int>(first) + by);
}

// The key a character's own key stands for, as the keyboard's legend shows it.
Key characterKey(unsigned char character) {
    if (character >= 'a' && character <= 'z')
        return offset(Key::A, character - 'a');
    if (character >= 'A' && character <= 'Z')
        return offset(Key::A, character - 'A');
    if (character == '0')
        return Key::Num0;
    if (character >= '1' && character <= '9')
        return offset(Key::Num1, character - '1');
    switch (character) {
    case ' ':
        return Key::Space;
    case '\r':
    case '\n':
        return Key::Enter;
    case '\t':
        return Key::Tab;
    case 0x7f:
    case 0x08:
        return Key::Backspace;
    case '-':
        return Key::Hyphen;
    case '=':
        return Key::Equal;
    case '`':
        return Key::Grave;
    case '.':
        return Key::Period;
    case ',':
        return Key::Comma;
    case '/':
        return Key::Slash;
    default:
        return Key::Undefined;
    }
}

// The kitty keyboard protocol's key numbers: Unicode code points for keys that type text, and
// numbers of its own above 57343 for the others.
Key kittyKey(int code) {
    if (code < 128)
        return code == 27 ? Key::Escape : characterKey(static_cast<unsigned char>(code));
    if (code >= 57399 && code <= 57408)
        return offset(Key::Numpad0, code - 57399);
    switch (code) {
    case 57410:
        return Key::NumpadDivide;
    case 57411:
        return Key::NumpadMultiply;
    case 57412:
        return Key::NumpadMinus;
    case 57413:
        return Key::NumpadPlus;
    case 57414:
        return Key::Enter;
    case 57362:
        return Key::Pause;
    case 57441:
        return Key::LeftShift;
    case 57442:
        return Key::LeftControl;
    case 57447:
        return Key::RightShift;
    case 57448:
        return Key::RightControl;
    default:
        return Key::Undefined;
    }
}

// The keys that end a CSI sequence with a letter: arrows and F1 to F4.
Key letterKey(char final) {
    switch (final) {
    case 'A':
        return Key::Up;
    case 'B':
        return Key::Down;
    case 'C':
        return Key::Right;
    case 'D':
        return Key::Left;
    case 'P':
        return Key::F1;
    case 'Q':
        return Key::F2;
    case 'R':
        return Key::F3;
    case 'S':
        return Key::F4;
    default:
        return Key::Undefined;
    }
}

// The keys that end a CSI sequence with a tilde, by their number.
Key tildeKey(int number) {
    if (number >= 11 && number <= 15)
        return offset(Key::F1, number - 11);
    switch (number) {
    case 3:
        return Key::Delete;
    case 17:
        return Key::F6;
    case 18:
        return Key::F7;
    case 19:
        return Key::F8;
    case 20:
        return Key::F9;
    case 21:
        return Key::F10;
    case 23:
        return Key::F11;
    case 24:
        return Key::F12;
    default:
        return Key::Undefined;
    }
}

// A sequence's numbers, as "1;5:3" holds them: fields split by ';', parts of a field by ':'.
// Fixed in size, since a key's sequence has few, and whatever lies beyond is not read.
struct Fields {
    static constexpr int most = 4;
    int values[most][most] = {};
    bool given[most][most] = {};
};

Fields fields(const std::string& parameters) {
    Fields all;
    int index = 0;
    int part = 0;
    int number = -1;
    const auto endNumber = [&] {
        if (number >= 0 && index < Fields::most && part < Fields::most) {
            all.values[index][part] = number;
            all.given[index][part] = true;
        }
        number = -1;
    };
    for (const char character : parameters) {
        if (character == ';') {
            endNumber();
            ++index;
            part = 0;
        } else if (character == ':') {
            endNumber();
            ++part;
        } else if (character >= '0' && character <= '9') {
            // Past any value a key's sequence carries: kept from growing without bound.
            number = std::min(number < 0 ? 0 : number, 9999999) * 10 + (character - '0');
        }
    }
    endNumber();
    return all;
}

int field(const Fields& all, int index, int part, int otherwise) {
    return all.given[index][part] ? all.values[index][part] : otherwise;
}

// How many bytes a UTF-8 sequence that starts so takes.
std::size_t utf8Length(unsigned char lead) {
    if (lead >= 0xf0)
        return 4;
    if (lead >= 0xe0)
        return 3;
    if (lead >= 0xc0)
        return 2;
    return 1;
}

} // namespace

void TerminalInput::setCellSize(int width, int height) {
    cellWidth = width;
    cellHeight = height;
}

void TerminalInput::feed(const char* bytes, std::size_t count, long long now) {
    if (pending.empty())
        pendingSince = now;
    pending.append(bytes, count);
    while (!pending.empty()) {
        const std::size_t taken = decode(now);
        if (taken == 0)
            break;
        pending.erase(0, taken);
        pendingSince = now;
    }
}

void TerminalInput::tick(long long now) {
    if (!pending.empty() && now - pendingSince >= escapeWaitMilliseconds) {
        // Nothing completed the sequence: an Escape alone, or a sequence cut short, dropped.
        if (pending.size() == 1)
            key(Key::Escape, Action::Press, false, now);
        pending.clear();
    }
    if (reportsReleases)
        return;
    for (int code = 0; code < keyCount; ++code)
        if (held[code] && now >= holdUntil[code])
            key(static_cast<Key>(code), Action::Release, false, now);
}

void TerminalInput::releaseAll() {
    for (int code = 0; code < keyCount; ++code)
        if (held[code])
            key(static_cast<Key>(code), Action::Release, false, 0);
}

bool TerminalInput::next(InputEvent& event) {
    if (events.empty())
        return false;
    event = events.front();
    events.pop_front();
    return true;
}

bool TerminalInput::takeInterrupt() {
    const bool was = interrupt;
    interrupt = false;
    return was;
}

std::size_t TerminalInput::decode(long long now) {
    const unsigned char first = static_cast<unsigned char>(pending[0]);
    if (first == escape)
        return decodeEscape(now);
    if (first >= 0x80) {
        const std::size_t length = utf8Length(first);
        if (pending.size() < length)
            return 0;
        key(Key::Undefined, Action::Press, false, now);
        return length;
    }
    decodeCharacter(first, false, now);
    return 1;
}

std::size_t TerminalInput::decodeEscape(long long now) {
    if (pending.size() < 2)
        return 0;
    const unsigned char second = static_cast<unsigned char>(pending[1]);
    if (second == '[')
        return decodeCsi(now);
    if (second == 'O') {
        // Arrows and F1 to F4 in the keypad's application mode.
        if (pending.size() < 3)
            return 0;
        key(letterKey(pending[2]), Action::Press, false, now);
        return 3;
    }
    if (second == escape) {
        key(Key::Escape, Action::Press, false, now);
        return 1;
    }
    // Alt with a key sends Escape before the key's own character.
    decodeCharacter(second, true, now);
    return 2;
}

std::size_t TerminalInput::decodeCsi(long long now) {
    std::size_t end = 2;
    while (end < pending.size()) {
        const unsigned char character = static_cast<unsigned char>(pending[end]);
        if (character >= 0x40 && character <= 0x7e)
            break;
        ++end;
    }
    if (end == pending.size())
        return 0;
    const std::string parameters = pending.substr(2, end - 2);
    const char final = pending[end];
    const std::size_t taken = end + 1;
    if (!parameters.empty() && parameters[0] == '<') {
        if (final == 'M' || final == 'm')
            decodeMouse(parameters.substr(1), final);
        return taken;
    }
    if (!parameters.empty() && parameters[0] == '?') {
        // Answers to queries: the kitty protocol's flags, the device attributes.
        if (final == 'u')
            kittyReplied = true;
        return taken;
    }
    if (final == 'u') {
        decodeKitty(parameters, now);
        return taken;
    }
    const auto all = fields(parameters);
    const int modifiers = field(all, 1, 0, 1) - 1;
    const int type = field(all, 1, 1, 1);
    const Action action = type == 3 ? Action::Release : type == 2 ? Action::Repeat : Action::Press;
    const bool alt = (modifiers & 2) != 0;
    if (final == '~') {
        key(tildeKey(field(all, 0, 0, 0)), action, alt, now);
        return taken;
    }
    const Key letter = letterKey(final);
    if (letter != Key::Undefined)
        key(letter, action, alt, now);
    // Anything else (focus reports, the cursor's position, Home and End) is nothing to the game.
    return taken;
}

void TerminalInput::decodeCharacter(unsigned char character, bool alt, long long now) {
    if (character == 0x03) {
        interrupt = true;
        return;
    }
    const Key code = characterKey(character);
    // The other control characters are Ctrl with a letter, which no game reads.
    if (code == Key::Undefined && character < 0x20)
        return;
    key(code, Action::Press, alt, now);
}

void TerminalInput::decodeKitty(const std::string& parameters, long long now) {
    const auto all = fields(parameters);
    const int code = field(all, 0, 0, 0);
    const int modifiers = field(all, 1, 0, 1) - 1;
    const int type = field(all, 1, 1, 1);
    const Action action = type == 3 ? Action::Release : type == 2 ? Action::Repeat : Action::Press;
    const bool control = (modifiers & 4) != 0;
    if (control && (code == 'c' || code == 'C')) {
        if (action == Action::Press)
            interrupt = true;
        return;
    }
    key(kittyKey(code), action, (modifiers & 2) != 0, now);
}

void TerminalInput::decodeMouse(const std::string& parameters, char final) {
    const auto all = fields(parameters);
    const int code = field(all, 0, 0, 0);
    const int column = field(all, 1, 0, 1) - 1;
    const int row = field(all, 2, 0, 1) - 1;
    if (code & 64)
        return; // the wheel
    InputEvent event;
    // The middle of the cell, so that the cell the engine finds from the pixel is this one.
    event.pixel = Vector(static_cast<float>(column * cellWidth + cellWidth / 2),
                         static_cast<float>(row * cellHeight + cellHeight / 2));
    const int button = code & 3;
    event.button = button == 0   ? MouseButton::Left
                   : button == 1 ? MouseButton::Middle
                   : button == 2 ? MouseButton::Right
                                 : MouseButton::Undefined;
    if (code & 32) {
        event.type = InputEvent::Type::MouseMoved;
        event.button = MouseButton::Undefined;
    } else {
        event.type =
            final == 'M' ? InputEvent::Type::MousePressed : InputEvent::Type::MouseReleased;
    }
    event.alt = (code & 8) != 0;
    events.push_back(event);
}

void TerminalInput::key(Key code, Action action, bool alt, long long now) {
    const std::size_t index = static_cast<std::size_t>(code);
    InputEvent event;
    event.key = code;
    event.alt = alt;
    if (action == Action::Release) {
        if (!held[index])
            return;
        held[index] = false;
        event.type = InputEvent::Type::KeyReleased;
        events.push_back(event);
        return;
    }
    if (held[index]) {
        // A repeat: the key is still down. Only repeats say so when releases do not come.
        holdUntil[index] = now + repeatHoldMilliseconds;
        return;
    }
    held[index] = true;
    holdUntil[index] = now + pressHoldMilliseconds;
    event.type = InputEvent::Type::KeyPressed;
    events.push_back(event);
}

} // namespace detail
} // namespace tb
