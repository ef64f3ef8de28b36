// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// What the platform layer does the same on every system: the test hooks before the system's
// clocks and sleep, the balance of timer requests, the stop request, the single-copy note and
// the quiet standard error. The system calls themselves are in posix/ and win32/.
#include <thrimble/Platform.h>

#include <thrimble/LogManager.h>

#include "SystemCalls.h"

#include <atomic>
#include <filesystem>

namespace tb {

namespace {

std::function<WallTime()> wallClockSource;
std::function<LocalTime()> localClockSource;
std::function<void(int)> sleeper;
int resolutionRequests = 0;
// Set from a signal handler or from a thread of the system's own.
std::atomic<bool> stopFlag{false};
static_assert(std::atomic<bool>::is_always_lock_free, "a stop flag a signal handler may set");
system::FileHandle singleCopyLock = system::noFile;

void noteStopRequest() {
    stopFlag = true;
}

// Points the standard error stream at the null device while it lives.
class QuietStandardError {
public:
    QuietStandardError() : saved(system::silenceStandardError()) {}
    ~QuietStandardError() { system::restoreStandardError(saved); }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved;
};

} // namespace

WallTime Platform::wallClock() {
    return wallClockSource ? wallClockSource() : system::wallClock();
}

LocalTime Platform::localClock() {
    return localClockSource ? localClockSource() : system::localClock();
}

long long Platform::steadyMilliseconds() {
    return system::steadyMilliseconds();
}

void Platform::sleepMilliseconds(int milliseconds) {
    if (milliseconds <= 0)
        return;
    if (sleeper) {
        sleeper(milliseconds);
        return;
    }
    system::sleep(milliseconds);
}

void Platform::requestTimerResolution(int milliseconds) {
    system::beginTimerPeriod(milliseconds);
    ++resolutionRequests;
}

void Platform::releaseTimerResolution(int milliseconds) {
    // Every release must match a request the system granted.
    if (resolutionRequests == 0)
        return;
    system::endTimerPeriod(milliseconds);
    --resolutionRequests;
}

int Platform::timerResolutionRequests() {
    return resolutionRequests;
}

void Platform::installStopSignals() {
    system::installStopHandlers(noteStopRequest);
}

void Platform::ignoreClosedOutput() {
    system::ignoreClosedOutput();
}

bool Platform::stopRequested() {
    return stopFlag;
}

void Platform::clearStopRequest() {
    stopFlag = false;
}

void Platform::setEnvironment(const char* name, const char* value) {
    system::setEnvironment(name, value, true);
}

void Platform::setDefaultEnvironment(const char* name, const char* value) {
    system::setEnvironment(name, value, false);
}

Platform::Lock Platform::holdSingleCopyLock(const std::string& path) {
    if (singleCopyLock != system::noFile)
        return Lock::Held;
    const Lock result = system::lockFile(path, singleCopyLock);
    // What an earlier holder left is no longer true.
    if (result == Lock::Held)
        system::replaceContents(singleCopyLock, "");
    return result;
}

void Platform::leaveSingleCopyNote(const std::string& note) {
    // A note that cannot be written only leaves a later copy without it.
    if (singleCopyLock != system::noFile)
        system::replaceContents(singleCopyLock, note + "\n");
}

std::string Platform::singleCopyNote(const std::string& path) {
    const std::string note = system::readStart(path, 127);
    const std::size_t end = note.find('\n');
    return end == std::string::npos ? "" : note.substr(0, end);
}

std::FILE* Platform::openFile(const std::string& path, const char* mode) {
    return system::openFile(path, mode);
}

std::string Platform::saveFolder(const std::string& game) {
    // Said once a game: a player without a home folder plays on, without saving.
    static std::string lastSaid;
    const std::string data = system::userDataFolder();
    std::string why;
    if (game.empty() || game.find_first_of("/\\") != std::string::npos || game == "." ||
        game == "..")
        why = "\"" + game + "\" is not a folder's name";
    else if (data.empty())
        why = "the system names no folder for a user's data (HOME and XDG_DATA_HOME, or APPDATA)";
    else
        why = system::storageProblem(data);
    const std::string folder = why.empty() ? data + "/" + game : "";
    if (why.empty() && system::makeFolders(folder))
        return folder;
    if (why.empty())
        why = folder + " cannot be made";
    if (lastSaid != game) {
        lastSaid = game;
        LogManager::getInstance().writeLog(10, "No save folder for %s: %s; nothing is saved\n",
                                           game.c_str(), why.c_str());
    }
    return "";
}

const char* Platform::programName() {
    return system::programName();
}

std::string Platform::programFolder() {
    // The program's file does not move while it runs.
    static const std::string folder = system::programFolder();
    return folder;
}

std::string Platform::findData(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    // UTF-8 both ways, as Windows' narrow paths are in the ANSI code page.
    const fs::path asked = fs::u8path(path);
    if (path.empty() || asked.is_absolute() || fs::exists(asked, error))
        return path;
    const std::string folder = programFolder();
    if (folder.empty())
        return path;
    const fs::path beside = fs::u8path(folder) / asked;
    return fs::exists(beside, error) ? beside.u8string() : path;
}

std::string Platform::stateFolder(const std::string& name) {
    const std::string state = system::userStateFolder();
    if (state.empty() || name.empty())
        return "";
    // In the system's own separators, as its user reads the path in a message.
    const std::string folder =
        (std::filesystem::u8path(state) / std::filesystem::u8path(name)).u8string();
    return system::makeFolders(folder) ? folder : "";
}

bool Platform::workingFolderIsSystems() {
    return system::workingFolderIsSystems();
}

bool Platform::standardErrorSeen() {
    return system::standardErrorSeen();
}

void Platform::showMessageBox(const std::string& title, const std::string& text, Notice kind) {
    if (system::messageBoxesAllowed())
        system::showMessageBox(title, text, kind);
}

void Platform::tellUnseen(const std::string& title, const std::string& text, Notice kind) {
    if (!system::standardErrorSeen())
        showMessageBox(title, text, kind);
}

bool Platform::soundDeviceOpens() {
    // OpenAL is loaded as the audio library's backend, so its two device calls are looked up
    // rather than linked.
    using OpenDevice = void* (*)(const char*);
    using CloseDevice = char (*)(void*);
    const auto openDevice = reinterpret_cast<OpenDevice>(system::openAlFunction("alcOpenDevice"));
    const auto closeDevice =
        reinterpret_cast<CloseDevice>(system::openAlFunction("alcCloseDevice"));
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
    return system::addressSpaceLeft(bytes);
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
