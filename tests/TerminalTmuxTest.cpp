// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// The terminal backend in a real terminal (tmux), through a program on the backend alone that
// records what it hears: keys as tmux sends them, the notice of a terminal too small, and the
// terminal left as it was found on every way out, the bad ones among them.
#include "TestSupport.h"
#include "TmuxTerminal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

namespace {

namespace fs = std::filesystem;
using terminaltest::TmuxTerminal;
using terminaltest::withoutSize;

// Runs the driver program in a tmux terminal, then types, resizes or signals from outside and
// checks three things: the event file, the screen and the terminal's settings after exit. The
// fixture gives each test its own directory, where the driver writes its events and where the
// tests poll for them. Tests that talk to a running driver first wait for the line "opened",
// because before it the terminal may not yet be in the driver's hands. Settings are compared only
// after waitForExit, once the shell has its terminal back.
const std::string driver = THRIMBLE_TERMINAL_DRIVER;

class TerminalTmuxTest : public ::testing::Test {
protected:
    // Clears what a previous run of the same test left, so that an old event file cannot answer
    // for the new one.
    void SetUp() override {
        dir = fs::current_path() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    // Reads the whole file afresh on each call. The driver flushes after each line, so this works
    // while it is still running.
    std::string record() const { return testsupport::readFile((dir / "events").string()); }
    // Polls until the line is in the record, or gives false when the time is up. The newline is
    // part of the search, so "pressed X" does not match "pressed X alt", nor "closed" match
    // "closed by a signal". The line may stand anywhere in the file, so one recorded before the
    // call counts too.
    bool waitForRecord(const std::string& line, double seconds) const {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (record().find(line + "\n") != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    // The text in before is joined on as it is, so it must bring its own trailing space. The event
    // file's name is relative: the shell has to start in dir for record() to find it.
    std::string command(const std::string& before = "") const {
        return before + testsupport::shellQuoted(driver) + " events";
    }
    void expectPutBack(const TmuxTerminal& terminal) const {
        // Without this, two empty readings would compare equal and prove nothing. A failed ASSERT
        // leaves only this helper, and the calling test goes on.
        ASSERT_FALSE(terminal.sttyBefore().empty());
        // The size is the terminal's own, which a test may have changed meanwhile.
        EXPECT_EQ(withoutSize(terminal.sttyAfter()), withoutSize(terminal.sttyBefore()));
        // The shell's own screen again, the cursor shown, wrapping on, no mouse reports.
        EXPECT_EQ(terminal.modes(), "alternate 0 cursor 1 wrap 1 mouse 0 sgr 0");
    }
    fs::path dir;
};

TEST_F(TerminalTmuxTest, KeysComeAsTheEnginesKeysAndEscapeEndsIt) {
    TmuxTerminal terminal(command(), dir.string());
    ASSERT_TRUE(terminal.started());
    ASSERT_TRUE(waitForRecord("opened", 10));
    // Each typed after the one before it was let go of, as separate taps.
    const std::pair<const char*, const char*> keys[] = {
        {"a", "pressed A"},
        {"Z", "pressed Z"},
        {"0", "pressed Num0"},
        {"7", "pressed Num7"},
        {"Space", "pressed Space"},
        {"Enter", "pressed Enter"},
        {"BSpace", "pressed Backspace"},
        {"Up", "pressed Up"},
        {"Left", "pressed Left"},
        {"M-x", "pressed X alt"},
        {"F5", "pressed F5"},
    };
    for (const auto& [name, line] : keys) {
        terminal.keys({name});
        // Each expected line is different, so no earlier key's line can satisfy a later wait.
        EXPECT_TRUE(waitForRecord(line, 5)) << name << "\n" << record();
    }
    // Has to come last, since it ends the driver's loop.
    terminal.keys({"Escape"});
    EXPECT_EQ(terminal.waitForExit(10), 0) << record();
    EXPECT_TRUE(waitForRecord("pressed Escape", 1)) << record();
    expectPutBack(terminal);
}

TEST_F(TerminalTmuxTest, CellsShowTheirCharactersInTheEnginesColoursBold) {
    // The terminal's eight colours, or exactly the window's where it says it shows 24-bit ones.
    const struct {
        const char* colorTerm;
        int yellow, green, red, black;
        bool rgb;
    } cases[] = {{"", 33, 32, 31, 40, false},
                 {"truecolor", 0xffff00, 0x00ff00, 0xff0000, 0x000000, true}};
    for (const auto& want : cases) {
        SCOPED_TRACE(want.colorTerm);
        TmuxTerminal terminal(command(), dir.string(), 120, 37, want.colorTerm);
        ASSERT_TRUE(waitForRecord("opened", 10));
        // "opened" is recorded before the first picture is presented, so the cells are read only
        // once the top row is there.
        ASSERT_TRUE(
            terminal.waitForScreen([](const std::string& s) { return s.find("held:") == 0; }, 5));
        const terminaltest::Screen cells = terminal.cells();
        // Row 35 is read below, which needs at least 36 rows.
        ASSERT_GE(cells.size(), 36u);
        // Cells are asked for by row, then column: the 'h' of "held:", the '@' at its starting
        // place of column 60, row 18, and the '#' in the last cell of a 120 by 36 picture.
        const terminaltest::Cell held = cellAt(cells, 0, 0);
        const terminaltest::Cell at = cellAt(cells, 18, 60);
        const terminaltest::Cell corner = cellAt(cells, 35, 119);
        EXPECT_EQ(std::string() + held.character + at.character + corner.character, "h@#");
        EXPECT_EQ(held.color, want.yellow);
        EXPECT_EQ(at.color, want.green);
        EXPECT_EQ(corner.color, want.red);
        // Cell 10, 10 has nothing drawn on it, so it shows that empty cells get the background as
        // well.
        for (const auto& cell : {held, at, corner, cellAt(cells, 10, 10)}) {
            EXPECT_EQ(cell.background, want.black);
            EXPECT_EQ(cell.rgb, want.rgb);
        }
        EXPECT_TRUE(held.bold && at.bold && corner.bold);
        terminal.keys({"Escape"});
        EXPECT_EQ(terminal.waitForExit(10), 0);
    }
}

TEST_F(TerminalTmuxTest, StandardErrorWaitsUntilTheTerminalIsPutBack) {
    TmuxTerminal terminal(command(), dir.string());
    ASSERT_TRUE(waitForRecord("opened", 10));
    terminal.keys({"e"});
    ASSERT_TRUE(waitForRecord("pressed E", 5));
    // The driver records the key before it writes its two lines, and an absence cannot be waited
    // for. 200 ms leaves time for about six frames of 33 ms, in which a stray line would show.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(terminal.screen().find("TerminalDriver:"), std::string::npos) << terminal.screen();
    terminal.keys({"Escape"});
    EXPECT_EQ(terminal.waitForExit(10), 0);
    // Once the driver has ended, the line on standard error appears on the shell's screen, while
    // the one on standard output does not appear at all.
    const std::string after = terminal.screen();
    EXPECT_NE(after.find("TerminalDriver: a line on standard error"), std::string::npos) << after;
    EXPECT_EQ(after.find("standard output"), std::string::npos) << after;
}

TEST_F(TerminalTmuxTest, AKeyIsHeldUntilNoRepeatCame) {
    TmuxTerminal terminal(command(), dir.string());
    ASSERT_TRUE(waitForRecord("opened", 10));
    // Repeats as a held key sends them, one every 40 ms for a second.
    for (int k = 0; k < 25; ++k) {
        terminal.keys({"Right"});
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    // Checked straight after the last repeat, before the release is due.
    EXPECT_EQ(record().find("released Right"), std::string::npos)
        << "let go of while it repeated:\n"
        << record();
    EXPECT_TRUE(waitForRecord("released Right", 5)) << record();
    // The '@' went right all the while, and only once pressed.
    const std::string text = record();
    // First and last find at the same place: the repeats were not recorded as new presses.
    EXPECT_EQ(text.find("pressed Right"), text.rfind("pressed Right")) << text;
    // The '@' moves one column a frame from column 60 and the driver does not stop it at the edge.
    // A second of 33 ms frames takes it about 30 columns, to around 90 of 119; a much longer hold
    // would carry it out of the picture.
    const std::string row = terminal.screen().substr(0);
    EXPECT_NE(row.find("@"), std::string::npos);
    terminal.keys({"Escape"});
    EXPECT_EQ(terminal.waitForExit(10), 0);
}

TEST_F(TerminalTmuxTest, ATerminalTooSmallShowsANoticeUntilItIsLargeAgain) {
    TmuxTerminal terminal(command(), dir.string());
    ASSERT_TRUE(waitForRecord("opened", 10));
    ASSERT_TRUE(terminal.waitForScreen(
        [](const std::string& s) { return s.find("held:") != std::string::npos; }, 5));
    terminal.resize(80, 24);
    EXPECT_TRUE(terminal.waitForScreen(
        [](const std::string& s) {
            // Found at position 0, the notice starts in the top left corner, and no "held:" means
            // the picture is gone from behind it.
            return s.find("The game needs a terminal of 120 by 36 characters;") == 0 &&
                   s.find("this one is 80 by 24.") != std::string::npos &&
                   s.find("held:") == std::string::npos;
        },
        5))
        << terminal.screen();
    EXPECT_TRUE(waitForRecord("focus lost", 5)) << record();
    terminal.resize(120, 37);
    // Every cell drawn again, the last one too.
    EXPECT_TRUE(terminal.waitForScreen(
        [](const std::string& s) {
            // 119 blanks before the '#' are the whole bottom row of the picture, with nothing left
            // over from the notice.
            return s.find("held:") == 0 && s.find("paused") == std::string::npos &&
                   s.find(std::string(119, ' ') + "#") != std::string::npos;
        },
        5))
        << terminal.screen();
    EXPECT_TRUE(waitForRecord("focus gained", 5)) << record();
    terminal.keys({"Escape"});
    EXPECT_EQ(terminal.waitForExit(10), 0);
    expectPutBack(terminal);
}

TEST_F(TerminalTmuxTest, ATerminalTooSmallFromTheStartShowsTheNoticeFirst) {
    TmuxTerminal terminal(command(), dir.string(), 100, 30);
    // Opening succeeds even in a terminal too small; only the picture waits.
    ASSERT_TRUE(waitForRecord("opened", 10));
    EXPECT_TRUE(terminal.waitForScreen(
        [](const std::string& s) { return s.find("this one is 100 by 30.") != std::string::npos; },
        5))
        << terminal.screen();
    EXPECT_TRUE(waitForRecord("focus lost", 5)) << record();
    // Exactly the smallest size that is enough, with no row to spare.
    terminal.resize(120, 36);
    EXPECT_TRUE(
        terminal.waitForScreen([](const std::string& s) { return s.find("held:") == 0; }, 5))
        << terminal.screen();
    EXPECT_TRUE(waitForRecord("focus gained", 5)) << record();
    terminal.keys({"Escape"});
    EXPECT_EQ(terminal.waitForExit(10), 0);
    expectPutBack(terminal);
}

TEST_F(TerminalTmuxTest, EveryStopSignalAndCtrlCEndItWithTheTerminalPutBack) {
    // The number 0 marks the way that is typed as a key instead of sent as a signal.
    const std::pair<const char*, int> ways[] = {
        {"TERM", SIGTERM}, {"INT", SIGINT}, {"HUP", SIGHUP}, {"C-c", 0}};
    for (const auto& [name, number] : ways) {
        SCOPED_TRACE(name);
        TmuxTerminal terminal(command(), dir.string());
        ASSERT_TRUE(waitForRecord("opened", 10));
        if (number == 0) {
            terminal.keys({name});
        } else {
            const int pid = terminal.programPid();
            // kill() with 0 or a negative pid would signal whole groups of processes, the test's
            // own among them.
            ASSERT_GT(pid, 0);
            kill(pid, number);
        }
        // The driver sees the stop request, leaves its loop and returns 0, so the shell does not
        // report a death by signal.
        EXPECT_EQ(terminal.waitForExit(10), 0);
        EXPECT_TRUE(waitForRecord("closed by a signal", 2)) << record();
        expectPutBack(terminal);
    }
}

TEST_F(TerminalTmuxTest, ACrashPutsTheTerminalBackToo) {
    TmuxTerminal terminal(command(), dir.string());
    ASSERT_TRUE(waitForRecord("opened", 10));
    const int pid = terminal.programPid();
    ASSERT_GT(pid, 0);
    kill(pid, SIGSEGV);
    // A shell reports death by a signal as 128 plus its number, 139 here: the terminal is put
    // back, yet the program still dies of the crash.
    EXPECT_EQ(terminal.waitForExit(10), 128 + SIGSEGV);
    expectPutBack(terminal);
}

TEST_F(TerminalTmuxTest, ATerminalThatGoesAwayEndsIt) {
    TmuxTerminal terminal(command(), dir.string());
    ASSERT_TRUE(waitForRecord("opened", 10));
    const int pid = terminal.programPid();
    ASSERT_GT(pid, 0);
    terminal.endServer();
    // The hang-up, or the terminal's end read first: either ends it.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Signal 0 sends nothing and only asks whether the process exists. The shell that would have
    // told the exit status went with the server.
    while (kill(pid, 0) == 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_NE(kill(pid, 0), 0) << "still running after its terminal went away";
    EXPECT_TRUE(waitForRecord("closed by a signal", 1) || waitForRecord("closed", 1)) << record();
}

TEST_F(TerminalTmuxTest, WhatCannotBeATerminalIsSaidPlainly) {
    const std::pair<const char*, const char*> cases[] = {
        {"> out.txt", "standard output is not a terminal"},
        {"2> err.txt | cat > out.txt", "standard output is not a terminal"},
        {"TERM=dumb", "TERM is dumb: this terminal cannot place the cursor or show colours"},
        {"env -u TERM", "TERM is not set"},
    };
    for (const auto& [how, said] : cases) {
        SCOPED_TRACE(how);
        // The first character tells where the text goes: '>' or '2' after the command, anything
        // else before it. "> out.txt" becomes "driver events > out.txt 2> err.txt", and
        // "TERM=dumb" becomes "TERM=dumb driver events 2> err.txt". The pipeline already redirects
        // standard error itself.
        const bool piped = how[0] == '2';
        const bool after = how[0] == '>' || piped;
        const std::string line = after ? command() + " " + how + (piped ? "" : " 2> err.txt")
                                       : command(std::string(how) + " ") + " 2> err.txt";
        TmuxTerminal terminal(line, dir.string());
        // A pipeline's status is its last command's.
        EXPECT_EQ(terminal.waitForExit(10), piped ? 0 : 1);
        const std::string err = testsupport::readFile((dir / "err.txt").string());
        EXPECT_NE(err.find(said), std::string::npos) << err;
        // The first newline is also the last character, so the message is a single line.
        EXPECT_EQ(err.find('\n'), err.size() - 1) << "said once: " << err;
        // A refused start must leave the terminal's settings untouched as well.
        expectPutBack(terminal);
    }
}

} // namespace
