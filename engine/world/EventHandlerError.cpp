// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include <thrimble/EventHandlerError.h>

#include <thrimble/Event.h>
#include <thrimble/Object.h>

#include <new>

namespace tb {

// Reports an exception that escapes an object's event handler as one error naming what was thrown,
// the object and the event. The base class is built before the members, so the message reads the
// strings before they are moved from. deliverEvent chooses by catch order what to wrap.
EventHandlerError::EventHandlerError(std::string thrownWhat, int id, std::string type,
                                     std::string event)
    : std::runtime_error("an event handler threw " + thrownWhat + " in object " +
                         std::to_string(id) + " of type \"" + type + "\" handling \"" + event +
                         "\""),
      thrown(std::move(thrownWhat)), objectId(id), objectType(std::move(type)),
      eventType(std::move(event)) {}

} // namespace tb

namespace tb {

void deliverEvent(Object* object, const Event* event) {
    try {
        object->eventHandler(event);
    } catch (const EventHandlerError&) {
        // Wrapped already by a nested delivery, so the innermost object stays named; the
        // std::exception catch below would wrap it again.
        throw;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& thrown) {
        throw EventHandlerError(std::string("\"") + thrown.what() + "\"", object->getId(),
                                object->getType(), event->getType());
    } catch (...) {
        throw EventHandlerError("something that is no std::exception", object->getId(),
                                object->getType(), event->getType());
    }
}

} // namespace tb
