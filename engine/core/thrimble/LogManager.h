// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// Keeps the program's log file, emptied at every start, and writes time-stamped entries to it.
// The single instance owns the open file; every part of the program writes through it.
#pragma once

#include <thrimble/Manager.h>

#include <cstdarg>
#include <cstdio>
#include <string>

namespace tb {

class LogManager : public Manager {
public:
    static LogManager& getInstance();
    ~LogManager() override;

    // Opens (and empties) the log file; -1 when it cannot be opened. A log that cannot be
    // opened, or later written (a full disk), is said once on standard error. Without a folder
    // of setFolder, a working directory that refuses the log, or is the system's own (Windows'
    // folder, where a shortcut may start a game), puts it in Platform::stateFolder of the
    // program's name instead, said once on standard error and in the log.
    int startUp() override;
    void shutDown() override;

    // Writes one entry whenever the log is open; -1 when nothing was written.
    int writeLog(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Writes one entry when the level reaches the threshold; a lower level costs one comparison.
    void writeLog(int level, const char* format, ...) __attribute__((format(printf, 3, 4)));

    void setFlush(bool doFlush);

    // Says a failure the user must hear of: one line on standard error after the program's name,
    // and the same line in the log at level 10. The format ends without a line feed.
    void writeError(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // The threshold of levelled writes: 1 keeps the trace lines (0 and below) out of the file;
    // lower it to read them while debugging.
    void setLogLevel(int level) { logLevel = level; }

    const char* getFileName() const { return fileName; }

    // Puts the log file in `folder` rather than the working directory, from the next startUp;
    // for a program whose working directory holds its data where it may not write.
    void setFolder(const std::string& folder);
    int getLogLevel() const { return logLevel; }

private:
    LogManager();
    int writeEntry(const char* format, std::va_list arguments);
    void noteWriteFailure(int error);
    void openInStateFolder(const std::string& why);

    const char* fileName = "Debugthrimble.log";
    std::string folder;
    bool flush = false;
    std::FILE* logFile = nullptr;
    int logLevel = 1;
    char timeStamp[30] = {};
    bool openFailureSaid = false;
    bool writeFailed = false;
    // Why the log is not in the working directory; empty when it is.
    std::string movedReason;
    bool movedSaid = false;
};

} // namespace tb
