// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// Where a program stands on Windows: its own folder (a shortcut may start it anywhere, often in
// Windows' own folder), the user's %LOCALAPPDATA%, and the message box that tells a user who
// sees no standard error, as after a double click on a program of the desktop.
#include "SystemCalls.h"
#include "WideText.h"

#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace tb::system {

namespace {

namespace fs = std::filesystem;

// Set by scripts and tests that run a program without anyone to click a box away.
constexpr const wchar_t* noMessageBoxVariable = L"THRIMBLE_NO_MESSAGE_BOX";

std::wstring programFile() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return L"";
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

// GetWindowsDirectoryW or GetSystemDirectoryW into a path; empty when it fails.
fs::path systemFolder(UINT(WINAPI* ask)(LPWSTR, UINT)) {
    std::wstring path(MAX_PATH, L'\0');
    const UINT length = ask(path.data(), static_cast<UINT>(path.size()));
    if (length == 0 || length >= path.size())
        return fs::path();
    path.resize(length);
    return fs::path(path);
}

} // namespace

std::string programFolder() {
    const std::wstring file = programFile();
    return file.empty() ? "" : narrow(fs::path(file).parent_path().wstring());
}

std::string userStateFolder() {
    const wchar_t* local = _wgetenv(L"LOCALAPPDATA");
    return local && *local ? narrow(local) : "";
}

// A shortcut without a folder to start in, and Explorer's drops, start a program in Windows'
// own folder: a game's log does not belong there even where it may be written.
bool workingFolderIsSystems() {
    std::error_code error;
    const fs::path here = fs::current_path(error);
    if (error)
        return false;
    for (const fs::path& system :
         {systemFolder(GetWindowsDirectoryW), systemFolder(GetSystemDirectoryW)}) {
        if (!system.empty() && fs::equivalent(here, system, error))
            return true;
    }
    return false;
}

// Someone sees standard error when it is a console, a pipe or a file; a program of the desktop
// started by a double click has none of these.
bool standardErrorSeen() {
    const HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
        return false;
    return GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

bool messageBoxesAllowed() {
    const wchar_t* quiet = _wgetenv(noMessageBoxVariable);
    return !quiet || !*quiet;
}

void showMessageBox(const std::string& title, const std::string& text, Platform::Notice kind) {
    const UINT icon = kind == Platform::Notice::Error     ? MB_ICONERROR
                      : kind == Platform::Notice::Warning ? MB_ICONWARNING
                                                          : MB_ICONINFORMATION;
    MessageBoxW(nullptr, wide(text).c_str(), wide(title).c_str(), MB_OK | icon);
}

} // namespace tb::system
