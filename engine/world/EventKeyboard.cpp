// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include <thrimble/EventKeyboard.h>

namespace tb {

EventKeyboard::EventKeyboard() {
    setType(keyboardEventType);
}

} // namespace tb
