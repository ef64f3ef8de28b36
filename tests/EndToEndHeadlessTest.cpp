// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// The real program on the headless backend, as a script or a test would run it: no X server and
// no sound device, keys from a script; and the mistakes a player can make in choosing a backend
// or writing a script, each said once and plainly with the status of a failed start.
#include "EndToEnd.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

namespace {

using namespace e2e;

GameOptions headless(const fs::path& dir, const std::string& script) {
    GameOptions options;
    options.workDir = dir;
    options.setEnv = {{"THRIMBLE_BACKEND", "headless"}, {"THRIMBLE_SCRIPT", script}};
    options.unsetEnv = {"DISPLAY"};
    return options;
}

TEST(EndToEndHeadlessTest, AScriptedGameStartsPlaysAndQuitsWithoutADisplay) {
    const fs::path dir = freshRunCopy("scripted");
    // Space starts a game, Escape released in it returns to the start screen, and Escape
    // pressed there quits.
    Game game(headless(dir, "3 tap Space; 60 tap Escape; 70 press Escape"));
    const std::optional<int> status = game.waitForExit(30);
    ASSERT_TRUE(status.has_value()) << "the scripted game did not end";
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0) << game.standardError();
    EXPECT_EQ(game.standardError(), "");
    // The start screen's and the 24 letters' lines on standard output, as on a screen.
    EXPECT_GE(game.lineCount(), 48u);
    const std::vector<std::string> messages = logMessages(game.log());
    EXPECT_EQ(missingStartUpMessage(messages), "");
    EXPECT_EQ(startScreensMade(game), 2);
    // Without a screen there is no sound to miss, and nothing says so.
    EXPECT_EQ(testsupport::countOccurrences(game.log(), "sound device"), 0);
}

struct BadStart {
    const char* name;
    std::vector<std::pair<std::string, std::string>> environment;
    std::string arguments;
    std::string said; // the one line on standard error, after "thrimble: "
};

TEST(EndToEndHeadlessTest, AWrongBackendOrScriptIsSaidOnceAndTheStartFails) {
    const std::vector<BadStart> cases = {
        {"unknown backend on the command line",
         {},
         "--backend nosuch",
         "there is no display backend named \"nosuch\"; this engine has " THRIMBLE_BACKEND_NAMES},
        {"unknown backend in the environment",
         {{"THRIMBLE_BACKEND", "Headless"}},
         "",
         "there is no display backend named \"Headless\"; this engine has " THRIMBLE_BACKEND_NAMES},
        {"unknown key in the script",
         {{"THRIMBLE_BACKEND", "headless"}, {"THRIMBLE_SCRIPT", "2 tap Space; 4 press Spacebar"}},
         "",
         "the headless backend could not open: \"Spacebar\" is not the name of a key (item 2 "
         "of the scripted input: \"4 press Spacebar\")"},
        {"a script item without its pass",
         {{"THRIMBLE_BACKEND", "headless"}, {"THRIMBLE_SCRIPT", "tap Space"}},
         "",
         "the headless backend could not open: a scripted input item needs a pass number from 1 "
         "and what happens (item 1 of the scripted input: \"tap Space\")"},
    };
    for (const BadStart& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = freshRunCopy("bad-start");
        std::string command = "cd '" + dir.string() + "' && env -u DISPLAY";
        for (const auto& [name, value] : c.environment)
            command += " " + name + "='" + value + "'";
        command += " ./thrimble " + c.arguments + " >/dev/null 2>stderr.txt";
        EXPECT_EQ(shell(command, 30), 1);
        EXPECT_EQ(testsupport::readFile(dir / "stderr.txt"), "thrimble: " + c.said + "\n");
        const std::string log = testsupport::readFile(dir / "Debugthrimble.log");
        EXPECT_EQ(testsupport::countOccurrences(log, c.said), 1) << log;
    }
}

} // namespace
