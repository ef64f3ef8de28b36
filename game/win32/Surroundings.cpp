// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// The game's surroundings on Windows: its data beside thrimble.exe, its log and lock in
// %LOCALAPPDATA%\Thrimble, and what it tells a user who started it by a double click or from
// cmd.exe. Paths are kept as std::filesystem's wide paths and passed on in UTF-8.
#include "Surroundings.h"

#include <thrimble/LogManager.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

namespace fs = std::filesystem;

namespace {

// Set by scripts and tests that run the program without anyone to click a message away.
constexpr const wchar_t* noMessageBoxVariable = L"THRIMBLE_NO_MESSAGE_BOX";

// Where settleSurroundings put the log, in UTF-8, and what it had to do instead.
std::string settledState;
std::string settledNote;

// UTF-8 to UTF-16 for the wide calls and back; an invalid sequence becomes U+FFFD rather than
// an exception (as std::filesystem's conversions throw).
std::wstring wideOf(const std::string& text) {
    if (text.empty())
        return {};
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
    return wide;
}

std::string narrowOf(const std::wstring& wide) {
    if (wide.empty())
        return {};
    const int size = static_cast<int>(wide.size());
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, text.data(), length, nullptr, nullptr);
    return text;
}

fs::path programFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return fs::path();
        if (length < path.size()) {
            path.resize(length);
            return fs::path(path).parent_path();
        }
        path.resize(path.size() * 2);
    }
}

// %LOCALAPPDATA%\Thrimble, where Windows programs keep a user's own state.
fs::path userStateFolder() {
    const wchar_t* local = _wgetenv(L"LOCALAPPDATA");
    if (!local || !*local)
        return fs::path();
    return fs::path(local) / L"Thrimble";
}

// Someone sees a standard stream when it is a console, a pipe or a file; a program started by
// a double click has none of these.
bool isSeen(DWORD stream) {
    const HANDLE handle = GetStdHandle(stream);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
        return false;
    return GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

bool messageBoxesAllowed() {
    const wchar_t* quiet = _wgetenv(noMessageBoxVariable);
    return !quiet || !*quiet;
}

// A program of the desktop started from cmd.exe has no standard handles: it writes into its
// parent's console, when there is one, through the console's own wide call.
bool writeToParentConsole(const std::string& text) {
    // Denied when a console is attached already, as Wine attaches its own to every program.
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && GetLastError() != ERROR_ACCESS_DENIED)
        return false;
    const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
    if (console == INVALID_HANDLE_VALUE)
        return false;
    const std::wstring wide = wideOf(text);
    DWORD written = 0;
    const bool wrote =
        WriteConsoleW(console, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr) &&
        written == wide.size();
    CloseHandle(console);
    return wrote;
}

void showBox(const std::string& text, UINT icon) {
    MessageBoxW(nullptr, wideOf(text).c_str(), L"Thrimble", MB_OK | icon);
}

} // namespace

// The data lies beside the program wherever it is started from; the log goes to the user's
// state folder, since the program's own folder may be one that only administrators can write.
bool settleSurroundings(std::string& problem) {
    problem.clear();
    const fs::path folder = programFolder();
    std::error_code error;
    if (folder.empty() || !fs::is_directory(folder / "Sprites", error)) {
        problem = "thrimble: no Sprites folder beside thrimble.exe in " +
                  narrowOf(folder.wstring()) +
                  ": unpack the whole zip and start thrimble.exe in the folder it makes";
        return false;
    }
    fs::current_path(folder, error);
    if (error) {
        problem = "thrimble: cannot enter " + narrowOf(folder.wstring()) + ": " + error.message();
        return false;
    }
    const fs::path state = userStateFolder();
    // Without a state folder the log is written beside the data, as on other systems.
    if (!state.empty() && (fs::create_directories(state, error), fs::is_directory(state, error))) {
        tb::LogManager::getInstance().setFolder(narrowOf(state.wstring()));
        settledState = narrowOf(state.wstring());
        return true;
    }
    settledNote =
        (state.empty() ? std::string("%LOCALAPPDATA%\\Thrimble") : narrowOf(state.wstring())) +
        " cannot be made; the log and the lock are beside the game";
    return true;
}

const std::string& noteOfSurroundings() {
    return settledNote;
}

std::string stateFolder() {
    if (!settledState.empty())
        return settledState;
    std::error_code error;
    return narrowOf(fs::current_path(error).wstring());
}

void reportFatal(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    std::fflush(stderr);
    if (messageBoxesAllowed() && !isSeen(STD_ERROR_HANDLE))
        showBox(message, MB_ICONERROR);
}

// From the wide command line: what main was handed is in the ANSI code page.
std::vector<std::string> commandLineArguments(int, const char* const*) {
    std::vector<std::string> arguments;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide)
        return arguments;
    for (int i = 1; i < count; ++i)
        arguments.push_back(narrowOf(wide[i]));
    LocalFree(wide);
    return arguments;
}

void warnUnseen(const std::string& message) {
    if (messageBoxesAllowed() && !isSeen(STD_ERROR_HANDLE))
        showBox(message, MB_ICONWARNING);
}

void tellUser(const std::string& text, bool isError) {
    if (isSeen(isError ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE)) {
        std::FILE* to = isError ? stderr : stdout;
        std::fputs(text.c_str(), to);
        std::fflush(to);
        return;
    }
    if (writeToParentConsole(text))
        return;
    if (messageBoxesAllowed())
        showBox(text, isError ? MB_ICONERROR : MB_ICONINFORMATION);
}

const char* usageOfSurroundings() {
    return "It finds Sprites\\, Fonts\\ and Audio\\ beside thrimble.exe, wherever it is started\n"
           "from, and writes its log Debugthrimble.log into %LOCALAPPDATA%\\Thrimble.\n"
           "A fault that stops it before a game is said on standard error and, when no one\n"
           "sees standard error (a double click), in a message box;\n"
           "THRIMBLE_NO_MESSAGE_BOX=1 leaves the box out.\n";
}
