// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// The process on Windows: the console's control events, the environment, the program's name,
// its address space and the OpenAL32.dll loaded into it.
#include "SystemCalls.h"
#include "WideText.h"

#include <cstdlib>

#include <windows.h>

namespace tb::system {

namespace {

void (*stopAction)() = nullptr;

// Runs on a thread of the system's own. Ctrl+C and Ctrl+Break only ask; for a closed console,
// a log-off or a shut-down the system ends the process as soon as this returns, so it waits
// instead: the game loop ends after its pass, and the program's own exit ends this thread.
BOOL WINAPI onConsoleControl(DWORD event) {
    if (stopAction)
        stopAction();
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
        Sleep(10000);
    return TRUE;
}

} // namespace

void installStopHandlers(void (*onStop)()) {
    stopAction = onStop;
    SetConsoleCtrlHandler(onConsoleControl, TRUE);
}

void ignoreClosedOutput() {
    // Windows raises no signal for a pipe nobody reads: the write fails, and the writers let
    // it pass.
}

void setEnvironment(const char* name, const char* value, bool replace) {
    const std::wstring wideName = wide(name);
    const wchar_t* set = _wgetenv(wideName.c_str());
    if (!replace && set && *set)
        return;
    _wputenv_s(wideName.c_str(), wide(value).c_str());
}

const char* programName() {
    // Without the folder and the ".exe", as a user types it.
    static const std::string name = [] {
        std::wstring path(MAX_PATH, L'\0');
        DWORD length = 0;
        while ((length = GetModuleFileNameW(nullptr, path.data(),
                                            static_cast<DWORD>(path.size()))) == path.size())
            path.resize(path.size() * 2);
        path.resize(length);
        const std::size_t slash = path.find_last_of(L"\\/");
        if (slash != std::wstring::npos)
            path.erase(0, slash + 1);
        const std::size_t dot = path.rfind(L'.');
        if (dot != std::wstring::npos)
            path.erase(dot);
        return path.empty() ? std::string("thrimble") : narrow(path);
    }();
    return name.c_str();
}

void* openAlFunction(const char* name) {
    const HMODULE openAl = GetModuleHandleW(L"OpenAL32.dll");
    if (!openAl)
        return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(openAl, name));
}

bool addressSpaceLeft(unsigned long long bytes) {
    // Reserved only: it costs no memory, only room in the address space.
    void* room = VirtualAlloc(nullptr, static_cast<SIZE_T>(bytes), MEM_RESERVE, PAGE_NOACCESS);
    if (!room)
        return false;
    VirtualFree(room, 0, MEM_RELEASE);
    return true;
}

} // namespace tb::system
