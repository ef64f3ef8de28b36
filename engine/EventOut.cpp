#include "EventOut.h"

namespace tb {

EventOut::EventOut() {
    setType(outEventType);
}

} // namespace tb
