// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// The terminal backend in xterm on an X server of its own, typed into by xdotool as a user's
// keyboard and mouse are: real key presses and releases reach it as the engine's keys, and a
// click in a cell arrives as a click in that cell.
#include "EndToEnd.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

namespace fs = std::filesystem;

const std::string driver = THRIMBLE_TERMINAL_DRIVER;

std::string fileText(const fs::path& path) {
    return testsupport::readFile(path.string());
}

bool waitForLine(const fs::path& path, const std::string& line, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (fileText(path).find(line + "\n") != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

TEST(TerminalXtermTest, RealKeysAndAClickReachTheProgram) {
    e2e::XServer server;
    ASSERT_TRUE(server.running());
    const fs::path dir = fs::current_path() / "xterm";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path events = dir / "events";
    const std::string recorded = "cd " + testsupport::shellQuoted(dir.string()) +
                                 " && stty -a > stty-before; " + testsupport::shellQuoted(driver) +
                                 " events; echo $? > status; stty -a > stty-after";
    // 122 by 38 cells: room for the grid with a border of cells around it. Alt sends Escape
    // before the key, as most terminals do; xterm sets the eighth bit unless told.
    const std::string xterm = "xterm -T thrimble-terminal-test -geometry 122x38+0+0 "
                              "-xrm 'XTerm*metaSendsEscape: true' -e sh -c " +
                              testsupport::shellQuoted(recorded) + " 2>/dev/null &";
    ASSERT_EQ(testsupport::runWithin(xterm, 5), 0);
    ASSERT_TRUE(waitForLine(events, "opened", 20)) << fileText(events);
    const std::string window =
        testsupport::outputWithin("xdotool search --sync --name thrimble-terminal-test", 10);
    ASSERT_FALSE(window.empty());
    const std::string id = window.substr(0, window.find('\n'));
    ASSERT_EQ(testsupport::runWithin("xdotool windowfocus --sync " + id, 10), 0);

    // Each key pressed and let go of; without release reports the release comes once no
    // repeat followed.
    const std::pair<const char*, const char*> keys[] = {
        {"w", "pressed W"},         {"shift+q", "pressed Q"},    {"5", "pressed Num5"},
        {"space", "pressed Space"}, {"Return", "pressed Enter"}, {"BackSpace", "pressed Backspace"},
        {"Down", "pressed Down"},   {"Right", "pressed Right"},  {"alt+k", "pressed K alt"},
    };
    for (const auto& [name, line] : keys) {
        ASSERT_EQ(testsupport::runWithin(std::string("xdotool key ") + name, 10), 0);
        EXPECT_TRUE(waitForLine(events, line, 5)) << name << "\n" << fileText(events);
    }
    EXPECT_TRUE(waitForLine(events, "released Right", 5)) << fileText(events);

    // The window's inside is 2 pixels of border around cells whose size it gives.
    const std::string geometry = testsupport::outputWithin(
        "xwininfo -id " + id + " | sed -n 's/^ *\\(Width\\|Height\\): //p'", 10);
    const int width = std::atoi(geometry.c_str());
    const int height = std::atoi(geometry.substr(geometry.find('\n') + 1).c_str());
    const int cellWidth = (width - 4) / 122;
    const int cellHeight = (height - 4) / 38;
    ASSERT_GT(cellWidth, 0);
    const int x = 2 + 10 * cellWidth + cellWidth / 2;
    const int y = 2 + 5 * cellHeight + cellHeight / 2;
    ASSERT_EQ(testsupport::runWithin("xdotool mousemove --window " + id + " " + std::to_string(x) +
                                         " " + std::to_string(y) + " click 1",
                                     10),
              0);
    EXPECT_TRUE(waitForLine(events, "mouse pressed Left 10 5", 5)) << fileText(events);
    EXPECT_TRUE(waitForLine(events, "mouse released Left 10 5", 5)) << fileText(events);

    ASSERT_EQ(testsupport::runWithin("xdotool key Escape", 10), 0);
    EXPECT_TRUE(waitForLine(events, "closed", 10)) << fileText(events);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (fileText(dir / "stty-after").empty() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(fileText(dir / "status"), "0\n");
    EXPECT_EQ(fileText(dir / "stty-after"), fileText(dir / "stty-before"));
}

} // namespace
