// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// Where a program stands on POSIX systems: its own folder, the user's state folder, and what
// a user sees of it. Standard error is always somewhere here, so no box is ever shown.
#include "SystemCalls.h"

#include <cstdlib>
#include <string>

#include <unistd.h>

namespace tb::system {

std::string programFolder() {
    std::string path(4096, '\0');
    // Linux's own link to the program's file; Emscripten has none and says so.
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= path.size())
        return "";
    path.resize(static_cast<std::size_t>(length));
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return "";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string userStateFolder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    // The XDG rule: a relative path there is to be ignored.
    if (state && state[0] == '/')
        return state;
    const char* home = std::getenv("HOME");
    if (!home || !*home)
        return "";
    return std::string(home) + "/.local/state";
}

bool workingFolderIsSystems() {
    return false;
}

bool standardErrorSeen() {
    return true;
}

bool messageBoxesAllowed() {
    return false;
}

void showMessageBox(const std::string&, const std::string&, Platform::Notice) {}

} // namespace tb::system
