#include <thrimble/EventOut.h>

namespace tb {

EventOut::EventOut() {
    setType(outEventType);
}

} // namespace tb
