// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// What an object's event handler threw, with the object and the event it was handling.
// The world manager wraps each handler's exception in one; the game loop catches it and ends.
#pragma once

#include <stdexcept>
#include <string>

namespace tb {

class Event;
class Object;

class EventHandlerError : public std::runtime_error {
public:
    EventHandlerError(std::string thrown, int objectId, std::string objectType,
                      std::string eventType);

    // What the handler threw: its what(), or a note that it was no std::exception.
    const std::string& getThrown() const { return thrown; }
    int getObjectId() const { return objectId; }
    const std::string& getObjectType() const { return objectType; }
    const std::string& getEventType() const { return eventType; }

private:
    std::string thrown;
    int objectId;
    std::string objectType;
    std::string eventType;
};

// Hands one event to one object; what its handler throws leaves as an EventHandlerError that
// names the object and the event (one from a nested delivery leaves as it came, and a failed
// allocation as itself).
void deliverEvent(Object* object, const Event* event);

} // namespace tb
