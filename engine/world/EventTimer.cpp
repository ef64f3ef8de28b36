#include <thrimble/EventTimer.h>

namespace tb {

EventTimer::EventTimer(std::string timerName) : name(std::move(timerName)) {
    setType(timerEventType);
}

} // namespace tb
