// Text the player typed, as the keyboard's layout, Shift and any dead keys make it: "a", "A",
// "é", "?". The input manager makes one per character typed and passes it to every object.
#pragma once

#include <thrimble/Event.h>

#include <string>
#include <utility>

namespace tb {

inline const std::string textEventType = "tb::text";

// A name entry reads getText; Backspace, Enter, Escape and Tab type no text and come only as
// keyboard events, as do the keys held with Control.
class EventText : public Event {
public:
    EventText();

    // The characters typed, in UTF-8: one character, of one to four bytes.
    std::string getText() const { return text; }
    void setText(std::string newText) { text = std::move(newText); }

private:
    std::string text;
};

} // namespace tb
