// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include <thrimble/EventMouse.h>

namespace tb {

EventMouse::EventMouse() {
    setType(mouseEventType);
}

} // namespace tb
