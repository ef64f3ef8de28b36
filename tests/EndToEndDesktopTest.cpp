// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// The real program on a desktop as players have it: a window manager (openbox) on screens of
// 1366x768 and 1920x1080, the window fitted, maximized and full screen, closed by the window
// manager, losing its focus to another program; and the program asked for help or its version.
#include "Desktop.h"
#include "EndToEnd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>

namespace {

using namespace e2e;

// Each string is both the test parameter and part of the test's name, so it has to stay within the
// letters, digits and underscores that googletest allows there.
const std::vector<std::string> screenSizes = {"1366x768", "1920x1080"};

// Adds the colour depth, so "1366x768" becomes "1366x768x24". The tests keep the bare size because
// screenOf is applied only where an X server is started.
std::string screenOf(const std::string& size) {
    return size + "x24";
}

void sleepSeconds(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// Counts differing pixels. Images of different sizes give -1, which is neither 0 nor a count, so a
// check for 0 fails on them and a check for "not 0" takes them as changed.
int windowDifference(const sf::Image& a, const sf::Image& b) {
    if (a.getSize() != b.getSize())
        return -1;
    int differing = 0;
    for (unsigned y = 0; y < a.getSize().y; ++y)
        for (unsigned x = 0; x < a.getSize().x; ++x)
            differing += a.getPixel(x, y) != b.getPixel(x, y);
    return differing;
}

// Measures the running screen from a screenshot instead of parsing the parameter, so it also
// serves the tests that have none. The size is made signed because callers subtract window edges
// and decorations from it.
sf::Vector2i screenSize() {
    const sf::Image screen = screenshot();
    return sf::Vector2i(static_cast<int>(screen.getSize().x), static_cast<int>(screen.getSize().y));
}

// googletest builds a new fixture for each test and parameter, so no test sees windows left by
// another. Starting happens in the member initialisers, where an ASSERT cannot be used; SetUp then
// checks both, the X server first.
class EndToEndDesktopTest : public testing::TestWithParam<std::string> {
protected:
    // The order of these two members matters: the window manager needs a display to connect to, so
    // the server is built before it and, as members are destroyed in reverse, outlives it.
    XServer x{screenOf(GetParam())};
    WindowManager desktop;

    void SetUp() override {
        ASSERT_TRUE(x.running());
        ASSERT_TRUE(desktop.running()) << "openbox did not start";
    }
};

TEST_P(EndToEndDesktopTest, TheWholeStartScreenShowsUndistortedOpenedMaximizedAndFullScreen) {
    Game game({freshRunCopy("fit"), {}, {}, {}, {}});
    const Window window = Window::find(60);
    ASSERT_TRUE(window.found());
    // Taken once and used for every later size check, as the screen itself keeps its size while
    // the window changes.
    const sf::Vector2i screen = screenSize();
    // Opened: as large as the screen allows with the decorations, which take under 40 pixels.
    const Seen opened = waitForWholeStartScreen(
        window.getId(),
        [&](const Seen& s) { return s.picture->scaleDown * 1152 >= std::min(1152, screen.y - 40); },
        20);
    // On the 768 pixel screen the wait above asks for a picture at least 728 rows high, a scale of
    // about 0.632; on the 1080 pixel screen for 1040 rows, about 0.903. This has to be an ASSERT,
    // since the lines below rely on what was seen.
    ASSERT_EQ(opened.problem, "") << "when opened";
    // A window of the picture's shape, in the middle of the screen (its borders a few pixels).
    EXPECT_NEAR(static_cast<float>(opened.window.width) / static_cast<float>(opened.window.height),
                4.0f / 3.0f, 0.013f)
        << describe(opened.window);
    // Equal margins left and right mean a centred window. With 1366 across, a window 970 wide at
    // 198 leaves 198 on the right. A tolerance of 4 between the margins allows the window to be 2
    // pixels off the centre.
    const int rightMargin = screen.x - opened.window.left - opened.window.width;
    EXPECT_NEAR(opened.window.left, rightMargin, 4) << describe(opened.window);
    // Where the screen holds the whole window, it opens at the picture's own size.
    if (screen.y >= 1152 + 40) {
        // Left and top are taken from the window itself, so this compares the size alone.
        EXPECT_EQ(opened.window, sf::IntRect(opened.window.left, opened.window.top, 1536, 1152));
    }

    // The window manager learns the picture's aspect and a smallest size for the user's resizing.
    const std::string hints =
        shellOutput("timeout 10 xprop -id " + window.getId() + " WM_NORMAL_HINTS");
    // These texts are xprop's own wording, matched literally. Equal smallest and largest aspects
    // leave the user's resizing a single shape, 1536 to 1152, which is 4 to 3.
    EXPECT_NE(hints.find("program specified minimum size: 768 by 576"), std::string::npos) << hints;
    EXPECT_NE(hints.find("program specified minimum aspect ratio: 1536/1152"), std::string::npos)
        << hints;
    EXPECT_NE(hints.find("program specified maximum aspect ratio: 1536/1152"), std::string::npos)
        << hints;
    // Any size it is given, the picture stands letterboxed in it.
    ASSERT_TRUE(WindowManager::resize(window.getId(), 700, 640));
    // Any width below 800 will do, not just the 700 asked for: a window manager that holds to the
    // hinted minimum makes it 768, and the wait ends either way.
    const Seen resized = waitForWholeStartScreen(
        window.getId(), [&](const Seen& s) { return s.window.width < 800; }, 10);
    ASSERT_EQ(resized.problem, "") << "when resized to " << describe(resized.window);

    // The rectangle seen here is kept for the loop below, where leaving full screen has to bring
    // back exactly this one, not the size the window opened with.
    ASSERT_TRUE(WindowManager::maximize(window.getId()));
    const Seen maximized = waitForWholeStartScreen(
        window.getId(), [&](const Seen& s) { return s.window.width >= screen.x - 2; }, 10);
    ASSERT_EQ(maximized.problem, "") << "when maximized";

    // keyPress names no window, so the game must have the focus before the keys below are sent.
    ASSERT_TRUE(WindowManager::activate(window.getId()));
    // F11 and Alt+Enter each go to full screen, the screen's size letterboxed, and back.
    for (const char* key : {"F11", "alt+Return"}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(keyPress(key));
        const Seen full = waitForWholeStartScreen(
            window.getId(),
            [&](const Seen& s) { return s.window == sf::IntRect(0, 0, screen.x, screen.y); }, 10);
        ASSERT_EQ(full.problem, "") << "in full screen";
        // Both screens are wider than 4 to 3, so the height sets the scale and the bars stand at
        // the sides: at 1366x768 the picture is 1024 wide with 171 pixels free on each side, at
        // 1920x1080 it is 1440 with 240.
        EXPECT_NEAR(full.picture->scaleDown * 1152, screen.y, 3);
        ASSERT_TRUE(keyPress(key));
        const Seen back = waitForWholeStartScreen(
            window.getId(), [&](const Seen& s) { return s.window == maximized.window; }, 10);
        ASSERT_EQ(back.problem, "") << "back from full screen";
    }
    ASSERT_TRUE(keyPress("Escape"));
    const std::optional<int> status = game.waitForExit(20);
    // The status is in the form waitpid gives, so it must be known to come from a normal exit
    // before WEXITSTATUS means anything.
    ASSERT_TRUE(status && WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0);
}

// The groups of the first line from `from` on that matches, waited for; nothing when none came.
std::optional<std::vector<std::string>> waitForLine(const Game& game, const std::regex& pattern,
                                                    std::size_t from, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    do {
        const std::vector<Line> lines = game.lines();
        for (std::size_t i = from; i < lines.size(); ++i) {
            std::smatch match;
            // The whole text has to match, and a line's text keeps its newline, so every pattern
            // given here ends in \n.
            if (!std::regex_match(lines[i].text, match, pattern))
                continue;
            std::vector<std::string> groups;
            // Group 0 is the whole line and is left out, so the caller's [0] is the pattern's
            // first bracket. A pattern without brackets gives an empty vector, which still counts
            // as found.
            for (std::size_t g = 1; g < match.size(); ++g)
                groups.push_back(match[g]);
            return groups;
        }
        sleepSeconds(0.05);
    } while (std::chrono::steady_clock::now() < deadline);
    return std::nullopt;
}

TEST_P(EndToEndDesktopTest, KeysAndThePointerReachTheObjectsThroughTheScaling) {
    GameOptions options{freshRunCopy("input"), {}, {}, {}, THRIMBLE_INPUT_PROBE};
    Game probe(options);
    const Window window = Window::find(60);
    ASSERT_TRUE(window.found());
    ASSERT_TRUE(WindowManager::activate(window.getId()));
    // The white '#' the probe draws in cell (50, 10), picture pixels 600 to 612 and 320 to 352.
    std::optional<sf::Vector2f> mark;
    // Looks up to 100 times with 0.1 seconds between, so a slow start has at least ten seconds.
    // The mark is searched for only inside the window's client area, as white elsewhere on the
    // screen would shift the centre.
    for (int attempt = 0; attempt < 100 && !mark; ++attempt) {
        mark = centreOfHue(screenshot(), clientArea(window.getId()), Hue::White);
        if (!mark)
            sleepSeconds(0.1);
    }
    ASSERT_TRUE(mark) << "the probe's mark never showed";
    const std::regex moved(R"(mouse 1 -1 (-?\d+\.\d) (-?\d+\.\d)\n)");
    std::size_t from = probe.lineCount();
    // The target is where the mark was actually seen on the screen, not a position worked out from
    // the scale. The probe's answer thus tests the program's own way back from screen to picture
    // pixels.
    ASSERT_EQ(shell("timeout 10 xdotool mousemove " + std::to_string(std::lround(mark->x)) + " " +
                    std::to_string(std::lround(mark->y))),
              0);
    auto at = waitForLine(probe, moved, from, 10);
    ASSERT_TRUE(at) << "no pointer move reached the probe";
    // 606 is the middle of 600 to 612, and 336 below it the middle of 320 to 352. The tolerances,
    // 10 and 20, are smaller than a cell's 12 by 32, so the middle of a neighbouring cell fails.
    EXPECT_NEAR(std::stof((*at)[0]), 606, 10) << "the pointer over the mark, in picture pixels";
    EXPECT_NEAR(std::stof((*at)[1]), 336, 20) << "the pointer over the mark, in picture pixels";

    from = probe.lineCount();
    ASSERT_TRUE(keyPress("k"));
    // Both waits start from the same `from`, taken before the press. The release may already be
    // written when the first wait returns, and a count taken between the two could skip it.
    EXPECT_TRUE(waitForLine(probe, std::regex("key 43 0\n"), from, 10)) << "K pressed";
    EXPECT_TRUE(waitForLine(probe, std::regex("key 43 1\n"), from, 10)) << "K released";

    // Maximized, the window is wider than the picture; a click on the left bar lies left of it.
    ASSERT_TRUE(WindowManager::maximize(window.getId()));
    const sf::Vector2i screen = screenSize();
    for (int attempt = 0; attempt < 100 && clientArea(window.getId()).width < screen.x - 2;
         ++attempt)
        sleepSeconds(0.1);
    // Read again after the loop, which also ends when its attempts run out; the check below tells
    // the two apart.
    const sf::IntRect area = clientArea(window.getId());
    ASSERT_GE(area.width, screen.x - 2);
    from = probe.lineCount();
    // Three pixels in from the left edge and half way down. The bar is far wider than that, so the
    // click lands beside the picture and its column, counted from the picture's left edge, comes
    // out negative. Half way down is row 576 of 1152.
    ASSERT_EQ(shell("timeout 10 xdotool mousemove " + std::to_string(area.left + 3) + " " +
                    std::to_string(area.top + area.height / 2) + " click 1"),
              0);
    at = waitForLine(probe, std::regex(R"(mouse 0 0 (-?\d+\.\d) (-?\d+\.\d)\n)"), from, 10);
    ASSERT_TRUE(at) << "no click reached the probe";
    EXPECT_LT(std::stof((*at)[0]), 0) << "a click on the left bar";
    EXPECT_NEAR(std::stof((*at)[1]), 576, 10) << "a click half way down";

    ASSERT_TRUE(keyPress("Escape"));
    const std::optional<int> status = probe.waitForExit(20);
    ASSERT_TRUE(status && WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0);
}

// Compares whole messages, so the text asked for must include its newline.
bool logHas(const std::vector<std::string>& messages, const std::string& message) {
    return std::find(messages.begin(), messages.end(), message) != messages.end();
}

// Searches within the message because the object's number before these words varies. The spelling
// has to stay as the log writes it, or nothing is counted.
long removals(const std::vector<std::string>& messages) {
    return std::count_if(messages.begin(), messages.end(), [](const std::string& m) {
        return m.find("successfull found for removal\n") != std::string::npos;
    });
}

TEST_P(EndToEndDesktopTest, ACloseRequestOrTheWindowDestroyedEndsTheProgramWithinASecond) {
    // One way of ending the program: the name for failure messages, the command that sends it to a
    // window id, and the exact log message it must leave.
    struct Ending {
        const char* name;
        std::function<bool(const std::string&)> send;
        const char* logged;
    };
    const Ending endings[] = {
        {"the window manager's close request",
         [](const std::string& id) { return WindowManager::wmctrl(id, "-c"); },
         "Window close requested\n"},
        {"the window destroyed by another program",
         [](const std::string& id) { return shell("timeout 10 xdotool windowclose " + id) == 0; },
         "Window destroyed by another program\n"},
    };
    for (const Ending& ending : endings)
        for (const bool inGame : {false, true}) {
            SCOPED_TRACE(std::string(ending.name) +
                         (inGame ? " from a game" : " from the start screen"));
            // Declared inside the loop, so each of the four combinations has its own process and
            // log, and the last game is gone before the next window is looked for.
            Game game({freshRunCopy("close"), {}, {}, {}, {}});
            const Window window = Window::find(60);
            ASSERT_TRUE(window.found());
            ASSERT_EQ(waitForWholeStartScreen(
                          window.getId(), [](const Seen&) { return true; }, 20)
                          .problem,
                      "");
            if (inGame) {
                // Space through the scaled window starts a game of 24 letters.
                ASSERT_TRUE(WindowManager::activate(window.getId()));
                ASSERT_TRUE(keyPress("space"));
                // Waiting for the lines makes sure the game is under way; the ending could
                // otherwise arrive while the start screen is still up.
                ASSERT_TRUE(game.waitForLines(48, 30));
            }
            // The time measured includes running the command that sends the ending, so the limit
            // of one second covers both. Waiting up to ten seconds lets a slow ending be reported
            // with its time, while a program that never ends fails separately.
            const double sent = game.secondsSinceStart();
            ASSERT_TRUE(ending.send(window.getId()));
            const std::optional<int> status = game.waitForExit(10);
            const double took = game.secondsSinceStart() - sent;
            ASSERT_TRUE(status.has_value()) << "the program went on";
            ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
            EXPECT_EQ(WEXITSTATUS(*status), 0) << game.standardError();
            EXPECT_LT(took, 1.0);
            bool wellFormed = false;
            // Read after the exit, when the shut-down's last lines have been written.
            const std::vector<std::string> messages = logMessages(game.log(), &wellFormed);
            EXPECT_TRUE(wellFormed);
            EXPECT_TRUE(logHas(messages, ending.logged));
            // The world's shut-down removed every object, and its lines reached the file.
            EXPECT_GE(removals(messages), inGame ? 28 : 1);
            // Xlib's default handler begins its report with these words, for instance when a
            // program goes on using a window that has been destroyed.
            EXPECT_EQ(game.standardError().find("X Error"), std::string::npos)
                << game.standardError();
        }
}

TEST_P(EndToEndDesktopTest, LosingTheFocusPausesAGameUntilItComesBack) {
    Game game({freshRunCopy("focus"), {}, {}, {}, {}});
    const Window window = Window::find(60);
    ASSERT_TRUE(window.found());
    const Seen start = waitForWholeStartScreen(
        window.getId(), [](const Seen&) { return true; }, 20);
    ASSERT_EQ(start.problem, "");
    const PictureOnScreen picture = *start.picture;
    // The notice stands in row 3, some 60 characters about the middle column.
    const sf::IntRect notice = toIntRect(picture.toScreen(cellRect(32, 3, 56, 1)));
    // Screen pixels for each pixel of the picture. It scales the threshold below: at a scale of
    // 0.632 the area is about 0.4, and 1500 yellow picture pixels become about 600 on the screen.
    const float area = picture.scaleAcross * picture.scaleDown;
    const auto showsNotice = [&](const sf::Image& screen) {
        return countHue(screen, notice, Hue::Yellow) > 1500 * area;
    };
    ASSERT_TRUE(WindowManager::activate(window.getId()));
    ASSERT_TRUE(keyPress("space"));
    ASSERT_TRUE(game.waitForLines(48, 30));
    sleepSeconds(1);
    // The counterpart of the check after the focus is lost: it shows that the game's ordinary
    // yellow does not reach the threshold.
    EXPECT_FALSE(showsNotice(screenshot()));

    OtherWindow other;
    ASSERT_FALSE(other.getId().empty()) << "no other window to give the focus to";
    ASSERT_TRUE(WindowManager::activate(other.getId()));
    sf::Image paused;
    for (int attempt = 0; attempt < 50 && !showsNotice(paused); ++attempt) {
        sleepSeconds(0.1);
        paused = screenshot();
    }
    ASSERT_TRUE(showsNotice(paused)) << "no notice of the pause";
    // Counted only once the notice is on the screen, so lines written between the loss of focus
    // and the pause are not held against it.
    const std::size_t lines = game.lineCount();
    // Only the client area is compared, as a title bar may be drawn differently once its window is
    // no longer the active one.
    const sf::IntRect inside = clientArea(window.getId());
    sf::Image before, after;
    // sf::Image::copy writes into the pixels an image already has and does not enlarge it, so each
    // target is given its size first.
    before.create(static_cast<unsigned>(inside.width), static_cast<unsigned>(inside.height));
    after.create(static_cast<unsigned>(inside.width), static_cast<unsigned>(inside.height));
    before.copy(paused, 0, 0, inside);
    sleepSeconds(10);
    after.copy(screenshot(), 0, 0, inside);
    EXPECT_EQ(game.lineCount(), lines) << "letters were made while paused";
    // Nothing moved and no counter changed: the same frame, pixel for pixel.
    EXPECT_EQ(windowDifference(before, after), 0);
    // The game is still running here, so the message must reach the file when it is logged, not
    // merely at the exit.
    EXPECT_TRUE(logHas(logMessages(game.log()), "Game paused: the window lost the focus\n"));

    ASSERT_TRUE(WindowManager::activate(window.getId()));
    sf::Image resumed;
    bool moving = false;
    for (int attempt = 0; attempt < 50 && !moving; ++attempt) {
        sleepSeconds(0.1);
        const sf::Image screen = screenshot();
        resumed.create(static_cast<unsigned>(inside.width), static_cast<unsigned>(inside.height));
        resumed.copy(screen, 0, 0, inside);
        // Compared with `after`, the last picture taken while paused. Going on means that the
        // notice has gone and the picture has changed.
        moving = !showsNotice(screen) && windowDifference(after, resumed) != 0;
    }
    EXPECT_TRUE(moving) << "the game did not go on when the focus came back";
    EXPECT_TRUE(logHas(logMessages(game.log()), "Game goes on\n"));
    // On the start screen one Escape ends the program; from a game it takes two, and the half
    // second between them gives the program time to act on the first.
    ASSERT_TRUE(keyPress("Escape"));
    sleepSeconds(0.5);
    ASSERT_TRUE(keyPress("Escape"));
    const std::optional<int> status = game.waitForExit(20);
    ASSERT_TRUE(status && WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0);
}

TEST_P(EndToEndDesktopTest, WithoutItsDataOneLineSaysWhereToRunIt) {
    // A working directory with the program alone: no Sprites/, Fonts/ or Audio/.
    const fs::path dir = fs::current_path() / "empty";
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy(fs::path(THRIMBLE_RUN_DIR) / "thrimble", dir / "thrimble");
    Game game({dir, {}, {}, {}, {}});
    const Window window = Window::find(60);
    ASSERT_TRUE(window.found()) << "without its data the program still opens its window";
    sleepSeconds(1);
    ASSERT_TRUE(WindowManager::wmctrl(window.getId(), "-c"));
    const std::optional<int> status = game.waitForExit(10);
    ASSERT_TRUE(status && WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    // Once, first; SFML's own lines about the font and the sounds follow.
    const std::string hint =
        "thrimble: no Sprites/ in the working directory: run it from the directory that holds "
        "Sprites/, Fonts/ and Audio/ (such as build/run), or use ./play\n";
    const std::string error = game.standardError();
    // rfind with position 0 can match only at the very start, so this tests that the output begins
    // with the hint.
    EXPECT_EQ(error.rfind(hint, 0), 0u) << error;
    // Then the engine's own notice, once, of the sprite files it could not read: ten named, the
    // rest counted. Beyond the two nothing mentions Sprites/.
    const std::string notice =
        "thrimble: 52 sprite files could not be read, so nothing that shows them is drawn:\n";
    // The two numbers belong together: 52 files, ten of them named, leave 42. When the number of
    // sprite files changes, both texts here have to follow.
    const std::size_t noticeAt = error.find(notice);
    ASSERT_NE(noticeAt, std::string::npos) << error;
    const std::string noticeEnd = "  and 42 more, each named in Debugthrimble.log\n";
    const std::size_t noticeEndAt = error.find(noticeEnd, noticeAt);
    ASSERT_NE(noticeEndAt, std::string::npos) << error;
    std::string rest = error.substr(hint.size());
    // `rest` has already lost the hint, so positions found in `error` are moved back by its
    // length. If the hint had 150 characters, the notice began at 400 and its 47 character last
    // line at 900, this would erase 547 characters from position 250.
    rest.erase(noticeAt - hint.size(), noticeEndAt + noticeEnd.size() - noticeAt);
    EXPECT_EQ(rest.find("Sprites/"), std::string::npos) << error;
}

// Binary mode keeps every byte as written. A file that cannot be opened gives an empty string, the
// same as an empty file.
std::string readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(EndToEndLargeScreenTest, ALargeScreenOpensTheLargestWholeOrHalfScaleOfThePicture) {
    struct Case {
        const char* screen;
        sf::Vector2i inside; // the window's inside as it opens
    };
    // At 1440 rows the whole picture's 1152 fit but one and a half times, 1728, do not. At 2160
    // rows 1728 fit but twice the size, 2304, does not, which gives 2304 by 1728.
    for (const Case& c : {Case{"2560x1440", {1536, 1152}}, Case{"3840x2160", {2304, 1728}}}) {
        SCOPED_TRACE(c.screen);
        // These tests have no fixture, so each case starts its own server and window manager in
        // the same order, and they end in reverse, the game first.
        XServer x{screenOf(c.screen)};
        ASSERT_TRUE(x.running());
        WindowManager desktop;
        ASSERT_TRUE(desktop.running()) << "openbox did not start";
        Game game({freshRunCopy("large"), {}, {}, {}, {}});
        const Window window = Window::find(60);
        ASSERT_TRUE(window.found());
        const Seen opened = waitForWholeStartScreen(
            window.getId(),
            [&](const Seen& s) {
                return s.window.width == c.inside.x && s.window.height == c.inside.y;
            },
            20);
        ASSERT_EQ(opened.problem, "") << "when opened";
        EXPECT_NEAR(opened.picture->scaleDown * 1152, c.inside.y, 2);
        const sf::Vector2i screen = screenSize();
        EXPECT_NEAR(opened.window.left, screen.x - opened.window.left - opened.window.width, 4)
            << describe(opened.window);
        const std::string hints =
            shellOutput("timeout 10 xprop -id " + window.getId() + " WM_NORMAL_HINTS");
        EXPECT_NE(hints.find("program specified minimum size: 768 by 576"), std::string::npos)
            << hints;
        ASSERT_TRUE(WindowManager::activate(window.getId()));
        ASSERT_TRUE(keyPress("Escape"));
        const std::optional<int> status = game.waitForExit(20);
        ASSERT_TRUE(status && WIFEXITED(*status));
        EXPECT_EQ(WEXITSTATUS(*status), 0);
    }
}

// The id of the window the window manager has active; empty when none.
std::string activeWindow() {
    // xdotool complains when no window is active; with its error output dropped, that case gives
    // an empty id.
    std::string id = shellOutput("timeout 10 xdotool getactivewindow 2>/dev/null");
    while (!id.empty() && (id.back() == '\n' || id.back() == ' '))
        id.pop_back();
    return id;
}

// Polls because a window manager changes the active window some time after it is asked. The first
// look comes before the deadline is checked, so a window already active succeeds at once.
bool becomesActive(const std::string& windowId, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (activeWindow() != windowId) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        sleepSeconds(0.1);
    }
    return true;
}

TEST(EndToEndSecondCopyTest, ASecondCopyBringsTheFirstOnesWindowToTheFrontAndEndsWithStatusOne) {
    XServer x{screenOf("1366x768")};
    ASSERT_TRUE(x.running());
    WindowManager desktop;
    ASSERT_TRUE(desktop.running()) << "openbox did not start";
    const fs::path dir = freshRunCopy("second-copy");
    Game first({dir, {}, {}, {}, {}});
    const Window window = Window::find(60);
    ASSERT_TRUE(window.found());
    ASSERT_EQ(waitForWholeStartScreen(
                  window.getId(), [](const Seen&) { return true; }, 20)
                  .problem,
              "");
    OtherWindow other;
    ASSERT_FALSE(other.getId().empty()) << "no other window to give the focus to";
    ASSERT_TRUE(WindowManager::activate(other.getId()));
    // The other window must really be in front first; otherwise the check that the game's window
    // comes forward could pass although nothing had changed.
    ASSERT_TRUE(becomesActive(other.getId(), 10));

    // Started again in the same directory, as the menu entry would: refused, and the first
    // copy's window comes to the front.
    const int status = shell("cd '" + dir.string() +
                             "' && timeout 20 ./thrimble >second-out.txt 2>second-err.txt");
    EXPECT_EQ(status, 1);
    // The path in the message has its links resolved, so the expected one goes through canonical()
    // too.
    EXPECT_EQ(readFile(dir / "second-err.txt"),
              "thrimble: another Thrimble is already running and writing its log in " +
                  fs::canonical(dir).string() + "; only one can play at a time\n");
    EXPECT_EQ(readFile(dir / "second-out.txt"), "");
    EXPECT_TRUE(becomesActive(window.getId(), 10))
        << "the active window is " << activeWindow() << ", not the game's " << window.getId();
    ASSERT_TRUE(first.running());
    // The first copy's log was not emptied: it holds its whole start.
    const std::vector<std::string> messages = logMessages(first.log());
    EXPECT_TRUE(logHas(messages, "Game Manager started successfully\n"));

    ASSERT_TRUE(keyPress("Escape"));
    const std::optional<int> ended = first.waitForExit(20);
    ASSERT_TRUE(ended && WIFEXITED(*ended));
    EXPECT_EQ(WEXITSTATUS(*ended), 0);
    // Once it has ended, a new copy plays again.
    Game again({dir, {}, {}, {}, {}});
    const Window reopened = Window::find(60);
    ASSERT_TRUE(reopened.found()) << again.standardError();
    ASSERT_TRUE(WindowManager::activate(reopened.getId()));
    ASSERT_TRUE(keyPress("Escape"));
    const std::optional<int> againEnded = again.waitForExit(20);
    ASSERT_TRUE(againEnded && WIFEXITED(*againEnded));
    EXPECT_EQ(WEXITSTATUS(*againEnded), 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, EndToEndDesktopTest, testing::ValuesIn(screenSizes),
                         [](const testing::TestParamInfo<std::string>& info) {
                             // The size holds only digits and an x, so a test is listed with a
                             // name ending in, for example, screen1366x768.
                             return "screen" + info.param;
                         });

TEST(EndToEndCommandLineTest, HelpAndVersionAnswerAndOtherArgumentsAreRefusedAndOpenNoWindow) {
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string outStarts, errStarts; // an empty one must stay empty
    };
    const std::string usage = "Usage: thrimble [--help] [--version] [--backend NAME] [--terminal]\n"
                              "                [--record FILE | --replay FILE]\n";
    const std::string version = std::string("thrimble ") + THRIMBLE_VERSION + "\n";
    // "--bogus --help" answers with the help and status 0, so a request for help wins even over an
    // unknown argument before it. The other refusals give status 2 and put the reason ahead of the
    // usage.
    const std::vector<Case> cases = {
        {{"--help"}, 0, usage, ""},
        {{"-h"}, 0, usage, ""},
        {{"--version"}, 0, version, ""},
        {{"-v"}, 0, version, ""},
        {{"--bogus", "--help"}, 0, usage, ""},
        {{"--bogus"}, 2, "", "thrimble: unknown argument '--bogus'\n" + usage},
        {{"-x"}, 2, "", "thrimble: unknown argument '-x'\n" + usage},
        {{"play"}, 2, "", "thrimble: unknown argument 'play'\n" + usage},
        {{"--helpme"}, 2, "", "thrimble: unknown argument '--helpme'\n" + usage},
        {{"--record"}, 2, "", "thrimble: --record needs a file name\n" + usage},
        {{"--replay"}, 2, "", "thrimble: --replay needs a file name\n" + usage},
        {{"--record", "a.replay", "--replay", "b.replay"},
         2,
         "",
         "thrimble: a run either records or replays, not both\n" + usage},
        {{"--backend"}, 2, "", "thrimble: --backend needs the name of a backend\n" + usage},
        {{"--backend", "headless", "extra"}, 2, "", "thrimble: unknown argument 'extra'\n" + usage},
        {{"--terminal", "extra"}, 2, "", "thrimble: unknown argument 'extra'\n" + usage},
    };
    const XServer x;
    ASSERT_TRUE(x.running());
    // All 15 cases run twice, once with DISPLAY taken out of the environment: the answers must not
    // depend on there being a screen.
    for (const bool withDisplay : {false, true})
        for (const Case& c : cases) {
            std::string arguments;
            // Each argument is put in single quotes so that the shell passes it on as it stands; a
            // case must therefore not contain a single quote itself.
            for (const std::string& argument : c.arguments)
                arguments += " '" + argument + "'";
            SCOPED_TRACE(arguments + (withDisplay ? " with" : " without") + " a display");
            // A new copy for each run, because the last check looks for a log file and one left by
            // an earlier run would make it fail.
            const fs::path dir = freshRunCopy("arguments");
            const std::string environment = withDisplay ? "env" : "env -u DISPLAY";
            const int status = shell("cd '" + dir.string() + "' && " + environment +
                                     " timeout 10 ./thrimble" + arguments + " >out.txt 2>err.txt");
            EXPECT_EQ(status, c.status);
            for (const auto& [file, starts] :
                 {std::pair{"out.txt", c.outStarts}, std::pair{"err.txt", c.errStarts}}) {
                const std::string text = readFile(dir / file);
                if (starts.empty()) {
                    EXPECT_EQ(text, "") << file;
                } else {
                    EXPECT_EQ(text.rfind(starts, 0), 0u) << file << ": " << text;
                }
            }
            // The usage says where the log is: the run directory, when run from one.
            if (c.outStarts == usage || c.errStarts.find(usage) != std::string::npos) {
                // The usage goes to the error output when the status is not 0 and to the standard
                // output otherwise, so the status picks the file to look in.
                EXPECT_NE(readFile(dir / (c.status ? "err.txt" : "out.txt")).find("build/run"),
                          std::string::npos);
            }
            // The engine never started: it would have begun its log.
            EXPECT_FALSE(fs::exists(dir / "Debugthrimble.log"));
        }
}

} // namespace
