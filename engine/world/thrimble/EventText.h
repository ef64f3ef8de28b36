// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// Text the player typed, as the keyboard's layout, Shift and any dead keys make it: a capital
// with Shift, an accented letter on a layout that has it. The input manager makes one per
// character typed and passes it to every object.
#pragma once

#include <thrimble/Event.h>

#include <string>
#include <utility>

namespace tb {

inline const std::string textEventType = "tb::text";

class EventText : public Event {
public:
    EventText();

    // The characters typed, in UTF-8: one character, of one to four bytes. Backspace, Enter,
    // Escape and Tab type nothing, nor do keys held with Control: they come only as keyboard
    // events, which a name entry reads beside these.
    std::string getText() const { return text; }
    void setText(std::string newText) { text = std::move(newText); }

private:
    std::string text;
};

} // namespace tb
