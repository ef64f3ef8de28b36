// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// A fixed-capacity list of up to maxObjects (2000) object pointers in insertion order, copied
// whole. It owns nothing: the world manager owns the objects it lists.
#pragma once

// The object limit. A build may raise it for the whole tree, for a benchmark of larger worlds
// (-DCMAKE_CXX_FLAGS=-DTHRIMBLE_MAX_OBJECTS=16000); every part sizes itself from it.
#ifndef THRIMBLE_MAX_OBJECTS
#define THRIMBLE_MAX_OBJECTS 2000
#endif

namespace tb {

class Object;

constexpr int maxObjects = THRIMBLE_MAX_OBJECTS;

class ObjectList {
public:
    ObjectList() = default;
    // Copies carry only the entries in use, which is all a copy can be read by.
    ObjectList(const ObjectList& other);
    ObjectList& operator=(const ObjectList& other);

    // Appends the object unless the list is full; returns 0, or -1 when full.
    int insert(Object* object);

    // Takes the object out, keeping the others in order; -1 only on an empty list.
    int remove(Object* object);
    // The same without the removal's log line, for lists other than the world's own; true when
    // the list held the object.
    bool discard(const Object* object);

    void clear() { count = 0; }
    int getCount() const { return count; }
    bool isEmpty() const { return count == 0; }
    bool contains(const Object* object) const;

    Object* operator[](int index) const { return items[index]; }

private:
    int count = 0;
    Object* items[maxObjects];
};

} // namespace tb
