// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// The real program with sprite files it cannot read: one missing, one it may not read, one that
// is a directory. Standard error says once which they were and why, the log names each once,
// and the game still plays and ends as usual.
#include "EndToEnd.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

namespace {

using namespace e2e;

TEST(EndToEndSpriteFilesTest, UnreadableSpriteFilesAreSaidOnceWithWhy) {
    const XServer x;
    ASSERT_TRUE(x.running());
    // Root reads a file of mode 000, so as root the game runs as nobody.
    const bool root = geteuid() == 0;
    if (root && (!getpwnam("nobody") || shell("command -v setpriv >/dev/null") != 0))
        GTEST_SKIP() << "as root, no user 'nobody' or no setpriv to run the game as it";
    char base[] = "/tmp/thrimble-sprite-files-XXXXXX";
    ASSERT_NE(mkdtemp(base), nullptr);
    const fs::path dir = fs::path(base) / "game";
    fs::copy(fs::path(THRIMBLE_RUN_DIR), dir, fs::copy_options::recursive);
    fs::remove(dir / "Debugthrimble.log");
    ASSERT_EQ(
        shell("chmod 755 '" + std::string(base) + "' && chmod -R a+rwX '" + dir.string() + "'"), 0);
    const fs::path sprites = dir / "Sprites";
    fs::remove(sprites / "Enemy Sprites/E7.txt");
    fs::permissions(sprites / "Player Sprites/P3.txt", fs::perms::none);
    fs::remove(sprites / "Player Sprites/P4.txt");
    fs::create_directory(sprites / "Player Sprites/P4.txt");
    GameOptions options{dir, {}, {}, {}, {}};
    if (root)
        options.prefix = {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"};
    {
        Game game(options);
        Window window;
        ASSERT_TRUE(openOnStartScreen(window)) << game.standardError();
        ASSERT_TRUE(keyPress("Escape"));
        const std::optional<int> status = game.waitForExit(20);
        ASSERT_TRUE(status && WIFEXITED(*status));
        EXPECT_EQ(WEXITSTATUS(*status), 0);

        // Beside SFML's own lines (such as one on vertical sync), the one notice.
        const std::string error = game.standardError();
        EXPECT_NE(error.find("thrimble: 3 sprite files could not be read, so nothing that shows "
                             "them is drawn:\n"
                             "  Sprites/Enemy Sprites/E7.txt (no such file)\n"
                             "  Sprites/Player Sprites/P3.txt (permission denied)\n"
                             "  Sprites/Player Sprites/P4.txt (is a directory)\n"),
                  std::string::npos)
            << error;
        EXPECT_EQ(testsupport::countOccurrences(error, "thrimble:"), 1) << error;
        EXPECT_EQ(testsupport::countOccurrences(error, ".txt ("), 3) << error;
        const std::vector<std::string> messages = logMessages(game.log());
        for (const std::string message :
             {"RESOURCE MANAGER ERROR: COULD NOT FIND FILE Sprites/Enemy Sprites/E7.txt\n",
              "RESOURCE MANAGER ERROR: COULD NOT READ FILE Sprites/Player Sprites/P3.txt "
              "(permission denied)\n",
              "RESOURCE MANAGER ERROR: COULD NOT READ FILE Sprites/Player Sprites/P4.txt (is a "
              "directory)\n"})
            EXPECT_EQ(std::count(messages.begin(), messages.end(), message), 1) << message;
        EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                                [](const std::string& message) {
                                    return message.rfind("RESOURCE MANAGER ERROR", 0) == 0;
                                }),
                  3);
    }
    fs::permissions(sprites / "Player Sprites/P3.txt", fs::perms::owner_all);
    fs::remove_all(base);
}

} // namespace
