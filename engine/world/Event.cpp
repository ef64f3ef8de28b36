// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include <thrimble/Event.h>

#include <thrimble/LogManager.h>

namespace tb {

// Holds an event's type as a string, which starts as the undefined type and stays unchanged when
// setType is given an empty one.
Event::Event() : undefinedType(undefinedEventType), eventType(undefinedType) {
    LogManager::getInstance().writeLog(-5, "NEW EVENT MADE\n");
}

void Event::setType(std::string newType) {
    if (newType.empty())
        return;
    eventType = std::move(newType);
}

std::string Event::getType() const {
    return eventType;
}

} // namespace tb
