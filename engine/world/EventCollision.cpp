#include <thrimble/EventCollision.h>

namespace tb {

EventCollision::EventCollision() {
    setType(collisionEventType);
}

} // namespace tb
