// The platform layer on Windows: the system time for the frame clock, Sleep for the rest of a
// frame, the multimedia timer's resolution, and the console's control events for a clean stop.
#include <thrimble/Platform.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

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

HANDLE singleCopyLock = INVALID_HANDLE_VALUE;

bool replaceContents(HANDLE file, const std::string& text) {
    DWORD written = 0;
    return SetFilePointer(file, 0, nullptr, FILE_BEGIN) == 0 && SetEndOfFile(file) &&
           WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
           written == text.size();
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

// Points the standard error stream at the null device while it lives: the audio libraries
// write there directly when a device fails to open, with nothing the user could act on.
class QuietStandardError {
public:
    QuietStandardError() : saved(_dup(_fileno(stderr))) {
        const int null = _open("NUL", _O_WRONLY);
        if (saved < 0 || null < 0) {
            if (null >= 0)
                _close(null);
            return;
        }
        std::fflush(stderr);
        _dup2(null, _fileno(stderr));
        _close(null);
    }
    ~QuietStandardError() {
        if (saved < 0)
            return;
        std::fflush(stderr);
        _dup2(saved, _fileno(stderr));
        _close(saved);
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved;
};

} // namespace

WallTime Platform::wallClock() {
    return wallClockSource ? wallClockSource() : systemWallClock();
}

LocalTime Platform::localClock() {
    return localClockSource ? localClockSource() : systemLocalClock();
}

long long Platform::steadyMilliseconds() {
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

void Platform::ignoreClosedOutput() {
    // Windows raises no signal for a pipe nobody reads: the write fails, and the writers let
    // it pass.
}

Platform::Lock Platform::holdSingleCopyLock(const std::string& path) {
    if (singleCopyLock != INVALID_HANDLE_VALUE)
        return Lock::Held;
    const HANDLE file =
        CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return Lock::Unavailable;
    // A byte far past the note is what is locked, so that a later copy still reads the note.
    OVERLAPPED beyondNote{};
    beyondNote.OffsetHigh = 1;
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                    &beyondNote)) {
        CloseHandle(file);
        return Lock::HeldByAnother;
    }
    singleCopyLock = file;
    // What an earlier holder left is no longer true.
    replaceContents(file, "");
    return Lock::Held;
}

void Platform::leaveSingleCopyNote(const std::string& note) {
    if (singleCopyLock != INVALID_HANDLE_VALUE)
        replaceContents(singleCopyLock, note + "\n");
}

std::string Platform::singleCopyNote(const std::string& path) {
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return "";
    char text[128] = {};
    DWORD got = 0;
    ReadFile(file, text, sizeof text - 1, &got, nullptr);
    CloseHandle(file);
    const std::string note(text, got);
    const std::size_t end = note.find('\n');
    return end == std::string::npos ? "" : note.substr(0, end);
}

void Platform::setEnvironment(const char* name, const char* value) {
    _putenv_s(name, value);
}

void Platform::setDefaultEnvironment(const char* name, const char* value) {
    const char* set = std::getenv(name);
    if (!set || !*set)
        _putenv_s(name, value);
}

const char* Platform::programName() {
    // Without the folder and the ".exe", as a user types it.
    static const std::string name = [] {
        char path[MAX_PATH] = {};
        const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
        std::string whole(path, length);
        const std::size_t slash = whole.find_last_of("\\/");
        if (slash != std::string::npos)
            whole.erase(0, slash + 1);
        const std::size_t dot = whole.rfind('.');
        if (dot != std::string::npos)
            whole.erase(dot);
        return whole.empty() ? std::string("thrimble") : whole;
    }();
    return name.c_str();
}

bool Platform::soundDeviceOpens() {
    // OpenAL32.dll is loaded as the audio library's backend, so its two device calls are
    // looked up rather than linked.
    using OpenDevice = void* (*)(const char*);
    using CloseDevice = char (*)(void*);
    const HMODULE openAl = GetModuleHandleA("OpenAL32.dll");
    if (!openAl)
        return true;
    const auto openDevice = reinterpret_cast<OpenDevice>(
        reinterpret_cast<void*>(GetProcAddress(openAl, "alcOpenDevice")));
    const auto closeDevice = reinterpret_cast<CloseDevice>(
        reinterpret_cast<void*>(GetProcAddress(openAl, "alcCloseDevice")));
    if (!openDevice || !closeDevice)
        return true;
    const QuietStandardError quiet;
    void* device = openDevice(nullptr);
    if (!device)
        return false;
    closeDevice(device);
    return true;
}

bool Platform::addressSpaceLeft(unsigned long long bytes) {
    // Reserved only: it costs no memory, only room in the address space.
    void* room = VirtualAlloc(nullptr, static_cast<SIZE_T>(bytes), MEM_RESERVE, PAGE_NOACCESS);
    if (!room)
        return false;
    VirtualFree(room, 0, MEM_RELEASE);
    return true;
}

void Platform::withQuietStandardError(const std::function<void()>& action) {
    const QuietStandardError quiet;
    action();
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
