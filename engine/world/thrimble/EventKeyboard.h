// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// A key going down or up, in the engine's own key codes, with the modifiers held then.
// The input manager makes one per window key event and passes it to every object. What the key
// types (with Shift and the keyboard's layout) comes apart, as an EventText.
#pragma once

#include <thrimble/Event.h>
#include <thrimble/Key.h>

namespace tb {

inline const std::string keyboardEventType = "tb::keyboard";

class EventKeyboard : public Event {
public:
    EventKeyboard();

    Key getKey() const { return key; }
    void setKey(Key newKey) { key = newKey; }
    KeyboardAction getKeyboardAction() const { return keyboardAction; }
    void setKeyboardAction(KeyboardAction newAction) { keyboardAction = newAction; }

    // Whether either Shift, either Control or either Alt was held as the key went down or up.
    // A modifier's own event says what was held with it: a press of LeftShift says Shift held.
    bool isShiftDown() const { return shift; }
    bool isControlDown() const { return control; }
    bool isAltDown() const { return alt; }
    void setModifiers(bool shiftDown, bool controlDown, bool altDown) {
        shift = shiftDown;
        control = controlDown;
        alt = altDown;
    }

private:
    Key key = Key::Undefined;
    KeyboardAction keyboardAction = KeyboardAction::Undefined;
    bool shift = false;
    bool control = false;
    bool alt = false;
};

} // namespace tb
