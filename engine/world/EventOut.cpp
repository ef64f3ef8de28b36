// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include <thrimble/EventOut.h>

namespace tb {

EventOut::EventOut() {
    setType(outEventType);
}

} // namespace tb
