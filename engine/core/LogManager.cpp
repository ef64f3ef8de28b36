// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include <thrimble/LogManager.h>

#include <thrimble/Platform.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <filesystem>

namespace tb {

LogManager::LogManager() {
    setType("Log Manager");
}

LogManager::~LogManager() {
    if (logFile)
        shutDown();
}

LogManager& LogManager::getInstance() {
    static LogManager instance;
    return instance;
}

int LogManager::startUp() {
    if (started)
        return 0;
    flush = true;
    movedReason.clear();
    // A folder the program chose is its own affair; only the working directory is second-guessed.
    const bool systems = folder.empty() && Platform::workingFolderIsSystems();
    int error = 0;
    if (!systems) {
        logFile = Platform::openFile(folder.empty() ? fileName : folder + "/" + fileName, "w+");
        error = errno;
    }
    const bool refused = error == EACCES || error == EPERM || error == EROFS;
    if (!logFile && folder.empty() && (systems || refused))
        openInStateFolder(systems ? "is the system's own: the log"
                                  : std::string("cannot hold the log (") + std::strerror(error) +
                                        "): it");
    if (!logFile && systems) {
        logFile = Platform::openFile(fileName, "w+");
        error = errno;
    }
    if (!logFile) {
        // The program goes on without a log; whoever started it should know there is none.
        if (!openFailureSaid)
            std::fprintf(stderr, "%s: the log cannot be created (%s); going on without a log\n",
                         fileName, std::strerror(error));
        openFailureSaid = true;
        return -1;
    }
    writeFailed = false;
    started = true;
    writeLog("LOG MANAGER STARTED\n");
    if (!movedReason.empty())
        writeLog(10, "%s\n", movedReason.c_str());
    return 0;
}

// A working directory that cannot hold the log, or should not: the user's own state folder of
// the program instead, said once on standard error and in every log written there.
void LogManager::openInStateFolder(const std::string& why) {
    const std::string state = Platform::stateFolder(Platform::programName());
    if (state.empty())
        return;
    logFile = Platform::openFile(state + "/" + fileName, "w+");
    if (!logFile)
        return;
    std::error_code unknown;
    const std::string here = std::filesystem::current_path(unknown).u8string();
    movedReason = "the working directory " + here + " " + why + " is written in " + state;
    if (movedSaid)
        return;
    movedSaid = true;
    std::fprintf(stderr, "%s: %s\n", Platform::programName(), movedReason.c_str());
    std::fflush(stderr);
}

void LogManager::setFolder(const std::string& newFolder) {
    folder = newFolder;
}

void LogManager::shutDown() {
    started = false;
    if (!logFile)
        return;
    // The last buffered entries are written only now when flushing is off.
    if (std::fclose(logFile) != 0)
        noteWriteFailure(errno);
    logFile = nullptr;
}

void LogManager::noteWriteFailure(int error) {
    if (writeFailed)
        return;
    writeFailed = true;
    std::fprintf(stderr,
                 "%s: the log cannot be written (%s); it stops here and the program goes on\n",
                 fileName, std::strerror(error));
}

int LogManager::writeLog(const char* format, ...) {
    if (!logFile || !started)
        return -1;
    std::va_list arguments;
    va_start(arguments, format);
    const int written = writeEntry(format, arguments);
    va_end(arguments);
    return written;
}

void LogManager::writeLog(int level, const char* format, ...) {
    if (level < logLevel)
        return;
    if (!logFile || !started)
        return;
    std::va_list arguments;
    va_start(arguments, format);
    writeEntry(format, arguments);
    va_end(arguments);
}

void LogManager::setFlush(bool doFlush) {
    flush = doFlush;
}

void LogManager::writeError(const char* format, ...) {
    char line[1024];
    std::va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    std::fprintf(stderr, "%s: %s\n", Platform::programName(), line);
    std::fflush(stderr);
    writeLog(10, "%s\n", line);
}

int LogManager::writeEntry(const char* format, std::va_list arguments) {
    // A full disk cut the log once: a later entry that fitted would leave a hole in it unseen.
    if (writeFailed)
        return -1;
    const LocalTime now = Platform::localClock();
    std::snprintf(timeStamp, sizeof timeStamp, "%02d: %02d : %02d", now.hour, now.minute,
                  now.second);
    std::fputs(timeStamp, logFile);
    std::fputs("\n", logFile);
    std::fputs("Message: ", logFile);
    const int written = std::vfprintf(logFile, format, arguments);
    if (flush)
        std::fflush(logFile);
    if (std::ferror(logFile))
        noteWriteFailure(errno);
    return written < 0 ? 0 : written;
}

} // namespace tb
