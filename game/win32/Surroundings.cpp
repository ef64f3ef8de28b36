// The game's surroundings on Windows: its data beside thrimble.exe, its log and lock in
// %LOCALAPPDATA%\Thrimble, and what it tells a user who started it by a double click or from
// cmd.exe. Paths are kept as std::filesystem's wide paths and passed on in UTF-8.
#include "Surroundings.h"

#include <thrimble/LogManager.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <windows.h>

namespace fs = std::filesystem;

namespace {

// Set by scripts and tests that run the program without anyone to click a message away.
constexpr const wchar_t* noMessageBoxVariable = L"THRIMBLE_NO_MESSAGE_BOX";

// Where settleSurroundings put the log, in UTF-8, and what it had to do instead.
std::string settledState;
std::string settledNote;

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

// A program of the desktop started from cmd.exe has no console of its own: it writes into its
// parent's, when there is one.
bool attachToParentConsole() {
    if (!AttachConsole(ATTACH_PARENT_PROCESS))
        return false;
    return std::freopen("CONOUT$", "w", stdout) && std::freopen("CONOUT$", "w", stderr);
}

void showBox(const std::string& text, UINT icon) {
    const std::wstring wide = fs::u8path(text).wstring();
    MessageBoxW(nullptr, wide.c_str(), L"Thrimble", MB_OK | icon);
}

} // namespace

// The data lies beside the program wherever it is started from; the log goes to the user's
// state folder, since the program's own folder may be one that only administrators can write.
bool settleSurroundings(std::string& problem) {
    problem.clear();
    const fs::path folder = programFolder();
    std::error_code error;
    if (folder.empty() || !fs::is_directory(folder / "Sprites", error)) {
        problem = "thrimble: no Sprites folder beside thrimble.exe in " + folder.u8string() +
                  ": unpack the whole zip and start thrimble.exe in the folder it makes";
        return false;
    }
    fs::current_path(folder, error);
    if (error) {
        problem = "thrimble: cannot enter " + folder.u8string() + ": " + error.message();
        return false;
    }
    const fs::path state = userStateFolder();
    // Without a state folder the log is written beside the data, as on other systems.
    if (!state.empty() && (fs::create_directories(state, error), fs::is_directory(state, error))) {
        tb::LogManager::getInstance().setFolder(state.u8string());
        settledState = state.u8string();
        return true;
    }
    settledNote = (state.empty() ? std::string("%LOCALAPPDATA%\\Thrimble") : state.u8string()) +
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
    return fs::current_path(error).u8string();
}

void reportFatal(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    std::fflush(stderr);
    if (messageBoxesAllowed() && !isSeen(STD_ERROR_HANDLE))
        showBox(message, MB_ICONERROR);
}

void tellUser(const std::string& text, bool isError) {
    const DWORD stream = isError ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE;
    if (isSeen(stream) || attachToParentConsole()) {
        std::FILE* to = isError ? stderr : stdout;
        std::fputs(text.c_str(), to);
        std::fflush(to);
        return;
    }
    if (messageBoxesAllowed())
        showBox(text, isError ? MB_ICONERROR : MB_ICONINFORMATION);
}

const char* usageOfSurroundings() {
    return "It finds Sprites\\, Fonts\\ and Audio\\ beside thrimble.exe, wherever it is started\n"
           "from, and writes its log Debugthrimble.log into %LOCALAPPDATA%\\Thrimble.\n"
           "A fault that stops it before a game is said on standard error and, when no one\n"
           "sees standard error (a double click), in a message box; THRIMBLE_NO_MESSAGE_BOX=1\n"
           "leaves the box out.\n";
}
