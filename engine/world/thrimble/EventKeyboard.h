// A key going down or up, in the engine's own key codes.
// The input manager makes one per window key event and passes it to every object.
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

private:
    Key key = Key::Undefined;
    KeyboardAction keyboardAction = KeyboardAction::Undefined;
};

} // namespace tb
