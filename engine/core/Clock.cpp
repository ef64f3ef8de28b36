// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include <thrimble/Clock.h>

#include <thrimble/LogManager.h>

namespace tb {

Clock::Clock() {
    LogManager::getInstance().writeLog("Clock constructer complete\n");
    markTime = Platform::wallClock();
}

// The clock is read once and that reading serves both as the end of this interval and the start of
// the next, so no time is lost between successive calls.
int Clock::restart() {
    const WallTime now = Platform::wallClock();
    const int milliseconds = elapsedMilliseconds(markTime, now);
    markTime = now;
    return milliseconds;
}

int Clock::elapsed() const {
    return elapsedMilliseconds(markTime, Platform::wallClock());
}

// Microseconds since the start of the month's count of days, modulo 2^32, so the stamp wraps about
// every 71.6 minutes. It means something only when subtracted from another stamp.
std::int32_t Clock::microStamp(const WallTime& reading) {
    // Unsigned arithmetic wraps by definition; only the low 32 bits are kept.
    const std::uint32_t stamp = static_cast<std::uint32_t>(reading.day) * 86400000000ULL +
                                static_cast<std::uint32_t>(reading.hour) * 3600000000ULL +
                                static_cast<std::uint32_t>(reading.minute) * 60000000U +
                                static_cast<std::uint32_t>(reading.second) * 1000000U +
                                static_cast<std::uint32_t>(reading.millisecond) * 1000U;
    return static_cast<std::int32_t>(stamp);
}

// Subtracting unsigned cancels a wrap between the two stamps, and the signed reading then allows
// for a clock set back: 5 ms backwards gives -5000 microseconds and so -5. Intervals beyond about
// 35.8 minutes either way do not fit and come out wrapped.
int Clock::elapsedMilliseconds(const WallTime& earlier, const WallTime& later) {
    const std::uint32_t difference = static_cast<std::uint32_t>(microStamp(later)) -
                                     static_cast<std::uint32_t>(microStamp(earlier));
    return static_cast<std::int32_t>(difference) / 1000;
}

} // namespace tb
