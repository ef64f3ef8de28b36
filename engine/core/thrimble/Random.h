// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// The engine's random numbers: one generator for the whole program, seeded so that a game can
// be replayed from its seed. Its numbers are the same on every platform and standard library.
#pragma once

#include <cstdint>

namespace tb {

struct WallTime;

class Random {
public:
    // Starts the sequence from the seed; the same seed gives the same numbers.
    static void seed(std::uint32_t seed);
    // Seeds from the clock unless a seed was given; the game manager's startUp does this and
    // logs the seed, so that a run can be replayed.
    static void seedUnlessSeeded();
    // The seed a reading of the clock gives: its day of the month, hour, minute, second and
    // millisecond as one count of milliseconds.
    static std::uint32_t seedFromClock(const WallTime& time);
    static std::uint32_t getSeed();

    // A whole number from 0 to count - 1, every one equally likely; 0 when count is below 1.
    static int below(int count);
    // A whole number from lowest to highest, both included; lowest when highest is below it.
    static int between(int lowest, int highest);
    // A number from 0 up to, not including, 1.
    static float fraction();
};

} // namespace tb
