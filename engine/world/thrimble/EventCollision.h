// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// Tells both objects of a colliding pair that they met; object1 is the one that moved.
// The object pointers are borrowed from the world for one delivery.
#pragma once

#include <thrimble/Event.h>
#include <thrimble/Vector.h>

namespace tb {

class Object;

inline const std::string collisionEventType = "tb::collision";

class EventCollision : public Event {
public:
    EventCollision();

    Vector getPosition() const { return position; }
    void setPosition(Vector newPosition) { position = newPosition; }
    Object* getObject1() const { return object1; }
    void setObject1(Object* object) { object1 = object; }
    Object* getObject2() const { return object2; }
    void setObject2(Object* object) { object2 = object; }

private:
    Vector position;
    Object* object1 = nullptr;
    Object* object2 = nullptr;
};

} // namespace tb
