// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// The clocks and the sleep on Windows: the system time for the frame clock, Sleep for the rest
// of a frame, and the multimedia timer's resolution that makes that sleep exact.
#include "SystemCalls.h"

#include <ctime>

#include <windows.h>
// After windows.h, which it needs.
#include <timeapi.h>

namespace tb::system {

WallTime wallClock() {
    SYSTEMTIME now{};
    GetSystemTime(&now);
    return WallTime{now.wDay, now.wHour, now.wMinute, now.wSecond, now.wMilliseconds};
}

LocalTime localClock() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_s(&local, &now);
    return LocalTime{local.tm_hour, local.tm_min, local.tm_sec};
}

long long steadyMilliseconds() {
    // The performance counter, since the tick count moves only every 16 ms or so.
    static const long long frequency = [] {
        LARGE_INTEGER perSecond{};
        QueryPerformanceFrequency(&perSecond);
        return static_cast<long long>(perSecond.QuadPart);
    }();
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    return static_cast<long long>(now.QuadPart) / frequency * 1000 +
           static_cast<long long>(now.QuadPart) % frequency * 1000 / frequency;
}

void sleep(int milliseconds) {
    Sleep(static_cast<DWORD>(milliseconds));
}

void beginTimerPeriod(int milliseconds) {
    timeBeginPeriod(static_cast<UINT>(milliseconds));
}

void endTimerPeriod(int milliseconds) {
    timeEndPeriod(static_cast<UINT>(milliseconds));
}

} // namespace tb::system
