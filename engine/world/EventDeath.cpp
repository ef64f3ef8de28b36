// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include <thrimble/EventDeath.h>

namespace tb {

EventDeath::EventDeath() {
    setType(deathEventType);
}

} // namespace tb
