// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// Where the game's picture stands in what shows it (a window, a page), in that thing's own
// pixels: the bars around a picture scaled to fit lie outside it. A plain value.
#pragma once

namespace tb {

struct PictureArea {
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;

    bool operator==(const PictureArea& other) const {
        return left == other.left && top == other.top && width == other.width &&
               height == other.height;
    }
    bool operator!=(const PictureArea& other) const { return !(*this == other); }
};

} // namespace tb
