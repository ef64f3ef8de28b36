// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include <thrimble/ObjectList.h>

#include <thrimble/LogManager.h>
#include <thrimble/Object.h>

#include <algorithm>

namespace tb {

// Keeps pointers to objects in a fixed array whose first count entries are in use, in order of
// insertion. Copying a list copies those pointers and not the objects, and taking one out never
// deletes it.
ObjectList::ObjectList(const ObjectList& other) : count(other.count) {
    std::copy(other.items, other.items + other.count, items);
}

ObjectList& ObjectList::operator=(const ObjectList& other) {
    if (this == &other)
        return *this;
    count = other.count;
    std::copy(other.items, other.items + other.count, items);
    return *this;
}

int ObjectList::insert(Object* object) {
    // Duplicates are not looked for here; a pointer inserted twice needs two removals.
    if (count >= maxObjects)
        return -1;
    items[count++] = object;
    return 0;
}

int ObjectList::remove(Object* object) {
    if (count == 0)
        return -1;
    Object** const end = items + count;
    Object** const found = std::find(items, end, object);
    // An absent object still counts as success; only an empty list gives -1.
    if (found == end)
        return 0;
    LogManager::getInstance().writeLog(1, "Object %d successfull found for removal\n",
                                       object->getId());
    // Closes the gap and keeps the order: A, B, C without B becomes A, C.
    std::copy(found + 1, end, found);
    --count;
    return 0;
}

bool ObjectList::discard(const Object* object) {
    Object** const end = items + count;
    Object** const found = std::find(items, end, object);
    if (found == end)
        return false;
    std::copy(found + 1, end, found);
    --count;
    return true;
}

bool ObjectList::contains(const Object* object) const {
    return std::find(items, items + count, object) != items + count;
}

} // namespace tb
