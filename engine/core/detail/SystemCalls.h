// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// The operating system's side of the platform layer: each system's calls behind one set of
// names, in posix/ and win32/, so that Platform.cpp holds only what every system shares.
// Nothing here owns state but the handles it returns; paths are UTF-8 on every system.
#pragma once

#include <thrimble/Platform.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace tb::system {

// A file descriptor or a Windows handle; `noFile` when none is open.
using FileHandle = std::intptr_t;
constexpr FileHandle noFile = -1;

WallTime wallClock();
LocalTime localClock();
long long steadyMilliseconds();
void sleep(int milliseconds);
// The system timer's resolution; a no-op where timers are always that fine.
void beginTimerPeriod(int milliseconds);
void endTimerPeriod(int milliseconds);

// Calls `onStop` (which must be safe in a signal handler) when the user or the system asks the
// program to end: Ctrl+C, a kill, a closed terminal or console, a log-off.
void installStopHandlers(void (*onStop)());
void ignoreClosedOutput();

void setEnvironment(const char* name, const char* value, bool replace);

// The file at `path` made if need be and locked for this process alone: `Held` with its
// handle, `HeldByAnother`, or `Unavailable` when it cannot be made. The lock is not handed to
// programs this one starts.
Platform::Lock lockFile(const std::string& path, FileHandle& held);
// Empties the locked file and writes `text` from its start.
bool replaceContents(FileHandle file, const std::string& text);
// Up to `most` bytes from the start of the file; empty when it cannot be read.
std::string readStart(const std::string& path, std::size_t most);

std::FILE* openFile(const std::string& path, const char* mode);

// Where the user's programs keep their data (XDG_DATA_HOME, ~/.local/share, %APPDATA%); empty
// when the system does not say.
std::string userDataFolder();
// Makes the folder and those above it; true when it is there afterwards.
bool makeFolders(const std::string& path);
// Why files saved under `folder` would not outlive this run: where a system keeps only some of
// its files (a browser's page keeps its save folders in IndexedDB, web/SystemStorage.cpp), or
// refused to keep them. Empty where files last.
std::string storageProblem(const std::string& folder);

const char* programName();

// The folder of the running program's file; empty when the system does not say.
std::string programFolder();
// Where the user's programs keep what is neither data nor a save, such as logs
// (XDG_STATE_HOME, ~/.local/state, %LOCALAPPDATA%); empty when the system does not say.
std::string userStateFolder();
// Whether the working directory is one of the system's own (Windows' folder or its System32).
bool workingFolderIsSystems();
bool standardErrorSeen();
// Whether THRIMBLE_NO_MESSAGE_BOX leaves the boxes out; false where there are none.
bool messageBoxesAllowed();
// A box with the text that waits for the user's OK; nothing where there are no boxes.
void showMessageBox(const std::string& title, const std::string& text, Platform::Notice kind);

// A function of the loaded OpenAL library by name; null when there is none.
void* openAlFunction(const char* name);

bool addressSpaceLeft(unsigned long long bytes);

// Points standard error at the null device; the saved stream to give back, or -1.
int silenceStandardError();
void restoreStandardError(int saved);

} // namespace tb::system
