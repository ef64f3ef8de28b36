// Tells every object that the game is ending; the type name has no engine prefix.
// Made on the sender's stack and destroyed after one delivery.
#pragma once

#include <thrimble/Event.h>

namespace tb {

inline const std::string deathEventType = "death";

class EventDeath : public Event {
public:
    EventDeath();
};

} // namespace tb
