// The engine's one door to the operating system's clocks and sleep.
// Everything else reads time and sleeps through here, so tests can hand in chosen readings.
#pragma once

#include <functional>

namespace tb {

// A reading of the wall clock in Coordinated Universal Time.
struct WallTime {
    int day = 1; // day of the month, 1 to 31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

// A reading of the local time of day, as the log stamps its entries.
struct LocalTime {
    int hour = 0;
    int minute = 0;
    int second = 0;
};

class Platform {
public:
    // The UTC wall clock with its day of the month, down to the millisecond.
    static WallTime wallClock();

    // The local time of day.
    static LocalTime localClock();

    // Sleeps for a whole number of milliseconds; zero or less returns at once.
    static void sleepMilliseconds(int milliseconds);

    // Asks for, and gives back, a timer resolution of the given milliseconds.
    // Linux timers are already that fine, so there only the balance of requests is kept.
    static void requestTimerResolution(int milliseconds);
    static void releaseTimerResolution(int milliseconds);
    static int timerResolutionRequests();

    // Asks the game loop to end after the pass in progress (from a signal handler).
    static void installStopSignals();
    static bool stopRequested();
    static void clearStopRequest();

    // Sets an environment variable; the default only when the user has not set it already.
    static void setEnvironment(const char* name, const char* value);
    static void setDefaultEnvironment(const char* name, const char* value);

    // Points the standard error stream at the null device; the token given back restores it.
    // Some libraries write there directly when a device fails, with nothing a user could act on.
    static int silenceStandardError();
    static void restoreStandardError(int token);

    // A function of a library the program has already loaded, looked up by name rather than
    // linked; `library` names its module where the system needs one (OpenAL32.dll on Windows).
    static void* loadedFunction(const char* library, const char* name);

    // Test hooks: replace a source; an empty function restores the system's.
    static void setWallClockSource(std::function<WallTime()> source);
    static void setLocalClockSource(std::function<LocalTime()> source);
    static void setSleeper(std::function<void(int)> sleeper);
};

} // namespace tb
