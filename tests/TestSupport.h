// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// Small helpers shared by the tests: reading files back, counting log entries, and running
// outside commands, each under a time limit of its own.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// The shell helpers need a POSIX shell; the Windows build's tests run without them.
#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace testsupport {

// On Windows in text mode: the log is a text file there, with CR LF line ends.
inline std::string readFile(const std::string& path) {
#ifdef _WIN32
    std::ifstream file(path);
#else
    std::ifstream file(path, std::ios::binary);
#endif
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The log file that the engine writes into the working directory.
inline std::string readLog() {
    return readFile("Debugthrimble.log");
}

// Whether the 11 characters at `at` are a log entry's time stamp, "14: 43 : 41".
inline bool isLogStamp(const std::string& text, std::size_t at) {
    static const char shape[] = "00: 00 : 00";
    if (at + 11 > text.size())
        return false;
    for (std::size_t i = 0; i < 11; ++i) {
        const char c = text[at + i];
        if (shape[i] == '0' ? (c < '0' || c > '9') : c != shape[i])
            return false;
    }
    return true;
}

// The messages of the log's entries, in order, without their time stamps: each entry is a
// time-stamp line and "Message: " with its text, which may run over several lines.
inline std::vector<std::string> readLogMessages() {
    const std::string log = readLog();
    const std::string opening = "\nMessage: ";
    std::vector<std::size_t> stamps;
    for (std::size_t at = log.find(opening); at != std::string::npos;
         at = log.find(opening, at + 1)) {
        if (at >= 11 && isLogStamp(log, at - 11))
            stamps.push_back(at - 11);
    }
    std::vector<std::string> messages;
    for (std::size_t i = 0; i < stamps.size(); ++i) {
        const std::size_t from = stamps[i] + 11 + opening.size();
        const std::size_t to = i + 1 < stamps.size() ? stamps[i + 1] : log.size();
        messages.push_back(log.substr(from, to - from));
    }
    return messages;
}

inline int countOccurrences(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos;
         at = text.find(part, at + part.size()))
        ++count;
    return count;
}

inline void writeFile(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary);
    file << text;
}

#ifndef _WIN32
inline std::string shellQuoted(const std::string& text) {
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The command under `timeout`, which ends it and everything it started (TERM, then KILL two
// seconds later) once `seconds` have passed.
inline std::string withTimeLimit(const std::string& command, double seconds) {
    std::ostringstream limited;
    limited << "timeout -k 2 " << seconds << " sh -c " << shellQuoted(command);
    return limited.str();
}

// The command's exit status from a wait status; -1 when it did not exit. A command that ran
// out of time fails the test, naming the command, since a stuck tool is a fault to see.
inline int exitStatusOf(int status, const std::string& command, double seconds) {
    if (status == -1 || !WIFEXITED(status))
        return -1;
    const int code = WEXITSTATUS(status);
    if (code == 124 || code == 128 + 9)
        ADD_FAILURE() << "this command did not finish within " << seconds << " s: " << command;
    return code;
}

// Runs a shell command with a time limit; its exit status (-1 when it could not run).
inline int runWithin(const std::string& command, double seconds = 30) {
    return exitStatusOf(std::system(withTimeLimit(command, seconds).c_str()), command, seconds);
}

// Runs a shell command with a time limit and returns what it printed on standard output.
inline std::string outputWithin(const std::string& command, double seconds = 30,
                                int* exitStatus = nullptr) {
    std::string out;
    FILE* pipe = popen(withTimeLimit(command, seconds).c_str(), "r");
    if (!pipe)
        return out;
    std::array<char, 4096> buffer;
    for (std::size_t got; (got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
        out.append(buffer.data(), got);
    const int code = exitStatusOf(pclose(pipe), command, seconds);
    if (exitStatus)
        *exitStatus = code;
    return out;
}
#else
// Without a POSIX shell no command can run: a test that needs one finds it unavailable.
inline int runWithin(const std::string&, double = 30) {
    return -1;
}
#endif

// A game's recording with its header's checksum made to fit its records again, as the
// recording of a game that has changed since would fit: 64-bit FNV-1a of the records.
inline std::string resignedRecording(const std::string& recording) {
    const std::size_t body = recording.find("\n\n") + 2;
    std::uint64_t sum = 14695981039346656037ull;
    for (std::size_t i = body; i < recording.size(); ++i) {
        sum ^= static_cast<unsigned char>(recording[i]);
        sum *= 1099511628211ull;
    }
    const std::size_t at = recording.find("checksum ") + 9;
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016" PRIx64, sum);
    return recording.substr(0, at) + digits + recording.substr(at + 16);
}

} // namespace testsupport
