#include "Surroundings.h"

#include <thrimble/LogManager.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <windows.h>

namespace fs = std::filesystem;

namespace {

// Set by scripts and tests that run the program without anyone to click a message away.
constexpr const char* noMessageBoxVariable = "THRIMBLE_NO_MESSAGE_BOX";

// Where settleSurroundings put the log.
std::string settledState;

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

// Someone sees standard error when it is a console, a pipe or a file; a program started by a
// double click has none of these.
bool standardErrorIsSeen() {
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if (error == nullptr || error == INVALID_HANDLE_VALUE)
        return false;
    return GetFileType(error) != FILE_TYPE_UNKNOWN;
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
    }
    return true;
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
    const char* quiet = std::getenv(noMessageBoxVariable);
    if ((quiet && *quiet) || standardErrorIsSeen())
        return;
    const std::wstring text = fs::u8path(message).wstring();
    MessageBoxW(nullptr, text.c_str(), L"Thrimble", MB_OK | MB_ICONERROR);
}

const char* usageOfSurroundings() {
    return "It finds Sprites\\, Fonts\\ and Audio\\ beside thrimble.exe, wherever it is started\n"
           "from, and writes its log Debugthrimble.log into %LOCALAPPDATA%\\Thrimble.\n"
           "A fault that stops it before a game is said on standard error and, when no one\n"
           "sees standard error (a double click), in a message box; THRIMBLE_NO_MESSAGE_BOX=1\n"
           "leaves the box out.\n";
}
