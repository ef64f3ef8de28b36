// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// The real program in a real window: a Space typed on the start screen makes 24 letters, whose
// two lines each reach a pipe while the game runs; Escape leaves the game, then the program.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Reads whole lines from the pipe until there are `count` or the time is up.
std::vector<std::string> readLines(FILE* pipe, std::size_t count, std::chrono::seconds limit) {
    std::vector<std::string> lines;
    std::string partial;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    pollfd watched{fileno(pipe), POLLIN, 0};
    while (lines.size() < count && std::chrono::steady_clock::now() < deadline) {
        if (poll(&watched, 1, 100) <= 0)
            continue;
        char buffer[4096];
        const ssize_t got = read(watched.fd, buffer, sizeof buffer);
        if (got <= 0)
            break;
        partial.append(buffer, static_cast<std::size_t>(got));
        for (std::size_t end = partial.find('\n'); end != std::string::npos;
             end = partial.find('\n')) {
            lines.push_back(partial.substr(0, end + 1));
            partial.erase(0, end + 1);
        }
    }
    return lines;
}

int run(const std::string& command) {
    return testsupport::runWithin(command, 30);
}

// Start screens made so far, by the line each one's altitude writes to the log.
int startScreens(const fs::path& log) {
    return testsupport::countOccurrences(testsupport::readFile(log.string()),
                                         "Message: ATTEMPTED ALTITUDE OF 5 IS OUT OF RANGE 0-4\n");
}

bool waitForStartScreens(const fs::path& log, int count, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (startScreens(log) < count) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

TEST(GameRunTest, SpaceMakesTwentyFourLettersAndEscapeEndsTheGameThenTheProgram) {
    const fs::path run_dir(THRIMBLE_RUN_DIR);
    const fs::path dir = fs::current_path() / "game";
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const char* data : {"Sprites", "Audio", "Fonts"})
        fs::create_directory_symlink(run_dir / data, dir / data);

    // The time limit ends a program that Escape failed to end, so that the test fails instead.
    const std::string command = "cd '" + dir.string() + "' && exec timeout -k 2 120 '" +
                                (run_dir / "thrimble").string() + "' 2>/dev/null";
    FILE* game = popen(command.c_str(), "r");
    ASSERT_NE(game, nullptr);
    // The window gets the focus; keys typed through XTEST then reach the game as a user's do.
    ASSERT_EQ(run("timeout 20 xdotool search --sync --name '^Thrimble$' > window.txt"), 0);
    ASSERT_EQ(run("xdotool windowfocus --sync $(head -1 window.txt)"), 0);
    ASSERT_EQ(run("xdotool key space"), 0);

    const std::vector<std::string> lines = readLines(game, 48, std::chrono::seconds(20));
    ASSERT_EQ(lines.size(), 48u) << "the letters' lines did not reach the pipe while running";
    const std::regex spawn(
        R"(Spawn position: \((-?\d+\.\d\d),(-?\d+\.\d\d)\) from spawnindex ([0-3])\n)");
    const std::regex velocity(R"(Object made with velocity \((-?\d+\.\d{6}),(-?\d+\.\d{6})\)\n)");
    for (std::size_t i = 0; i < lines.size(); i += 2) {
        std::smatch where, how;
        ASSERT_TRUE(std::regex_match(lines[i], where, spawn)) << lines[i];
        ASSERT_TRUE(std::regex_match(lines[i + 1], how, velocity)) << lines[i + 1];
        // Round 1: 0.1 cells per step.
        const double vx = std::stod(how[1]), vy = std::stod(how[2]);
        EXPECT_NEAR(std::sqrt(vx * vx + vy * vy), 0.1, 1e-5);
    }

    // Released in a game, Escape brings the start screen back; pressed there, it quits.
    ASSERT_EQ(run("xdotool key Escape"), 0);
    ASSERT_TRUE(waitForStartScreens(dir / "Debugthrimble.log", 2, std::chrono::seconds(30)));
    ASSERT_EQ(run("xdotool key Escape"), 0);
    const std::vector<std::string> rest = readLines(game, 1000, std::chrono::seconds(20));
    const int status = pclose(game);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Nothing new was made after the game ended.
    EXPECT_TRUE(rest.empty()) << rest.front();
    const std::string log = testsupport::readFile((dir / "Debugthrimble.log").string());
    EXPECT_NE(log.find("Message: Game Manager started successfully\n"), std::string::npos);
}

} // namespace
