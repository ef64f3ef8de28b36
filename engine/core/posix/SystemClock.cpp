// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// The clocks and the sleep on POSIX systems.
#include "SystemCalls.h"

#include <ctime>
#include <time.h>

namespace tb::system {

WallTime wallClock() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm utc{};
    gmtime_r(&now.tv_sec, &utc);
    return WallTime{utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                    static_cast<int>(now.tv_nsec / 1000000)};
}

LocalTime localClock() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return LocalTime{local.tm_hour, local.tm_min, local.tm_sec};
}

long long steadyMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void sleep(int milliseconds) {
    timespec wait{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
    // Resume after a signal so a sleep is never cut short silently.
    while (nanosleep(&wait, &wait) != 0) {
    }
}

// Linux timers are already as fine as a millisecond.
void beginTimerPeriod(int) {}
void endTimerPeriod(int) {}

} // namespace tb::system
