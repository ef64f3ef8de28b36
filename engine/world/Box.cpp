// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include <thrimble/Box.h>

#include <thrimble/Object.h>

namespace tb {

Box placedBox(const Object* object, Vector position) {
    const Box& box = object->getBoxRef();
    return Box(Vector(box.corner.x + position.x, box.corner.y + position.y), box.width, box.height);
}

} // namespace tb
