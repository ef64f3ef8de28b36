// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// Tells every object that the game is ending; the type name has no engine prefix. The engine
// never sends one: a game that wants it makes one on its stack and broadcasts it.
#pragma once

#include <thrimble/Event.h>

namespace tb {

inline const std::string deathEventType = "death";

class EventDeath : public Event {
public:
    EventDeath();
};

} // namespace tb
