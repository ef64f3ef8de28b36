// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// Files on POSIX systems: the single-copy lock, the log's stream and standard error. Paths are
// the system's bytes, UTF-8 as the program keeps them.
#include "SystemCalls.h"

#include <cstdlib>
#include <filesystem>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tb::system {

Platform::Lock lockFile(const std::string& path, FileHandle& held) {
    // Not inherited: a program this one starts is no copy of it.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return Platform::Lock::Unavailable;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return Platform::Lock::HeldByAnother;
    }
    held = fd;
    return Platform::Lock::Held;
}

bool replaceContents(FileHandle file, const std::string& text) {
    const int fd = static_cast<int>(file);
    return ftruncate(fd, 0) == 0 &&
           pwrite(fd, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size());
}

std::string readStart(const std::string& path, std::size_t most) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "";
    std::string text(most, '\0');
    const ssize_t got = read(fd, text.data(), most);
    close(fd);
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return text;
}

std::FILE* openFile(const std::string& path, const char* mode) {
    return std::fopen(path.c_str(), mode);
}

// ALSA and OpenAL Soft write to standard error directly whenever a device fails to open;
// nothing the user could act on.
int silenceStandardError() {
    const int saved = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    if (saved < 0 || null < 0) {
        if (null >= 0)
            close(null);
        if (saved >= 0)
            close(saved);
        return -1;
    }
    std::fflush(stderr);
    dup2(null, STDERR_FILENO);
    close(null);
    return saved;
}

void restoreStandardError(int saved) {
    if (saved < 0)
        return;
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
}

std::string userDataFolder() {
    const char* data = std::getenv("XDG_DATA_HOME");
    // The XDG rule: a relative path there is to be ignored.
    if (data && data[0] == '/')
        return data;
    const char* home = std::getenv("HOME");
    if (!home || !*home)
        return "";
    return std::string(home) + "/.local/share";
}

bool makeFolders(const std::string& path) {
    std::error_code failed;
    std::filesystem::create_directories(std::filesystem::u8path(path), failed);
    return std::filesystem::is_directory(std::filesystem::u8path(path), failed);
}

// A browser's page is POSIX to emscripten, but keeps its files only where web/ says.
#ifndef __EMSCRIPTEN__
std::string storageProblem(const std::string&) {
    return "";
}
#endif

} // namespace tb::system
