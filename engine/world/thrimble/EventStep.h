// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// Tells every object that one pass of the game loop has begun.
// Made on the loop's stack each pass; it always carries a step count of 1.
#pragma once

#include <thrimble/Event.h>

namespace tb {

inline const std::string stepEventType = "tb::step";

class EventStep : public Event {
public:
    EventStep();

    int getStepCount() const { return stepCount; }

private:
    int stepCount = 1;
};

} // namespace tb
