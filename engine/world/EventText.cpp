// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include <thrimble/EventText.h>

namespace tb {

EventText::EventText() {
    setType(textEventType);
}

} // namespace tb
