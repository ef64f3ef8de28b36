// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include <thrimble/EventStep.h>

#include <thrimble/LogManager.h>

namespace tb {

EventStep::EventStep() {
    LogManager::getInstance().writeLog(-2, "Created Step Event\n");
    setType(stepEventType);
}

} // namespace tb
