// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include <thrimble/EventTimer.h>

namespace tb {

EventTimer::EventTimer(std::string timerName) : name(std::move(timerName)) {
    setType(timerEventType);
}

} // namespace tb
