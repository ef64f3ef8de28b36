// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// The engine's one door to the operating system's clocks and sleep.
// Everything else reads time and sleeps through here, so tests can hand in chosen readings.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

namespace tb {

// A reading of the wall clock in Coordinated Universal Time.
struct WallTime {
    int day = 1; // day of the month, 1 to 31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

// A reading of the local time of day, as the log stamps its entries.
struct LocalTime {
    int hour = 0;
    int minute = 0;
    int second = 0;
};

class Platform {
public:
    // The UTC wall clock with its day of the month, down to the millisecond.
    static WallTime wallClock();

    // The local time of day.
    static LocalTime localClock();

    // Milliseconds on a clock that never goes back, from an arbitrary start: for deadlines.
    static long long steadyMilliseconds();

    // Sleeps for a whole number of milliseconds; zero or less returns at once.
    static void sleepMilliseconds(int milliseconds);

    // Asks for, and gives back, a timer resolution of the given milliseconds.
    // Linux timers are already that fine, so only the balance of requests is kept.
    static void requestTimerResolution(int milliseconds);
    static void releaseTimerResolution(int milliseconds);
    static int timerResolutionRequests();

    // Asks the game loop to end after the pass in progress (from a signal handler) when the
    // program is interrupted, terminated or loses its terminal.
    static void installStopSignals();
    // Lets the program go on when its standard output is a pipe that nobody reads any more, or
    // a file it writes reaches the size limit of `ulimit -f`: the write fails instead.
    static void ignoreClosedOutput();
    static bool stopRequested();
    static void clearStopRequest();

    // Sets an environment variable; the default only when the user has not set it already.
    static void setEnvironment(const char* name, const char* value);
    static void setDefaultEnvironment(const char* name, const char* value);

    // One copy of a program at a time: an exclusive lock on a file, held until the process
    // ends. `Unavailable` when the file cannot be made (a read-only directory): the caller
    // then goes on unguarded rather than not at all.
    enum class Lock { Held, HeldByAnother, Unavailable };
    static Lock holdSingleCopyLock(const std::string& path);
    // A line the holder of the lock leaves in its file for a later copy (where its window is),
    // and the line a later copy finds there; empty when none was left.
    static void leaveSingleCopyNote(const std::string& note);
    static std::string singleCopyNote(const std::string& path);

    // Opens a file as std::fopen does, by a UTF-8 path on every system (Windows' own fopen
    // reads the path in the ANSI code page, where most user names outside English do not fit).
    static std::FILE* openFile(const std::string& path, const char* mode);

    // The name the program was started by, without its folder, for the lines it writes to
    // standard error.
    static const char* programName();

    // The folder that holds the running program's file, in UTF-8; empty when the system does
    // not say (a browser).
    static std::string programFolder();
    // Where a data file named relative to the working directory stands: `path` itself when it
    // is there (or absolute, or found nowhere else), otherwise the same path beside the program,
    // so that a game started from a shortcut or another folder still finds its sprites, sounds
    // and font. The engine's loaders ask this of every file they open.
    static std::string findData(const std::string& path);
    // The folder for a program's own state that is no save, such as its log: XDG_STATE_HOME/NAME
    // or ~/.local/state/NAME on Linux, the folder NAME in %LOCALAPPDATA% on Windows, made if it is
    // not there; empty when it cannot be. Nothing is said: the caller says what it does instead.
    static std::string stateFolder(const std::string& name);
    // Whether the working directory is one of the system's own (Windows' folder, where a
    // shortcut without a folder to start in puts a program), where no log belongs.
    static bool workingFolderIsSystems();

    // What a message box says: its icon.
    enum class Notice { Information, Warning, Error };
    // Whether someone sees standard error: a console, a pipe or a file. On Windows a program of
    // the desktop started by a double click has none; elsewhere it is always so.
    static bool standardErrorSeen();
    // Shows the text in a box titled `title` that waits for the user's OK, on Windows, unless
    // THRIMBLE_NO_MESSAGE_BOX is set to anything but nothing (scripts and tests with nobody to
    // click). Elsewhere nothing.
    static void showMessageBox(const std::string& title, const std::string& text, Notice kind);
    // The same box only when nobody sees standard error, where the text has been said already:
    // how a fault reaches a player who started the game by a double click.
    static void tellUnseen(const std::string& title, const std::string& text, Notice kind);

    // Whether the default sound device opens. The audio library gives no sign of its own:
    // without a device it reports every failed call, and a music stream spins a core. Whatever
    // the audio libraries say on standard error while trying is dropped.
    static bool soundDeviceOpens();

    // Whether the process could still map that many bytes of address space (a limit such as
    // `ulimit -v` says no); nothing stays mapped.
    static bool addressSpaceLeft(unsigned long long bytes);

    // Runs `action` with the standard error stream pointed at nothing.
    static void withQuietStandardError(const std::function<void()>& action);

    // The folder where a game keeps what it saves (best scores, settings) for this user:
    // XDG_DATA_HOME/GAME or ~/.local/share/GAME on Linux, the folder GAME in %APPDATA% on Windows,
    // made if it is not there. In a browser, a folder of the page's file system that the browser
    // keeps in IndexedDB for the page's site: loaded before main, written back each time a file
    // in it is closed (and when the page is hidden). Empty, said once in the log, when it cannot
    // be made or the browser refuses its storage: the game plays on without saving; a refusal
    // later, at a write, is said once too. `game` is the folder's name, as the game names itself.
    static std::string saveFolder(const std::string& game);

    // Test hooks: replace a source; an empty function restores the system's.
    static void setWallClockSource(std::function<WallTime()> source);
    static void setLocalClockSource(std::function<LocalTime()> source);
    static void setSleeper(std::function<void(int)> sleeper);
};

} // namespace tb
