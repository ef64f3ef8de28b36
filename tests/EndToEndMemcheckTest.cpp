// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// A whole scripted session of the real program under valgrind's memcheck: start, play, lose,
// start again, win a round, quit. No invalid access and no leak of the program's own; what the
// libraries beneath it keep is listed, with reasons, in tests/valgrind.supp.
#include "EndToEnd.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include <sys/wait.h>

namespace {

using namespace e2e;

std::string readText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(EndToEndMemcheckTest, AFullSessionHasNoInvalidAccessAndNoLeak) {
    if (shell("command -v valgrind >/dev/null") != 0)
        GTEST_SKIP() << "valgrind is not installed (scripts/setup installs it)";
    XServer x;
    ASSERT_TRUE(x.running());
    const fs::path dir = freshRunCopy("memcheck");
    const fs::path report = dir / "memcheck.txt";
    const std::string suppressions = std::string(THRIMBLE_SOURCE_DIR) + "/tests/valgrind.supp";
    // 99 marks a memcheck error or a definite or indirect leak; the program itself exits 0.
    Game game(
        {dir,
         {"valgrind", "--error-exitcode=99", "--leak-check=full",
          "--show-leak-kinds=definite,indirect", "--errors-for-leak-kinds=definite,indirect",
          "--num-callers=40", "--suppressions=" + suppressions, "--log-file=" + report.string()},
         {},
         {},
         {}});
    // Everything runs some twenty times slower: wait for what the screen shows, not for time.
    const Window window = Window::find(240);
    ASSERT_TRUE(window.found()) << readText(report);
    ASSERT_TRUE(window.placeAndFocus());
    ASSERT_TRUE(window.waitFor(showsStartScreen, 240));

    ASSERT_TRUE(keyPress("space"));
    ASSERT_TRUE(game.waitForLines(48, 240));
    ASSERT_TRUE(window.waitFor(showsCounters, 120));
    keyDown("d");
    std::this_thread::sleep_for(std::chrono::seconds(2));
    keyUp("d");
    ASSERT_EQ(shell("xdotool key --delay 100 Right Left Left Left Left Left"), 0);
    ASSERT_TRUE(window.waitFor(showsStartScreen, 240)) << "five wrong letters did not end it";

    const std::size_t before = game.lineCount();
    ASSERT_TRUE(keyPress("space"));
    ASSERT_TRUE(game.waitForLines(before + 48, 240));
    ASSERT_TRUE(window.waitFor(showsCounters, 120));
    std::string rights = "xdotool key --delay 100";
    for (int i = 0; i < 25; ++i)
        rights += " Right";
    ASSERT_EQ(shell(rights), 0);
    keyDown("w");
    std::this_thread::sleep_for(std::chrono::seconds(2));
    keyUp("w");
    ASSERT_TRUE(keyPress("Escape"));
    ASSERT_TRUE(window.waitFor(showsStartScreen, 240));
    ASSERT_TRUE(keyPress("Escape"));

    const std::optional<int> status = game.waitForExit(600);
    ASSERT_TRUE(status.has_value()) << "the program did not end under valgrind";
    const std::string text = readText(report);
    ASSERT_TRUE(WIFEXITED(*status)) << text;
    EXPECT_EQ(WEXITSTATUS(*status), 0) << text;
    EXPECT_NE(text.find("ERROR SUMMARY: 0 errors"), std::string::npos) << text;
    EXPECT_EQ(text.find("definitely lost in loss record"), std::string::npos) << text;
    EXPECT_EQ(text.find("indirectly lost in loss record"), std::string::npos) << text;
    // The session was the one scripted: two games, each ended, and the last start screen quit.
    const std::vector<std::string> messages = logMessages(game.log());
    EXPECT_EQ(lettersAtGameEnds(messages), (std::vector<int>{24, 24}));
}

} // namespace
