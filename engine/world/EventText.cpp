#include <thrimble/EventText.h>

namespace tb {

EventText::EventText() {
    setType(textEventType);
}

} // namespace tb
