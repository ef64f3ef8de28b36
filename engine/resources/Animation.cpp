// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include <thrimble/Animation.h>

#include <thrimble/LogManager.h>
#include <thrimble/Sprite.h>
#include <thrimble/Vector.h>

namespace tb {

int Animation::draw(Vector position) {
    if (!sprite) {
        LogManager::getInstance().writeLog(5,
                                           "Animaiton Error: Attempted to animate a NULL sprite\n");
        return -1;
    }
    const int current = index;
    const int frameCount = sprite->getFrameCount();
    if (current >= 0 && current < frameCount)
        sprite->getFrame(current).draw(position, sprite->getColor(), sprite->getTransparency());
    if (slowdownCount == -1 || allHeld)
        return 0;
    int count = slowdownCount + 1;
    if (count >= sprite->getSlowdown()) {
        // Written so that an index set to the largest int wraps to 0 instead of overflowing.
        index = current < frameCount - 1 ? current + 1 : 0;
        count = 0;
    }
    slowdownCount = count;
    return 0;
}

} // namespace tb
