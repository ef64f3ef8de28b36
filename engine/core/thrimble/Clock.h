// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// Measures the length of a pass of the game loop from the UTC wall clock.
// A plain value kept by the game loop; it owns nothing.
#pragma once

#include <thrimble/Platform.h>

#include <cstdint>

namespace tb {

class Clock {
public:
    // Logs its construction and takes its first mark.
    Clock();

    // Milliseconds since the mark; the mark moves to now.
    int restart();

    // Milliseconds since the mark; the mark stays.
    int elapsed() const;

    // Microseconds since the start of the month, wrapped to 32 bits.
    static std::int32_t microStamp(const WallTime& reading);

    // Milliseconds from one reading to a later one, in 32-bit wrap-around arithmetic.
    static int elapsedMilliseconds(const WallTime& earlier, const WallTime& later);

private:
    WallTime markTime;
};

} // namespace tb
