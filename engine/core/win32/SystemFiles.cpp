// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// Files on Windows through the wide calls, so that a user name or folder outside the ANSI code
// page works: the single-copy lock, the log's stream and standard error.
#include "SystemCalls.h"
#include "WideText.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>

namespace tb::system {

namespace {

HANDLE handleOf(FileHandle file) {
    return reinterpret_cast<HANDLE>(file);
}

} // namespace

Platform::Lock lockFile(const std::string& path, FileHandle& held) {
    // Not inherited (no security attributes): a program this one starts is no copy of it.
    const HANDLE file = CreateFileW(wide(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return Platform::Lock::Unavailable;
    // A byte far past the note is what is locked, so that a later copy still reads the note.
    OVERLAPPED beyondNote{};
    beyondNote.OffsetHigh = 1;
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                    &beyondNote)) {
        CloseHandle(file);
        return Platform::Lock::HeldByAnother;
    }
    held = reinterpret_cast<FileHandle>(file);
    return Platform::Lock::Held;
}

bool replaceContents(FileHandle file, const std::string& text) {
    DWORD written = 0;
    return SetFilePointer(handleOf(file), 0, nullptr, FILE_BEGIN) == 0 &&
           SetEndOfFile(handleOf(file)) &&
           WriteFile(handleOf(file), text.data(), static_cast<DWORD>(text.size()), &written,
                     nullptr) &&
           written == text.size();
}

std::string readStart(const std::string& path, std::size_t most) {
    const HANDLE file =
        CreateFileW(wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return "";
    std::string text(most, '\0');
    DWORD got = 0;
    if (!ReadFile(file, text.data(), static_cast<DWORD>(most), &got, nullptr))
        got = 0;
    CloseHandle(file);
    text.resize(got);
    return text;
}

std::FILE* openFile(const std::string& path, const char* mode) {
    return _wfopen(wide(path).c_str(), wide(mode).c_str());
}

// The audio libraries write to standard error directly when a device fails to open, with
// nothing the user could act on.
int silenceStandardError() {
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

void restoreStandardError(int saved) {
    if (saved < 0)
        return;
    std::fflush(stderr);
    _dup2(saved, _fileno(stderr));
    _close(saved);
}

std::string userDataFolder() {
    const wchar_t* roaming = _wgetenv(L"APPDATA");
    return roaming && *roaming ? narrow(roaming) : "";
}

bool makeFolders(const std::string& path) {
    std::error_code failed;
    const std::filesystem::path folder(wide(path));
    std::filesystem::create_directories(folder, failed);
    return std::filesystem::is_directory(folder, failed);
}

std::string storageProblem(const std::string&) {
    return "";
}

} // namespace tb::system
