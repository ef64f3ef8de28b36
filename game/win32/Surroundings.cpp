// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// The game's surroundings on Windows: its data beside thrimble.exe, its log and lock in
// %LOCALAPPDATA%\Thrimble, and what it tells a user who started it by a double click or from
// cmd.exe. Paths are kept as std::filesystem's wide paths and passed on in UTF-8.
#include "Surroundings.h"

#include <thrimble/LogManager.h>
#include <thrimble/Platform.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

namespace fs = std::filesystem;

namespace {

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

// The letter game's own folder in %LOCALAPPDATA%, whose name the player's older logs carry.
constexpr const char* stateFolderName = "Thrimble";

// The state folder as the log names it when it cannot be made.
std::string placeOfState() {
    const wchar_t* local = _wgetenv(L"LOCALAPPDATA");
    if (!local || !*local)
        return std::string("%LOCALAPPDATA%\\") + stateFolderName;
    return narrowOf((fs::path(local) / stateFolderName).wstring());
}

// Someone sees a standard stream when it is a console, a pipe or a file; a program started by
// a double click has none of these.
bool isSeen(DWORD stream) {
    const HANDLE handle = GetStdHandle(stream);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
        return false;
    return GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

void showBox(const std::string& text, tb::Platform::Notice kind) {
    tb::Platform::showMessageBox("Thrimble", text, kind);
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

} // namespace

// The data lies beside the program wherever it is started from; the log goes to the user's
// state folder, since the program's own folder may be one that only administrators can write.
bool settleSurroundings(std::string& problem) {
    problem.clear();
    const fs::path folder = fs::u8path(tb::Platform::programFolder());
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
    // Without a state folder the log is written beside the data, as on other systems.
    const std::string state = tb::Platform::stateFolder(stateFolderName);
    if (!state.empty()) {
        tb::LogManager::getInstance().setFolder(state);
        settledState = state;
        return true;
    }
    settledNote = placeOfState() + " cannot be made; the log and the lock are beside the game";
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
    tb::Platform::tellUnseen("Thrimble", message, tb::Platform::Notice::Error);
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
    tb::Platform::tellUnseen("Thrimble", message, tb::Platform::Notice::Warning);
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
    showBox(text, isError ? tb::Platform::Notice::Error : tb::Platform::Notice::Information);
}

const char* usageOfSurroundings() {
    return "It finds Sprites\\, Fonts\\ and Audio\\ beside thrimble.exe, wherever it is started\n"
           "from, and writes its log Debugthrimble.log into %LOCALAPPDATA%\\Thrimble.\n"
           "A fault that stops it before a game is said on standard error and, when no one\n"
           "sees standard error (a double click), in a message box;\n"
           "THRIMBLE_NO_MESSAGE_BOX=1 leaves the box out.\n";
}
