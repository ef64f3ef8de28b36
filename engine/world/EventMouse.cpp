#include <thrimble/EventMouse.h>

namespace tb {

EventMouse::EventMouse() {
    setType(mouseEventType);
}

} // namespace tb
