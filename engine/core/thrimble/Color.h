// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// The eight colours a character is drawn in, and Undefined for "no colour given".
// A plain enumeration, so that sprites, frames and view objects name colours without the window.
#pragma once

namespace tb {

enum class Color : int {
    Undefined = -1,
    Black = 0,
    Red,
    Green,
    Yellow,
    Blue,
    Magenta,
    Cyan,
    White,
};

} // namespace tb
