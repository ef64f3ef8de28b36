#include <thrimble/EventKeyboard.h>

namespace tb {

EventKeyboard::EventKeyboard() {
    setType(keyboardEventType);
}

} // namespace tb
