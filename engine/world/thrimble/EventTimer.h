// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// Tells one object that a timer it was given has run out, by the timer's name.
// Made by the game manager on its stack when the timer's passes are counted out.
#pragma once

#include <thrimble/Event.h>

namespace tb {

inline const std::string timerEventType = "tb::timer";

class EventTimer : public Event {
public:
    explicit EventTimer(std::string timerName);

    std::string getName() const { return name; }

private:
    std::string name;
};

} // namespace tb
