#include <thrimble/Platform.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <time.h>

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <unistd.h>

namespace tb {

namespace {

std::function<WallTime()> wallClockSource;
std::function<LocalTime()> localClockSource;
std::function<void(int)> sleeper;
int resolutionRequests = 0;
volatile std::sig_atomic_t stopFlag = 0;
int singleCopyLock = -1;

WallTime systemWallClock() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm utc{};
    gmtime_r(&now.tv_sec, &utc);
    return WallTime{utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                    static_cast<int>(now.tv_nsec / 1000000)};
}

LocalTime systemLocalClock() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return LocalTime{local.tm_hour, local.tm_min, local.tm_sec};
}

void systemSleep(int milliseconds) {
    timespec wait{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
    // Resume after a signal so a sleep is never cut short silently.
    while (nanosleep(&wait, &wait) != 0) {
    }
}

// A note that cannot be written only leaves a later copy without it.
bool replaceContents(int fd, const std::string& text) {
    return ftruncate(fd, 0) == 0 &&
           pwrite(fd, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size());
}

extern "C" void onStopSignal(int) {
    stopFlag = 1;
}

// Points the standard error stream at /dev/null while it lives. ALSA and OpenAL Soft write
// there directly whenever a device fails to open; nothing the user could act on.
class QuietStandardError {
public:
    QuietStandardError() : saved(dup(STDERR_FILENO)) {
        const int null = open("/dev/null", O_WRONLY);
        if (saved < 0 || null < 0) {
            if (null >= 0)
                close(null);
            return;
        }
        std::fflush(stderr);
        dup2(null, STDERR_FILENO);
        close(null);
    }
    ~QuietStandardError() {
        if (saved < 0)
            return;
        std::fflush(stderr);
        dup2(saved, STDERR_FILENO);
        close(saved);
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
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void Platform::sleepMilliseconds(int milliseconds) {
    if (milliseconds <= 0)
        return;
    if (sleeper) {
        sleeper(milliseconds);
        return;
    }
    systemSleep(milliseconds);
}

void Platform::requestTimerResolution(int) {
    ++resolutionRequests;
}

void Platform::releaseTimerResolution(int) {
    if (resolutionRequests > 0)
        --resolutionRequests;
}

int Platform::timerResolutionRequests() {
    return resolutionRequests;
}

void Platform::installStopSignals() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // A closed terminal (SIGHUP) asks the same as Ctrl+C and kill.
    for (const int number : {SIGINT, SIGTERM, SIGHUP})
        sigaction(number, &action, nullptr);
}

void Platform::ignoreClosedOutput() {
    // A write to a pipe nobody reads then fails with EPIPE, which the writers let pass; one past
    // the file-size limit (`ulimit -f`) fails with EFBIG, which the log takes as a full disk.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

bool Platform::stopRequested() {
    return stopFlag != 0;
}

void Platform::clearStopRequest() {
    stopFlag = 0;
}

void Platform::setEnvironment(const char* name, const char* value) {
    setenv(name, value, 1);
}

void Platform::setDefaultEnvironment(const char* name, const char* value) {
    setenv(name, value, 0);
}

Platform::Lock Platform::holdSingleCopyLock(const std::string& path) {
    if (singleCopyLock >= 0)
        return Lock::Held;
    // Not inherited: a program this one starts is no copy of it.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return Lock::Unavailable;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return Lock::HeldByAnother;
    }
    singleCopyLock = fd;
    // What an earlier holder left is no longer true.
    replaceContents(fd, "");
    return Lock::Held;
}

void Platform::leaveSingleCopyNote(const std::string& note) {
    if (singleCopyLock >= 0)
        replaceContents(singleCopyLock, note + "\n");
}

std::string Platform::singleCopyNote(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "";
    char text[128] = {};
    const ssize_t got = read(fd, text, sizeof text - 1);
    close(fd);
    std::string note(text, got > 0 ? static_cast<std::size_t>(got) : 0);
    const std::size_t end = note.find('\n');
    return end == std::string::npos ? "" : note.substr(0, end);
}

const char* Platform::programName() {
    return program_invocation_short_name;
}

bool Platform::soundDeviceOpens() {
    // OpenAL is loaded as the audio library's backend, so its two device calls are looked up
    // rather than linked.
    using OpenDevice = void* (*)(const char*);
    using CloseDevice = char (*)(void*);
    const auto openDevice = reinterpret_cast<OpenDevice>(dlsym(RTLD_DEFAULT, "alcOpenDevice"));
    const auto closeDevice = reinterpret_cast<CloseDevice>(dlsym(RTLD_DEFAULT, "alcCloseDevice"));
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
    // Inaccessible and unreserved: it costs no memory, only room under the address space limit.
    void* room =
        mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (room == MAP_FAILED)
        return false;
    munmap(room, bytes);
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
