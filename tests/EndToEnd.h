// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// Drives the real thrimble program as a user would: an X server of its own, the program started
// from a copy of its run directory, keys through xdotool, screenshots, its output, log and memory.
// Each object owns the process it started and ends it when it goes.
#pragma once

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Rect.hpp>
#include <gtest/gtest.h>

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace e2e {

namespace fs = std::filesystem;

// Runs a shell command; its exit status (-1 when it could not run). A command still running
// after `seconds` is ended and fails the test, named.
int shell(const std::string& command, double seconds = 30);
// Runs a shell command and returns what it printed on standard output; limited as `shell`.
std::string shellOutput(const std::string& command, double seconds = 30);

// An Xvfb of its own on a display it picks itself (-displayfd), so that it never meets another
// X server, without access control so that a program run as another user may connect too.
// Sets DISPLAY in this process while it lives; fails the test, saying why, when none started.
class XServer {
public:
    explicit XServer(const std::string& screen = "1920x1200x24");
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool running() const { return pid > 0 && !name.empty(); }
    // Ends the server now, as a desktop session that goes away does.
    void end();
    const std::string& display() const { return name; }

private:
    pid_t pid = -1;
    std::string name;
    std::string previousDisplay;
    bool hadDisplay = false;
};

// A fresh copy of the run directory (the program, its data and its font) under the working
// directory, so that a test may remove files from it.
fs::path freshRunCopy(const std::string& name);

struct Line {
    std::string text; // with its line end
    double at;        // seconds since the program started
};

struct GameOptions {
    fs::path workDir;
    std::vector<std::string> prefix; // put before the program: valgrind, setpriv, ...
    std::vector<std::pair<std::string, std::string>> setEnv;
    std::vector<std::string> unsetEnv;
    fs::path program;                   // default: workDir/thrimble
    std::vector<std::string> arguments = {}; // after the program
};

// The program running with its standard output on a pipe read line by line as it comes, and
// its standard error in a file beside it.
class Game {
public:
    explicit Game(GameOptions options);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    pid_t pid() const { return child; }
    double secondsSinceStart() const;
    const fs::path& workDir() const { return options.workDir; }

    std::vector<Line> lines() const;
    std::size_t lineCount() const;
    // Waits until at least `count` lines have come; false when time ran out first.
    bool waitForLines(std::size_t count, double seconds) const;

    // The wait status once the program has ended within the time; nothing when it still runs.
    std::optional<int> waitForExit(double seconds);
    bool running();
    void signal(int number) const;

    std::string standardError() const;
    std::string log() const;
    fs::path logPath() const { return options.workDir / "Debugthrimble.log"; }

private:
    void readOutput(int fd);

    GameOptions options;
    pid_t child = -1;
    std::optional<int> status;
    std::chrono::steady_clock::time_point started;
    std::thread reader;
    mutable std::mutex mutex;
    mutable std::condition_variable arrived;
    std::vector<Line> received;
    bool closed = false;
};

// The game's window: found by its title, moved wholly onto the screen and focused, so that
// keys typed through XTEST reach it as a user's do.
class Window {
public:
    // Waits for the window; an empty id when none came in time.
    static Window find(double seconds);
    bool found() const { return !id.empty(); }
    const std::string& getId() const { return id; }

    bool placeAndFocus() const;
    // What the X server shows in the window, read over this process's own connection without
    // grabbing the server; empty when it cannot be read. A server that does not answer within
    // `captureSeconds` fails the test, or with `stuck` tells it what went unanswered.
    sf::Image capture(std::string* stuck = nullptr) const;
    // Polls screenshots until one satisfies the test; false when time ran out.
    bool waitFor(const std::function<bool(const sf::Image&)>& test, double seconds,
                 sf::Image* last = nullptr) const;

private:
    static constexpr double captureSeconds = 10;
    std::string id;
};

// Keys typed to the focused window; each returns when xdotool has sent it.
bool keyPress(const std::string& key); // press and release
bool keyDown(const std::string& key);
bool keyUp(const std::string& key);

// Pixel classes of the eight colours as drawn with smoothing.
enum class Hue { Yellow, Green, Red, White };
bool isHue(sf::Color pixel, Hue hue);
int countHue(const sf::Image& image, sf::IntRect region, Hue hue);
// The mean position of the pixels of a hue in the region; nothing when there are none.
std::optional<sf::Vector2f> centreOfHue(const sf::Image& image, sf::IntRect region, Hue hue);

// What the screen shows, judged as a user would.
bool showsStartScreen(const sf::Image& image);

// Finds the program's window, places and focuses it, and waits for the start screen in it.
::testing::AssertionResult openOnStartScreen(Window& window);
// The same for the program `game` runs: when it ends before its window appears, the failure says
// how it ended and what it said on standard error (a sanitizer's report, say).
::testing::AssertionResult openOnStartScreen(Window& window, Game& game);
bool showsCounters(const sf::Image& image);

// How many start screens the program has made so far, by the line each one's altitude writes
// to the log; and a wait until it has made `count`, false when time ran out first. For waiting
// on a start screen that cannot be seen (no font) or before a key it must receive.
int startScreensMade(const Game& game);
bool waitForStartScreens(const Game& game, int count, double seconds);

// A cell's pixel rectangle: cells are 12 by 32 pixels.
sf::IntRect cells(int column, int row, int columns, int rows);

// The log's messages in order, each entry's text after "Message: " with its line end;
// `wellFormed` is false when some entry does not have the time-stamp line and message line.
std::vector<std::string> logMessages(const std::string& log, bool* wellFormed = nullptr);

// The engine's start-up messages, in the order every run logs them.
const std::vector<std::string>& startUpMessages();
// The first start-up message that the messages lack in that order; empty when none is missing.
std::string missingStartUpMessage(const std::vector<std::string>& messages);

// Letters in play at each game's end, read from the log: when a game ends, the player's death
// event marks every object and the new start screen's death event is refused for each of them,
// so the ids refused exactly once just before a later start screen's altitude line are the
// objects that were still in play: the letters, three counters and the player. A letter already
// queued for deletion in that frame (with its replacement made) is refused twice.
std::vector<int> lettersAtGameEnds(const std::vector<std::string>& messages);

// The resident memory of a process in KiB; -1 when it cannot be read.
long residentKiB(pid_t pid);

// A process's user plus system CPU time in seconds; -1 when it cannot be read.
double cpuSeconds(pid_t pid);

} // namespace e2e
