// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include <thrimble/Sprite.h>

#include <thrimble/LogManager.h>

namespace tb {

// Holds frames up to a capacity fixed at construction, a negative one counting as 0. Slots fill in
// order; once full, addFrame logs, returns -1 and changes nothing.
Sprite::Sprite(int maxFrames)
    : capacity(maxFrames < 0 ? 0 : maxFrames), frames(static_cast<std::size_t>(capacity)) {}

int Sprite::addFrame(Frame frame) {
    if (frameCount >= capacity) {
        LogManager::getInstance().writeLog(
            5, "SPRITE ERROR: ATTEMMTPED TO ADD FRAME TO FULL SPRITE WITH LABEL %s\n",
            label.c_str());
        return -1;
    }
    frames[frameCount++] = std::move(frame);
    return 0;
}

} // namespace tb
