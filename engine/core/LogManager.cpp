#include <thrimble/LogManager.h>

#include <thrimble/Platform.h>

#include <cstdarg>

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
    logFile = std::fopen(fileName, "w+");
    flush = true;
    if (!logFile)
        return -1;
    started = true;
    writeLog("LOG MANAGER STARTED\n");
    return 0;
}

void LogManager::shutDown() {
    started = false;
    if (!logFile)
        return;
    std::fclose(logFile);
    logFile = nullptr;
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
    const LocalTime now = Platform::localClock();
    std::snprintf(timeStamp, sizeof timeStamp, "%02d: %02d : %02d", now.hour, now.minute,
                  now.second);
    std::fputs(timeStamp, logFile);
    std::fputs("\n", logFile);
    std::fputs("Message: ", logFile);
    const int written = std::vfprintf(logFile, format, arguments);
    if (flush)
        std::fflush(logFile);
    return written < 0 ? 0 : written;
}

} // namespace tb
