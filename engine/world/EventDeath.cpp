#include <thrimble/EventDeath.h>

namespace tb {

EventDeath::EventDeath() {
    setType(deathEventType);
}

} // namespace tb
