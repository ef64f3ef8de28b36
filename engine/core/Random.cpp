// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include <thrimble/Random.h>

#include <thrimble/LogManager.h>
#include <thrimble/Platform.h>

#include <random>

namespace tb {

namespace {

// The Mersenne twister's output is fixed by the standard; the distributions are not, so the
// ranges below are cut from its words by hand.
std::mt19937 generator;
std::uint32_t currentSeed = std::mt19937::default_seed;
bool seeded = false;

// Every value below `count` equally likely: words from the uneven top of the range are drawn
// again.
std::uint32_t uniformBelow(std::uint32_t count) {
    const std::uint32_t limit = 0xFFFFFFFFu - (0xFFFFFFFFu % count + 1) % count;
    std::uint32_t word = static_cast<std::uint32_t>(generator());
    while (word > limit)
        word = static_cast<std::uint32_t>(generator());
    return word % count;
}

} // namespace

void Random::seed(std::uint32_t newSeed) {
    currentSeed = newSeed;
    generator.seed(newSeed);
    seeded = true;
}

std::uint32_t Random::seedFromClock(const WallTime& time) {
    // The count reaches 2,764,799,999 at the end of the 31st, past a signed int from the 24th
    // at 20:31 on: it is summed wide, and below that it gives the seeds it always gave.
    const std::int64_t minutes =
        (static_cast<std::int64_t>(time.day) * 24 + time.hour) * 60 + time.minute;
    const std::int64_t milliseconds = minutes * 60000 + time.second * 1000 + time.millisecond;
    return static_cast<std::uint32_t>(milliseconds);
}

void Random::seedUnlessSeeded() {
    if (!seeded)
        seed(seedFromClock(Platform::wallClock()));
    LogManager::getInstance().writeLog(1, "Random seed %u\n", currentSeed);
}

std::uint32_t Random::getSeed() {
    return currentSeed;
}

int Random::below(int count) {
    if (count < 1)
        return 0;
    return static_cast<int>(uniformBelow(static_cast<std::uint32_t>(count)));
}

int Random::between(int lowest, int highest) {
    if (highest <= lowest)
        return lowest;
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(highest) - lowest);
    if (span == 0xFFFFFFFFu)
        return static_cast<int>(static_cast<std::int64_t>(lowest) + generator());
    return static_cast<int>(static_cast<std::int64_t>(lowest) + uniformBelow(span + 1));
}

float Random::fraction() {
    // 24 bits: every value a float holds exactly, and never 1.
    return static_cast<float>(generator() >> 8) / 16777216.0f;
}

} // namespace tb
