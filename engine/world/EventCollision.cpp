// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include <thrimble/EventCollision.h>

namespace tb {

EventCollision::EventCollision() {
    setType(collisionEventType);
}

} // namespace tb
