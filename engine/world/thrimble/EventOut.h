// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// Tells an object that it has just left the world's boundary.
// Made on the sender's stack and destroyed after one delivery.
#pragma once

#include <thrimble/Event.h>

namespace tb {

inline const std::string outEventType = "tb::out";

class EventOut : public Event {
public:
    EventOut();
};

} // namespace tb
