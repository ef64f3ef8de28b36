/*
 * Stamps keyboardEventType on the event, which handlers check before casting it.
 */
#include "EventKeyboard.h"

namespace tb {

EventKeyboard::EventKeyboard() {
    setType(keyboardEventType);
}

} // namespace tb
