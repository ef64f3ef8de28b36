// The platform layer on Windows: the system time for the frame clock, Sleep for the rest of a
// frame, the multimedia timer's resolution, and the console's control events for a clean stop.
#include <thrimble/Platform.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, which it needs.
#include <timeapi.h>

namespace tb {

namespace {

std::function<WallTime()> wallClockSource;
std::function<LocalTime()> localClockSource;
std::function<void(int)> sleeper;
int resolutionRequests = 0;
std::atomic<bool> stopFlag{false};

WallTime systemWallClock() {
    SYSTEMTIME now{};
    GetSystemTime(&now);
    return WallTime{now.wDay, now.wHour, now.wMinute, now.wSecond, now.wMilliseconds};
}

LocalTime systemLocalClock() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_s(&local, &now);
    return LocalTime{local.tm_hour, local.tm_min, local.tm_sec};
}

// Runs on a thread of the system's own. Ctrl+C and Ctrl+Break only ask; for a closed console,
// a log-off or a shut-down the system ends the process as soon as this returns, so it waits
// instead: the game loop ends after its pass, and the program's own exit ends this thread.
BOOL WINAPI onConsoleControl(DWORD event) {
    stopFlag = true;
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
        Sleep(10000);
    return TRUE;
}

} // namespace

WallTime Platform::wallClock() {
    return wallClockSource ? wallClockSource() : systemWallClock();
}

LocalTime Platform::localClock() {
    return localClockSource ? localClockSource() : systemLocalClock();
}

void Platform::sleepMilliseconds(int milliseconds) {
    if (milliseconds <= 0)
        return;
    if (sleeper) {
        sleeper(milliseconds);
        return;
    }
    Sleep(static_cast<DWORD>(milliseconds));
}

void Platform::requestTimerResolution(int milliseconds) {
    timeBeginPeriod(static_cast<UINT>(milliseconds));
    ++resolutionRequests;
}

void Platform::releaseTimerResolution(int milliseconds) {
    // Every release must match a request the system granted.
    if (resolutionRequests == 0)
        return;
    timeEndPeriod(static_cast<UINT>(milliseconds));
    --resolutionRequests;
}

int Platform::timerResolutionRequests() {
    return resolutionRequests;
}

void Platform::installStopSignals() {
    SetConsoleCtrlHandler(onConsoleControl, TRUE);
}

bool Platform::stopRequested() {
    return stopFlag;
}

void Platform::clearStopRequest() {
    stopFlag = false;
}

void Platform::setEnvironment(const char* name, const char* value) {
    _putenv_s(name, value);
}

void Platform::setDefaultEnvironment(const char* name, const char* value) {
    const char* set = std::getenv(name);
    if (!set || !*set)
        _putenv_s(name, value);
}

int Platform::silenceStandardError() {
    const int saved = _dup(_fileno(stderr));
    const int null = _open("NUL", _O_WRONLY);
    if (saved < 0 || null < 0) {
        if (null >= 0)
            _close(null);
        if (saved >= 0)
            _close(saved);
        return -1;
    }
    std::fflush(stderr);
    _dup2(null, _fileno(stderr));
    _close(null);
    return saved;
}

void Platform::restoreStandardError(int token) {
    if (token < 0)
        return;
    std::fflush(stderr);
    _dup2(token, _fileno(stderr));
    _close(token);
}

void* Platform::loadedFunction(const char* library, const char* name) {
    const HMODULE module = GetModuleHandleA(library);
    if (!module)
        return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(module, name));
}

void Platform::setWallClockSource(std::function<WallTime()> source) {
    wallClockSource = std::move(source);
}

void Platform::setLocalClockSource(std::function<LocalTime()> source) {
    localClockSource = std::move(source);
}

void Platform::setSleeper(std::function<void(int)> newSleeper) {
    sleeper = std::move(newSleeper);
}

} // namespace tb
