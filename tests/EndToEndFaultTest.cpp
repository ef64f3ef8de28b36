// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// The real program meeting what a user's machine can throw at it: missing data files, a working
// directory it may not write, no display, no sound device, and a stop asked for from the terminal.
#include "EndToEnd.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <functional>

#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace e2e;

void expectCleanExit(std::optional<int> status) {
    ASSERT_TRUE(status.has_value()) << "the program did not end";
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
    EXPECT_EQ(WEXITSTATUS(*status), 0);
}

// Space starts a game of 24 letters; Escape released leaves it, Escape pressed on the start
// screen it brought back ends the program. That start screen is awaited on the screen, or when
// nothing can be drawn, in the log.
void playAndQuit(Game& game, const Window& window, bool drawn) {
    ASSERT_TRUE(keyPress("space"));
    ASSERT_TRUE(game.waitForLines(48, 30)) << "Space made " << game.lineCount() << " lines";
    ASSERT_TRUE(keyPress("Escape"));
    if (drawn)
        ASSERT_TRUE(window.waitFor(showsStartScreen, 30)) << "Escape left no start screen";
    else
        ASSERT_TRUE(waitForStartScreens(game, 2, 30)) << "Escape left no start screen";
    ASSERT_TRUE(keyPress("Escape"));
    expectCleanExit(game.waitForExit(20));
}

bool logHas(const std::vector<std::string>& messages, const std::string& message) {
    return std::find(messages.begin(), messages.end(), message) != messages.end();
}

class EndToEndFaultTest : public testing::Test {
protected:
    XServer x;
};

struct MissingData {
    const char* name;
    std::vector<const char*> removed;
    std::vector<const char*> logged;
    bool startScreenVisible;
};

TEST_F(EndToEndFaultTest, MissingDataFilesAreNamedInTheLogAndTheGameStillStarts) {
    ASSERT_TRUE(x.running());
    const std::vector<MissingData> cases = {
        {"no-audio",
         {"Audio"},
         {"Failed to find music with file name Audio/Music/brindlewick.mp3\n",
          "Failed to find sound with file name Audio/Sounds/loseLetter.mp3\n",
          "Failed to find sound with file name Audio/Sounds/collectLetter.mp3\n",
          "Failed to find sound with file name Audio/Sounds/winRound.mp3\n"},
         true},
        {"no-sprite",
         {"Sprites/Enemy Sprites/E7.txt"},
         {"RESOURCE MANAGER ERROR: COULD NOT FIND FILE Sprites/Enemy Sprites/E7.txt\n"},
         true},
        {"no-font",
         {"Fonts/tb-AnonymousPro.ttf"},
         {"FAILED TO PROPERLY LOAD DEFAULT FONT\n"},
         false},
    };
    for (const MissingData& missing : cases) {
        SCOPED_TRACE(missing.name);
        const fs::path dir = freshRunCopy(missing.name);
        for (const char* part : missing.removed)
            fs::remove_all(dir / part);
        Game game({dir, {}, {}, {}, {}});
        const Window window = Window::find(60);
        ASSERT_TRUE(window.found());
        ASSERT_TRUE(window.placeAndFocus());
        // Without the font no character can be drawn: the window stays black but still plays.
        if (missing.startScreenVisible)
            ASSERT_TRUE(window.waitFor(showsStartScreen, 30));
        else
            ASSERT_TRUE(waitForStartScreens(game, 1, 30));
        playAndQuit(game, window, missing.startScreenVisible);
        const std::vector<std::string> messages = logMessages(game.log());
        for (const char* message : missing.logged)
            EXPECT_TRUE(logHas(messages, message)) << message;
        EXPECT_TRUE(logHas(messages, "Game Manager started successfully\n"));
    }
}

TEST_F(EndToEndFaultTest, AWorkingDirectoryThatCannotBeWrittenRunsWithoutALog) {
    ASSERT_TRUE(x.running());
    if (!getpwnam("nobody") || shell("command -v setpriv >/dev/null") != 0)
        GTEST_SKIP() << "no unprivileged user 'nobody' or no setpriv to run the game as it";
    // Root writes anywhere, so the game runs as nobody in a directory nobody may only read.
    char base[] = "/tmp/thrimble-readonly-XXXXXX";
    ASSERT_NE(mkdtemp(base), nullptr);
    const fs::path dir = fs::path(base) / "game";
    fs::copy(fs::path(THRIMBLE_RUN_DIR), dir, fs::copy_options::recursive);
    fs::remove(dir / "Debugthrimble.log");
    fs::permissions(base, fs::perms(0755));
    ASSERT_EQ(shell("chmod -R a+rX '" + dir.string() + "' && chmod a-w '" + dir.string() + "'"), 0);
    ASSERT_NE(shell("setpriv --reuid=nobody --regid=nogroup --clear-groups touch '" + dir.string() +
                    "/probe' 2>/dev/null"),
              0)
        << "nobody can write the directory after all";
    {
        // Standard error goes to a file beside the directory, opened before the user changes.
        GameOptions options{dir,
                            {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"},
                            {{"HOME", "/nonexistent"}},
                            {},
                            {}};
        Game game(options);
        Window window;
        ASSERT_TRUE(openOnStartScreen(window)) << game.standardError();
        playAndQuit(game, window, true);
        EXPECT_FALSE(fs::exists(game.logPath()));
        EXPECT_EQ(testsupport::countOccurrences(game.standardError(),
                                                "Debugthrimble.log: the log cannot be created "
                                                "(Permission denied); going on without a log\n"),
                  1)
            << game.standardError();
    }
    fs::permissions(dir, fs::perms(0755));
    fs::remove_all(base);
}

TEST_F(EndToEndFaultTest, WithoutADisplayOneLineSaysWhyAndTheStatusIsOne) {
    struct NoDisplay {
        const char* display; // null: unset
        const char* reason;
    };
    for (const NoDisplay& none : {NoDisplay{nullptr, "DISPLAY is not set"},
                                  NoDisplay{":59999", "cannot open X display :59999"}}) {
        SCOPED_TRACE(none.display ? none.display : "unset");
        GameOptions options{freshRunCopy("no-display"), {}, {}, {}, {}};
        if (none.display)
            options.setEnv.push_back({"DISPLAY", none.display});
        else
            options.unsetEnv.push_back("DISPLAY");
        Game game(options);
        const std::optional<int> status = game.waitForExit(30);
        ASSERT_TRUE(status.has_value()) << "the program went on without a window";
        ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
        EXPECT_EQ(WEXITSTATUS(*status), 1);
        const std::string error = game.standardError();
        EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
        EXPECT_EQ(error.rfind("thrimble: no window could be opened: ", 0), 0u) << error;
        EXPECT_NE(error.find(none.reason), std::string::npos) << error;
        EXPECT_EQ(game.lineCount(), 0u);
        // The log says so too, and was closed through the normal shut-down.
        bool wellFormed = false;
        const std::vector<std::string> messages = logMessages(game.log(), &wellFormed);
        EXPECT_TRUE(wellFormed);
        EXPECT_TRUE(logHas(messages, "DISPLAY MANAGER FAILED TO OPEN WINDOW\n"));
    }
}

TEST_F(EndToEndFaultTest, WithoutASoundDeviceOneLineSaysSoAndTheGamePlaysQuietly) {
    ASSERT_TRUE(x.running());
    // A driver list that names no real driver: OpenAL finds no device, as on a machine without
    // a sound card.
    Game game({freshRunCopy("no-sound"), {}, {{"ALSOFT_DRIVERS", "none-here"}}, {}, {}});
    Window window;
    ASSERT_TRUE(openOnStartScreen(window));
    // The start screen only sleeps between frames; no music stream spins without its device.
    const double cpuBefore = cpuSeconds(game.pid());
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const double cpuUsed = cpuSeconds(game.pid()) - cpuBefore;
    EXPECT_LT(cpuUsed, 1.5) << "the program kept a core busy while the start screen waited";
    ASSERT_TRUE(keyPress("space"));
    ASSERT_TRUE(game.waitForLines(48, 30));
    // The sounds of a right letter, a wrong letter and a won round, each played without a device.
    ASSERT_EQ(shell("xdotool key --delay 40 Left Right Right Right Right Right Right Right Right "
                    "Right Right Right Right Right Right Right Right Right Right Right Right "
                    "Right Right Right Right Right"),
              0);
    ASSERT_TRUE(keyPress("Escape"));
    ASSERT_TRUE(window.waitFor(showsStartScreen, 30));
    ASSERT_TRUE(keyPress("Escape"));
    expectCleanExit(game.waitForExit(20));
    EXPECT_EQ(game.standardError(),
              "thrimble: no sound device could be opened; playing without sound\n");
}

TEST_F(EndToEndFaultTest, InterruptTerminateOrAClosedTerminalEndsThroughTheNormalShutDown) {
    ASSERT_TRUE(x.running());
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(number));
        Game game({freshRunCopy("stop"), {}, {}, {}, {}});
        Window window;
        ASSERT_TRUE(openOnStartScreen(window));
        ASSERT_TRUE(keyPress("space"));
        ASSERT_TRUE(game.waitForLines(48, 30));
        const std::size_t before = logMessages(game.log()).size();
        game.signal(number);
        expectCleanExit(game.waitForExit(20));
        bool wellFormed = false;
        const std::vector<std::string> messages = logMessages(game.log(), &wellFormed);
        EXPECT_TRUE(wellFormed);
        // The world's shut-down removed the 24 letters, three counters and the player, and its
        // lines reached the file before the log closed.
        ASSERT_GE(messages.size(), before);
        const std::vector<std::string> after(messages.begin() + before, messages.end());
        const auto removed = std::count_if(after.begin(), after.end(), [](const std::string& m) {
            return m.find("successfull found for removal\n") != std::string::npos;
        });
        EXPECT_GE(removed, 28);
    }
}

TEST_F(EndToEndFaultTest, AStandardOutputThatNobodyReadsIsIgnoredAndTheGameGoesOn) {
    ASSERT_TRUE(x.running());
    // Standard output on a pipe whose reader has already ended, as in `thrimble | true`.
    GameOptions options{freshRunCopy("closed-output"),
                        {"bash", "-c", "exec \"$@\" 1> >(exec true)", "--"},
                        {},
                        {},
                        {}};
    Game game(options);
    Window window;
    ASSERT_TRUE(openOnStartScreen(window)) << game.standardError();
    ASSERT_TRUE(keyPress("space"));
    // The 24 letters' lines were written at once; the letters fly on, and are replaced.
    ASSERT_TRUE(window.waitFor(showsCounters, 10));
    std::this_thread::sleep_for(std::chrono::seconds(3));
    ASSERT_TRUE(game.running()) << "the program ended when its output could not be written";
    ASSERT_TRUE(keyPress("Escape"));
    ASSERT_TRUE(window.waitFor(showsStartScreen, 30));
    ASSERT_TRUE(keyPress("Escape"));
    expectCleanExit(game.waitForExit(20));
    // Nothing to say about it: the letters' lines are for whoever reads them.
    EXPECT_EQ(game.standardError().find("thrimble:"), std::string::npos) << game.standardError();
}

TEST_F(EndToEndFaultTest, ALogThatCannotBeMadeOrWrittenIsSaidOnceAndTheGamePlaysOn) {
    ASSERT_TRUE(x.running());
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> block;
        std::vector<std::string> prefix;
        std::string said;
        // The bytes of log left behind; -1 when there is none to read.
        long long logBytes;
    };
    const auto nothing = [](const fs::path&) {};
    const std::vector<Case> cases = {
        {"a directory in the log's place",
         [](const fs::path& log) { fs::create_directory(log); },
         {},
         "Debugthrimble.log: the log cannot be created (Is a directory); going on without a log\n",
         -1},
        {"a full disk",
         [](const fs::path& log) { fs::create_symlink("/dev/full", log); },
         {},
         "Debugthrimble.log: the log cannot be written (No space left on device); it stops here "
         "and the program goes on\n",
         -1},
        // 1 KiB, which the start-up's entries pass: the log is cut there, as on a full disk.
        {"a file-size limit",
         nothing,
         {"bash", "-c", "ulimit -f 1 && exec \"$@\"", "--"},
         "Debugthrimble.log: the log cannot be written (File too large); it stops here and the "
         "program goes on\n",
         1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = freshRunCopy("unwritable-log");
        fs::remove(dir / "Debugthrimble.log");
        c.block(dir / "Debugthrimble.log");
        Game game({dir, c.prefix, {}, {}, {}});
        Window window;
        ASSERT_TRUE(openOnStartScreen(window, game));
        playAndQuit(game, window, true);
        const std::string error = game.standardError();
        EXPECT_EQ(testsupport::countOccurrences(error, "Debugthrimble.log"), 1) << error;
        EXPECT_NE(error.find(c.said), std::string::npos) << error;
        if (c.logBytes < 0)
            continue;
        // What the log holds is its first entries, up to the limit, and nothing after.
        const std::string log = game.log();
        EXPECT_EQ(static_cast<long long>(log.size()), c.logBytes);
        const std::vector<std::string> messages = logMessages(log);
        ASSERT_GE(messages.size(), 3u) << log;
        EXPECT_EQ(messages[0], startUpMessages()[0]);
        EXPECT_TRUE(logHas(messages, startUpMessages()[1])) << log;
    }
}

TEST_F(EndToEndFaultTest, ALostXServerEndsWithStatusOneALineAndTheShutDownInTheLog) {
    ASSERT_TRUE(x.running());
    Game game({freshRunCopy("lost-server"), {}, {}, {}, {}});
    Window window;
    ASSERT_TRUE(openOnStartScreen(window));
    ASSERT_TRUE(keyPress("space"));
    ASSERT_TRUE(game.waitForLines(48, 30));
    x.end();
    const std::optional<int> status = game.waitForExit(20);
    ASSERT_TRUE(status.has_value()) << "the program went on without its X server";
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
    EXPECT_EQ(WEXITSTATUS(*status), 1);
    const std::string error = game.standardError();
    EXPECT_EQ(testsupport::countOccurrences(
                  error, "thrimble: lost the connection to the X server; the game ends\n"),
              1)
        << error;
    bool wellFormed = false;
    const std::vector<std::string> messages = logMessages(game.log(), &wellFormed);
    EXPECT_TRUE(wellFormed);
    EXPECT_TRUE(logHas(messages, "Lost the connection to the X server\n"));
    // The world's shut-down still removed the letters, the counters and the player.
    const auto removed = std::count_if(messages.begin(), messages.end(), [](const std::string& m) {
        return m.find("successfull found for removal\n") != std::string::npos;
    });
    EXPECT_GE(removed, 28);
}

// The server killed while the program starts, before, during and after its window is made: the
// program ends with status 1 and one line that says why, never by a signal.
TEST_F(EndToEndFaultTest, AnXServerLostWhileTheGameStartsEndsWithOneLineAndStatusOne) {
    const std::vector<std::string> reasons = {
        "thrimble: no window could be opened: cannot open X display ",
        "thrimble: no window could be opened: the X server went away while the window was being "
        "made\n",
        "thrimble: lost the connection to the X server; the game ends\n"};
    for (int milliseconds : {5, 15, 25, 35, 50, 80, 150}) {
        SCOPED_TRACE(milliseconds);
        XServer early;
        ASSERT_TRUE(early.running());
        Game game({freshRunCopy("lost-early"), {}, {}, {}, {}});
        usleep(static_cast<useconds_t>(milliseconds * 1000));
        early.end();
        const std::optional<int> status = game.waitForExit(20);
        ASSERT_TRUE(status.has_value()) << "the program went on without its X server";
        ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
        EXPECT_EQ(WEXITSTATUS(*status), 1);
        const std::string error = game.standardError();
        EXPECT_EQ(testsupport::countOccurrences(error, "\n"), 1) << error;
        const bool said = std::any_of(reasons.begin(), reasons.end(),
                                      [&](const std::string& r) { return error.rfind(r, 0) == 0; });
        EXPECT_TRUE(said) << error;
    }
}

} // namespace
