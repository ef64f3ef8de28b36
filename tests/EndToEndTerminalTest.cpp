// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// The real letter game in a real terminal (tmux on a socket of its own), played as a user plays
// it: the start screen's text and colours, a game started and steered, the letters flying, a
// terminal made too small and large again, and every way out leaving the terminal as it was.
// Cellar and the guide's steps run there too, and a program whose handler fails.
#include "EndToEnd.h"
#include "TestSupport.h"
#include "TmuxTerminal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <set>
#include <thread>

namespace {

namespace fs = std::filesystem;
using terminaltest::cellAt;
using terminaltest::TmuxTerminal;
using terminaltest::withoutSize;

// The letters stand one blank apart and the words three, so even offsets hold the letters and the
// middle blank of each word gap: 0, 2 and 4 are "the", 6 is a blank, 8 is the "l". The colour test
// steps by two for that reason. Elsewhere, finding this text is how a test knows that the start
// screen shows, and not finding it that a game has begun.
const std::string title = "t h e   l e t t e r   h u n t";

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Blank lines are kept, so an index into the result is a row of the screen: "a\n\nb" gives "a", ""
// and "b". A newline at the very end adds no empty row, and empty text gives no rows.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> all;
    std::size_t start = 0;
    while (start < text.size()) {
        // Without a further newline, find gives npos, which min turns into the end of the text.
        // The last line is then still taken, and start moves past the end and stops the loop.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        all.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return all;
}

// Where the player's middle row "< B >" (or another letter) stands: row and column, or -1.
std::pair<int, int> playerAt(const std::string& screen) {
    const std::vector<std::string> rows = lines(screen);
    // The search begins at row 1 because a match also needs the row above, where the player's top
    // edge "+-" must begin in the same column. That keeps a stray "< " from passing for the
    // player.
    for (std::size_t row = 1; row < rows.size(); ++row) {
        // With '<' at column 10, the letter is at 12 and '>' at 14. The length is tested before
        // that last character is read, since a row may end sooner.
        const std::size_t at = rows[row].find("< ");
        if (at != std::string::npos && at + 4 < rows[row].size() && rows[row][at + 4] == '>' &&
            rows[row - 1].compare(at, 2, "+-") == 0)
            return {static_cast<int>(row), static_cast<int>(at)};
    }
    return {-1, -1};
}

// The cells where something other than the player and the counters stands: the letters.
std::set<std::pair<int, int>> letterCells(const std::string& screen) {
    // When there is no player, this is -1, -1. The excluded block then spans rows -2 to 0, which
    // the loop does not visit, so nothing is left out by mistake.
    const auto player = playerAt(screen);
    const std::vector<std::string> rows = lines(screen);
    std::set<std::pair<int, int>> cells;
    // The rows scanned are 1 to 35. Row 0 is skipped, and anything from row 36 on lies below the
    // 36 rows that the game asks of a terminal.
    for (int row = 1; row < static_cast<int>(rows.size()) && row < 36; ++row)
        for (int column = 0; column < static_cast<int>(rows[row].size()); ++column) {
            // The player is a block of three rows by five columns around its middle row. Found at
            // row 20, column 50, it covers rows 19 to 21 and columns 50 to 54.
            const bool inPlayer = row >= player.first - 1 && row <= player.first + 1 &&
                                  column >= player.second && column < player.second + 5;
            if (rows[row][column] != ' ' && !inPlayer)
                cells.insert({row, column});
        }
    return cells;
}

// The ground the terminal tests share: a run folder for the test, the log the game leaves in it,
// and the checks that most of them begin and end with. Tests that run a program elsewhere, such as
// the guide's steps or the installed command, make their folders inside dir and read those logs
// themselves, because log() looks in dir alone.
class EndToEndTerminalTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The running test's own name goes into the copy's, so that tests do not share a folder
        // and its log.
        dir = e2e::freshRunCopy(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    // The file is read afresh at each call. To see the lines of the shut-down, call it after the
    // program has ended.
    std::string log() const { return testsupport::readFile((dir / "Debugthrimble.log").string()); }
    // Call this once waitForExit has returned, since it compares the terminal's settings from
    // before the program with those after it. The ASSERT leaves only this helper, not the calling
    // test. It is there because two empty readings would compare equal and prove nothing.
    void expectPutBack(const TmuxTerminal& terminal) const {
        ASSERT_FALSE(terminal.sttyBefore().empty());
        // The size is the terminal's own, which a test may have changed meanwhile.
        EXPECT_EQ(withoutSize(terminal.sttyAfter()), withoutSize(terminal.sttyBefore()));
        // Back on the main screen, with the cursor shown, line wrap on and mouse reporting off. A
        // program that leaves any of these changed would spoil the shell the user returns to.
        EXPECT_EQ(terminal.modes(), "alternate 0 cursor 1 wrap 1 mouse 0 sgr 0");
    }
    // It reports the result instead of asserting, so that the caller can stop its own test and
    // print the screen it got.
    bool waitForStartScreen(const TmuxTerminal& terminal) const {
        return terminal.waitForScreen([](const std::string& s) { return contains(s, title); }, 20);
    }
    fs::path dir;
};

TEST_F(EndToEndTerminalTest, TheStartScreenStandsInItsColoursAndEscapeEndsWithStatusZero) {
    // The command line switch and the environment variable must lead to the same backend, so both
    // go through the same checks. The second text of each pair only names the case in a failure.
    const std::pair<const char*, const char*> ways[] = {
        {"./thrimble --terminal", "--terminal"},
        {"THRIMBLE_BACKEND=terminal ./thrimble", "THRIMBLE_BACKEND"}};
    for (const auto& [command, name] : ways) {
        SCOPED_TRACE(name);
        TmuxTerminal terminal(command, dir.string());
        ASSERT_TRUE(waitForStartScreen(terminal)) << terminal.screen();
        const std::vector<std::string> rows = lines(terminal.screen());
        // Text and cells are fetched one after the other. A row found in the first serves as an
        // index into the second because the title stays in its place.
        const terminaltest::Screen cells = terminal.cells();
        int titleRow = -1;
        for (std::size_t row = 0; row < rows.size(); ++row)
            if (contains(rows[row], title))
                titleRow = static_cast<int>(row);
        // The row is used as an index from here on, so a title that was not found must end the
        // test first.
        ASSERT_GE(titleRow, 0);
        const int titleColumn = static_cast<int>(rows[titleRow].find(title));
        // The start screen is yellow, bold, on black; "THRIMBLE" above in '#'.
        for (int k = 0; k < static_cast<int>(title.size()); k += 2) {
            const auto cell = cellAt(cells, titleRow, titleColumn + k);
            EXPECT_EQ(cell.character, title[k]);
            EXPECT_EQ(cell.color, 33);
            EXPECT_EQ(cell.background, 40);
            EXPECT_TRUE(cell.bold);
        }
        EXPECT_TRUE(contains(rows[titleRow - 6], "##########  ##      ##  ########")) << name;
        terminal.keys({"Escape"});
        // Waiting for the exit comes before the checks on the terminal and the log, because both
        // are finished only as the program closes.
        EXPECT_EQ(terminal.waitForExit(10), 0);
        expectPutBack(terminal);
        EXPECT_TRUE(contains(log(), "Terminal backend closed, the terminal put back\n")) << log();
    }
}

TEST_F(EndToEndTerminalTest, SpaceStartsAGameKeysMoveThePlayerAndLettersFly) {
    TmuxTerminal terminal("./thrimble --terminal", dir.string());
    ASSERT_TRUE(waitForStartScreen(terminal)) << terminal.screen();
    terminal.keys({"Space"});
    ASSERT_TRUE(terminal.waitForScreen(
        [](const std::string& s) {
            // The three conditions together mean that the game has replaced the start screen: the
            // title is gone, the player is drawn and the counters are there. One alone could hold
            // for a picture that is still changing.
            return !contains(s, title) && playerAt(s).first >= 0 && contains(s, "Lives:");
        },
        10))
        << terminal.screen();
    // A letter appears and moves.
    std::set<std::pair<int, int>> before;
    // The predicate stores what it saw, so after the wait "before" holds the letters of the very
    // screen that passed, not of a later one.
    EXPECT_TRUE(terminal.waitForScreen(
        [&](const std::string& s) {
            before = letterCells(s);
            return !before.empty();
        },
        10))
        << terminal.screen();
    EXPECT_TRUE(terminal.waitForScreen(
        [&](const std::string& s) {
            const auto now = letterCells(s);
            // A screen without letters differs from "before" as well, so it is ruled out: a letter
            // that merely vanished does not count as one that flies.
            return !now.empty() && now != before;
        },
        10))
        << terminal.screen();
    // D held as a terminal sends it: a press and its repeats.
    const auto start = playerAt(terminal.screen());
    // Fifteen presses 40 ms apart come to about 0.6 seconds of a held key.
    for (int k = 0; k < 15; ++k) {
        terminal.keys({"d"});
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    // More than five columns is further than the player is wide. A screen without the player gives
    // column -1 and cannot pass.
    EXPECT_TRUE(terminal.waitForScreen(
        [&](const std::string& s) { return playerAt(s).second > start.second + 5; }, 5))
        << "from column " << start.second << "\n"
        << terminal.screen();
    const auto right = playerAt(terminal.screen());
    for (int k = 0; k < 15; ++k) {
        terminal.keys({"w"});
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    EXPECT_TRUE(terminal.waitForScreen(
        [&](const std::string& s) {
            const auto now = playerAt(s);
            // Up means a smaller row, so the -1 of a missing player would look like a great leap
            // upwards; hence the test for 0 first. From row 20, the player has to reach row 17 or
            // higher.
            return now.first >= 0 && now.first < right.first - 2;
        },
        5))
        << terminal.screen();
    // Escape let go of (its release comes once no repeat followed) ends the game; Escape on
    // the start screen ends the program.
    terminal.keys({"Escape"});
    ASSERT_TRUE(waitForStartScreen(terminal)) << terminal.screen();
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    terminal.keys({"Escape"});
    EXPECT_EQ(terminal.waitForExit(10), 0);
    expectPutBack(terminal);
}

TEST_F(EndToEndTerminalTest, ATerminalTooSmallPausesTheGameWithANoticeUntilItIsLargeAgain) {
    TmuxTerminal terminal("./thrimble --terminal", dir.string());
    ASSERT_TRUE(waitForStartScreen(terminal)) << terminal.screen();
    terminal.keys({"Space"});
    ASSERT_TRUE(
        terminal.waitForScreen([](const std::string& s) { return contains(s, "Lives:"); }, 10));
    // Too small in both directions, against the 120 by 36 that the game needs.
    terminal.resize(80, 24);
    EXPECT_TRUE(terminal.waitForScreen(
        [](const std::string& s) {
            // rfind with position 0 asks whether the text starts with the notice, so it has to
            // stand in the top left corner. The counters must be gone too: the notice replaces the
            // picture and is not written over it.
            return s.rfind("The game needs a terminal of 120 by 36 characters;", 0) == 0 &&
                   contains(s, "this one is 80 by 24.") && !contains(s, "Lives:");
        },
        5))
        << terminal.screen();
    // Paused: the letters do not move on, so nothing changes when it comes back.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    terminal.resize(120, 37);
    std::string back;
    EXPECT_TRUE(terminal.waitForScreen(
        [&](const std::string& s) {
            back = s;
            return contains(s, "Lives:") && playerAt(s).first >= 0 &&
                   !contains(s, "The game needs");
        },
        5))
        << terminal.screen();
    // The log is read while the game still runs, so these lines must reach the file when they are
    // logged, not at exit.
    EXPECT_TRUE(contains(log(), "The terminal is 80 by 24, smaller than the game's 120 by 36: "
                                "paused\n"))
        << log();
    EXPECT_TRUE(contains(log(), "The terminal is 120 by 37 again: the game goes on\n"));
    const int pid = terminal.programPid();
    // kill treats 0 and negative numbers as groups of processes, the test's own among them, so a
    // pid that was not found must not get that far.
    ASSERT_GT(pid, 0);
    kill(pid, SIGTERM);
    EXPECT_EQ(terminal.waitForExit(10), 0);
    expectPutBack(terminal);
}

TEST_F(EndToEndTerminalTest, InterruptTerminateAndHangUpEndItCleanly) {
    // The signals arrive in the middle of a game, not on the start screen. Status 0 shows that the
    // program caught the signal and left by its normal way out; a process killed by the signal
    // would not report it.
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(number);
        TmuxTerminal terminal("./thrimble --terminal", dir.string());
        ASSERT_TRUE(waitForStartScreen(terminal)) << terminal.screen();
        terminal.keys({"Space"});
        ASSERT_TRUE(
            terminal.waitForScreen([](const std::string& s) { return contains(s, "Lives:"); }, 10));
        const int pid = terminal.programPid();
        ASSERT_GT(pid, 0);
        kill(pid, number);
        EXPECT_EQ(terminal.waitForExit(10), 0);
        expectPutBack(terminal);
        EXPECT_TRUE(contains(log(), "Terminal backend closed, the terminal put back\n"));
    }
}

TEST_F(EndToEndTerminalTest, AHandlersExceptionOrAFailedAllocationPutsTheTerminalBack) {
    // Each pair is the key that sets off a fault in the probe and the words the probe must end
    // with.
    const std::pair<const char*, const char*> faults[] = {
        {"t", "TerminalFaultProbe: an event handler threw \"the fault probe threw on purpose\""},
        {"m", "TerminalFaultProbe: out of memory"}};
    for (const auto& [key, said] : faults) {
        SCOPED_TRACE(key);
        TmuxTerminal terminal("THRIMBLE_BACKEND=terminal " +
                                  testsupport::shellQuoted(THRIMBLE_TERMINAL_FAULT_PROBE),
                              dir.string());
        // The key is sent only once the probe's picture is up, so the fault strikes while the
        // backend holds the terminal.
        ASSERT_TRUE(terminal.waitForScreen(
            [](const std::string& s) { return contains(s, "fault probe"); }, 10))
            << terminal.screen();
        terminal.keys({key});
        // Both faults must end in an orderly exit with status 1. A crash would give another status
        // and could leave the terminal in the program's modes.
        EXPECT_EQ(terminal.waitForExit(10), 1);
        expectPutBack(terminal);
        // Said once the terminal was put back, on its own screen.
        EXPECT_TRUE(contains(terminal.screen(), said)) << terminal.screen();
    }
}

TEST_F(EndToEndTerminalTest, CellarPlaysInATerminal) {
    const fs::path cellar = dir / "cellar-run";
    // Cellar runs in a copy inside the test's folder, so what it writes stays out of the built run
    // folder.
    fs::copy(THRIMBLE_CELLAR_RUN_DIR, cellar, fs::copy_options::recursive);
    TmuxTerminal terminal("THRIMBLE_BACKEND=terminal ./cellar", cellar.string());
    // Gives the row and column of the '/' in the topmost "/H\", or -1, -1. Both returns build a
    // pair of ints because a lambda without a stated return type needs them to agree.
    const auto heroAt = [](const std::string& s) {
        const std::vector<std::string> rows = lines(s);
        for (std::size_t row = 0; row < rows.size(); ++row)
            if (rows[row].find("/H\\") != std::string::npos)
                return std::make_pair(static_cast<int>(row),
                                      static_cast<int>(rows[row].find("/H\\")));
        return std::make_pair(-1, -1);
    };
    ASSERT_TRUE(terminal.waitForScreen(
        [&](const std::string& s) { return contains(s, "Gems 0") && heroAt(s).first >= 0; }, 20))
        << terminal.screen();
    const auto start = heroAt(terminal.screen());
    // The hero steps a cell a press; each tap here is a press of its own.
    for (int k = 0; k < 3; ++k) {
        terminal.keys({"Down"});
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
    }
    // One row gained over the three taps is enough. A missing hero gives -1, which is not below
    // the start.
    EXPECT_TRUE(terminal.waitForScreen(
        [&](const std::string& s) { return heroAt(s).first > start.first; }, 5))
        << terminal.screen();
    terminal.keys({"Escape"});
    EXPECT_EQ(terminal.waitForExit(10), 0);
    expectPutBack(terminal);
}

TEST_F(EndToEndTerminalTest, EveryStepOfTheGuidePlaysInATerminal) {
    // The folder the guide has its reader make.
    const fs::path hunt = dir / "hunt";
    fs::create_directories(hunt / "Fonts");
    fs::create_directories(hunt / "sounds");
    fs::copy_file(THRIMBLE_FONT_SOURCE, hunt / "Fonts/tb-AnonymousPro.ttf");
    fs::copy(fs::path(THRIMBLE_SOURCE_DIR) / "docs/guide/sprites", hunt / "sprites",
             fs::copy_options::recursive);
    fs::copy_file(fs::path(THRIMBLE_SOURCE_DIR) / "data/Audio/Sounds/collectLetter.mp3",
                  hunt / "sounds/star.mp3");
    fs::copy_file(fs::path(THRIMBLE_SOURCE_DIR) / "data/Audio/Music/brindlewick.mp3",
                  hunt / "sounds/music.mp3");
    std::vector<std::string> steps;
    const std::string all = THRIMBLE_GUIDE_STEPS;
    // The steps come as one text with '|' between the paths, split as lines() splits at newlines:
    // "a|b" gives "a" and "b".
    for (std::size_t start = 0; start < all.size();) {
        const std::size_t end = std::min(all.find('|', start), all.size());
        steps.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    // An empty or shortened list would let the loop below pass with little or nothing tried.
    ASSERT_GE(steps.size(), 11u);
    for (const std::string& step : steps) {
        const std::string name = fs::path(step).filename().string();
        SCOPED_TRACE(name);
        // The steps share one folder. A log left by the step before would already hold the start
        // message that the wait below looks for, and Escape could then be sent too early.
        fs::remove(hunt / "Debugthrimble.log");
        TmuxTerminal terminal("THRIMBLE_BACKEND=terminal " + testsupport::shellQuoted(step),
                              hunt.string());
        // The steps draw different pictures, so the wait ignores the screen's text. It asks
        // instead whether the program has switched to the alternate screen and logged that it
        // started.
        ASSERT_TRUE(terminal.waitForScreen(
            [&](const std::string&) {
                return terminal.modes().rfind("alternate 1", 0) == 0 &&
                       contains(testsupport::readFile((hunt / "Debugthrimble.log").string()),
                                "Message: Game Manager started successfully\n");
            },
            20));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // The first step has no object to hear Escape: Ctrl+C ends it, as the guide says.
        terminal.keys({name == "guide-step01" ? "C-c" : "Escape"});
        EXPECT_EQ(terminal.waitForExit(10), 0) << terminal.screen();
        expectPutBack(terminal);
        const std::string stepLog = testsupport::readFile((hunt / "Debugthrimble.log").string());
        EXPECT_TRUE(contains(stepLog, "Terminal backend closed, the terminal put back\n"))
            << stepLog;
    }
}

TEST_F(EndToEndTerminalTest, TheInstalledCommandPlaysInATerminal) {
    const fs::path prefix = dir / "prefix";
    const fs::path home = dir / "home";
    fs::create_directories(home);
    // Installs just the game component, under a prefix inside the test's folder, so nothing
    // outside it is touched. The check on the result stops the test before it tries to run a
    // command that is not there.
    ASSERT_EQ(testsupport::runWithin(testsupport::shellQuoted(THRIMBLE_CMAKE) + " --install " +
                                         testsupport::shellQuoted(THRIMBLE_BINARY_DIR) +
                                         " --component game --prefix " +
                                         testsupport::shellQuoted(prefix.string()) + " >/dev/null",
                                     120),
              0);
    const std::string command = testsupport::shellQuoted((prefix / "games/thrimble").string());
    // The short switch, the named backend and the environment variable. The last begins with an
    // assignment, which still works behind HOME and XDG_STATE_HOME because a shell takes several
    // assignments before a command.
    for (const std::string& how : {command + " --terminal", command + " --backend terminal",
                                   "THRIMBLE_BACKEND=terminal " + command}) {
        SCOPED_TRACE(how);
        // Started elsewhere: the command finds its data and writes its log in its state folder.
        TmuxTerminal terminal("HOME=" + testsupport::shellQuoted(home.string()) +
                                  " XDG_STATE_HOME= " + how,
                              dir.string());
        ASSERT_TRUE(waitForStartScreen(terminal)) << terminal.screen();
        terminal.keys({"Escape"});
        EXPECT_EQ(terminal.waitForExit(10), 0);
        expectPutBack(terminal);
        const std::string stateLog =
            testsupport::readFile((home / ".local/state/thrimble/Debugthrimble.log").string());
        EXPECT_TRUE(contains(stateLog, "Terminal backend closed, the terminal put back\n"))
            << stateLog;
    }
}

TEST_F(EndToEndTerminalTest, WhatIsNoTerminalToPlayInIsSaidOnceWithStatusOne) {
    // In the first case standard output goes to a file; in the second it is a terminal, but its
    // TERM rules it out. Both send standard error to err.txt, which the shell empties at each
    // start, so a case sees its own words alone.
    const std::pair<const char*, const char*> cases[] = {
        {"./thrimble --terminal > out.txt 2> err.txt",
         "thrimble: the terminal backend could not open: standard output is not a terminal"},
        {"TERM=dumb ./thrimble --terminal 2> err.txt",
         "thrimble: the terminal backend could not open: TERM is dumb: this terminal cannot "
         "place the cursor or show colours\n"},
    };
    for (const auto& [command, said] : cases) {
        SCOPED_TRACE(command);
        TmuxTerminal terminal(command, dir.string());
        EXPECT_EQ(terminal.waitForExit(20), 1);
        const std::string err = testsupport::readFile((dir / "err.txt").string());
        const std::size_t at = err.find(said);
        EXPECT_NE(at, std::string::npos) << err;
        // Looks for a second copy after the first. If there was no first, at + 1 wraps round to 0
        // and the search finds nothing again, so only the check above fails.
        EXPECT_EQ(err.find(said, at + 1), std::string::npos) << "said once: " << err;
        expectPutBack(terminal);
        // The log has the same sentence without the program's name, so the comparison starts ten
        // characters in, after "thrimble: ".
        EXPECT_TRUE(contains(log(), said + std::string("thrimble: ").size())) << log();
    }
}

TEST_F(EndToEndTerminalTest, WithoutASoundDeviceItPlaysQuietlyAndSaysSoOnceAfterwards) {
    // A driver list that names no real driver: no device, as over SSH.
    TmuxTerminal terminal("ALSOFT_DRIVERS=none-here ./thrimble --terminal", dir.string());
    ASSERT_TRUE(waitForStartScreen(terminal)) << terminal.screen();
    const std::string said = "thrimble: no sound device could be opened; playing without sound";
    EXPECT_FALSE(contains(terminal.screen(), said)) << "said over the picture";
    terminal.keys({"Space"});
    ASSERT_TRUE(
        terminal.waitForScreen([](const std::string& s) { return contains(s, "Lives:"); }, 10));
    // These keys set off effects during a game, so a complaint about the missing device would show
    // on the picture here if it were not held back.
    terminal.keys({"Left", "Right"});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(contains(terminal.screen(), said)) << "said over the picture";
    const int pid = terminal.programPid();
    ASSERT_GT(pid, 0);
    kill(pid, SIGTERM);
    EXPECT_EQ(terminal.waitForExit(10), 0);
    // Read after the exit, when the terminal is back on its main screen and the held message has
    // been written there.
    const std::string after = terminal.screen();
    const std::size_t at = after.find(said);
    EXPECT_NE(at, std::string::npos) << after;
    EXPECT_EQ(after.find(said, at + 1), std::string::npos) << "said once:\n" << after;
    expectPutBack(terminal);
}

TEST_F(EndToEndTerminalTest, ATerminalThatGoesAwayEndsTheGameThroughItsShutDown) {
    TmuxTerminal terminal("./thrimble --terminal", dir.string());
    ASSERT_TRUE(waitForStartScreen(terminal)) << terminal.screen();
    terminal.keys({"Space"});
    ASSERT_TRUE(
        terminal.waitForScreen([](const std::string& s) { return contains(s, "Lives:"); }, 10));
    // The pid is fetched while the terminal is still there to ask. Once the server has ended, it
    // is the one handle left on the game, so this test watches the process and not an exit status.
    const int pid = terminal.programPid();
    ASSERT_GT(pid, 0);
    terminal.endServer();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Signal 0 delivers nothing and only tells whether the process exists. The loop asks every 50
    // ms, for ten seconds at most.
    while (kill(pid, 0) == 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_NE(kill(pid, 0), 0) << "still running after its terminal went away";
    // The whole shut-down ran: the log ends with the log manager's own last lines.
    const std::string text = log();
    EXPECT_TRUE(contains(text, "Terminal backend closed, the terminal put back\n")) << text;
}

} // namespace
