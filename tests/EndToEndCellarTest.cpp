// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// The Cellar example played end to end as a user plays it: its own binary from a copy of its run
// directory, on an X server of its own, with keys and clicks through xdotool and screenshots.
// The room: hero at (20, 18), a wall at column 30 over rows 13 to 23, gems at (20, 8), (40, 18)
// and (60, 28), the gem count at the bottom left and the sparks' count at the bottom right.
#include "EndToEnd.h"
#include "TestSupport.h"

#include <thrimble/Key.h>

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sys/wait.h>

namespace {

using namespace e2e;

fs::path freshCellarCopy(const std::string& name) {
    const fs::path dir = fs::current_path() / name;
    fs::remove_all(dir);
    fs::copy(fs::path(THRIMBLE_BINARY_DIR) / "examples/cellar/run", dir,
             fs::copy_options::recursive);
    return dir;
}

bool isMagenta(sf::Color p) {
    return p.r > 140 && p.b > 140 && p.g < 80;
}

// Which pixels of the region are lit in the colour, as one string: equal strings, equal pictures.
std::string litPixels(const sf::Image& image, sf::IntRect region,
                      bool (*colour)(sf::Color) = isMagenta) {
    std::string lit;
    for (int y = region.top; y < region.top + region.height; ++y)
        for (int x = region.left; x < region.left + region.width; ++x)
            lit += colour(image.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y))) ? '#'
                                                                                              : '.';
    return lit;
}

bool isYellow(sf::Color p) {
    return isHue(p, Hue::Yellow);
}

const sf::IntRect gemCount = cells(12, 35, 16, 1);
const sf::IntRect sparkCount = cells(90, 35, 20, 1);
const sf::IntRect lastGem = cells(59, 27, 3, 3);

bool keys(const std::string& names) {
    return shell("xdotool key --delay 70 " + names) == 0;
}

std::string times(int count, const std::string& key) {
    std::string names;
    for (int i = 0; i < count; ++i)
        names += key + " ";
    return names;
}

// A left click at a cell of the window, which stands at the screen's corner.
bool clickAt(const Window& window, int column, int row) {
    return shell("xdotool mousemove --window " + window.getId() + " " +
                 std::to_string(column * 12 + 6) + " " + std::to_string(row * 32 + 16) +
                 " click 1") == 0;
}

// The hero is the only green thing in the room.
std::optional<sf::Vector2f> heroAt(const Window& window) {
    return centreOfHue(window.capture(), cells(0, 0, 120, 34), Hue::Green);
}

std::vector<std::string> lineTexts(const Game& game) {
    std::vector<std::string> texts;
    for (const Line& line : game.lines())
        texts.push_back(line.text);
    return texts;
}

class EndToEndCellarTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(x.running());
        const fs::path dir = freshCellarCopy("cellar");
        game.emplace(GameOptions{dir, {}, {}, {}, dir / "cellar"});
        window = Window::find(60);
        ASSERT_TRUE(window.found());
        ASSERT_TRUE(window.placeAndFocus());
        // The room is up once the last gem turns in its place.
        ASSERT_TRUE(window.waitFor(
            [](const sf::Image& image) {
                return countHue(image, lastGem, Hue::Red) == 0 &&
                       litPixels(image, lastGem).find('#') != std::string::npos;
            },
            30));
    }

    XServer x;
    std::optional<Game> game;
    Window window;
};

TEST_F(EndToEndCellarTest, AGemTurnsAWallStopsTheHeroCountersCountAndTheGameEndsItself) {
    // The gem's four frames, each shown for five passes: screenshots, however slowly a loaded
    // machine takes them, meet at least three of its pictures.
    std::set<std::string> pictures;
    EXPECT_TRUE(window.waitFor(
        [&](const sf::Image& image) {
            pictures.insert(litPixels(image, lastGem));
            return pictures.size() >= 3;
        },
        20))
        << "the gem shows " << pictures.size() << " pictures";
    const sf::Image start = window.capture();

    // Twelve steps right would take the hero to column 32; the wall at 30 stops it at 27.
    ASSERT_TRUE(keys(times(12, "Right")));
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    const auto stopped = heroAt(window);
    ASSERT_TRUE(stopped);
    EXPECT_NEAR(stopped->x, 27 * 12 + 6, 8) << "the hero stands at pixel " << stopped->x;
    ASSERT_TRUE(keys(times(3, "Right")));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto still = heroAt(window);
    ASSERT_TRUE(still);
    EXPECT_NEAR(still->x, stopped->x, 1.0);

    // A click throws a spark toward the pointer; it flies out of the room and is counted.
    ASSERT_TRUE(clickAt(window, 116, 18));
    ASSERT_TRUE(game->waitForLines(1, 10));
    EXPECT_EQ(lineTexts(*game), std::vector<std::string>{"spark out\n"});
    sf::Image seen;
    EXPECT_TRUE(window.waitFor(
        [&](const sf::Image& image) {
            return litPixels(image, sparkCount, isYellow) != litPixels(start, sparkCount, isYellow);
        },
        5, &seen));

    // Up to the first gem: the count at the bottom left changes.
    ASSERT_TRUE(keys(times(7, "Left") + times(7, "Up")));
    ASSERT_TRUE(game->waitForLines(2, 10));
    EXPECT_TRUE(window.waitFor(
        [&](const sf::Image& image) {
            return litPixels(image, gemCount) != litPixels(start, gemCount);
        },
        5));
    // Another spark, thrown up and out, before the walk goes on.
    ASSERT_TRUE(clickAt(window, 20, 1));
    ASSERT_TRUE(game->waitForLines(3, 10));

    // Round the wall's top (row 10 clears it) to the second gem, then down to the third, which
    // ends the game.
    ASSERT_TRUE(keys("Up " + times(20, "Right") + times(5, "Down")));
    ASSERT_TRUE(game->waitForLines(4, 10));
    ASSERT_TRUE(clickAt(window, 40, 1));
    ASSERT_TRUE(game->waitForLines(5, 10));
    ASSERT_TRUE(keys(times(20, "Right") + times(10, "Down")));
    const std::optional<int> status = game->waitForExit(15);
    ASSERT_TRUE(status) << "the game did not end itself";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
    EXPECT_EQ(lineTexts(*game),
              (std::vector<std::string>{"spark out\n", "gems 1 of 3\n", "spark out\n",
                                        "gems 2 of 3\n", "spark out\n", "gems 3 of 3\n"}));
    EXPECT_EQ(game->standardError().find("rror"), std::string::npos) << game->standardError();

    // Ids in the order the room is built: rug 0, walls 1 and 2, gems 3 to 5, the counters 6 and
    // 7, the hero 8, then the sparks from 9. Each spark and gem leaves the world at the end of
    // the pass that marked it; the rest leave at the world's shut-down, in list order.
    std::vector<int> removed;
    static const std::regex removal(R"(Object (\d+) successfull found for removal\n)");
    for (const std::string& message : logMessages(game->log())) {
        std::smatch match;
        if (std::regex_match(message, match, removal))
            removed.push_back(std::stoi(match[1]));
    }
    EXPECT_EQ(removed, (std::vector<int>{9, 3, 10, 4, 11, 5, 0, 1, 2, 6, 7, 8}));
}

TEST_F(EndToEndCellarTest, EscapeEndsTheGameWithStatusZero) {
    ASSERT_TRUE(keys("Escape"));
    const std::optional<int> status = game->waitForExit(15);
    ASSERT_TRUE(status) << "Escape did not end the game";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
    EXPECT_TRUE(game->lines().empty());
}

// Cellar on the headless backend with its own --record and --replay, until Escape at pass 40.
int cellarStatus(const fs::path& dir, std::vector<std::string> arguments, const std::string& script,
                 std::string* said = nullptr) {
    GameOptions options{dir, {}, {{"THRIMBLE_BACKEND", "headless"}}, {"DISPLAY"}, dir / "cellar"};
    if (!script.empty())
        options.setEnv.push_back({"THRIMBLE_SCRIPT", script});
    options.arguments = std::move(arguments);
    Game game(options);
    const std::optional<int> status = game.waitForExit(60);
    EXPECT_TRUE(status.has_value()) << "cellar did not end";
    if (said)
        *said = game.standardError();
    return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
}

TEST(EndToEndCellarReplayTest, ItEndsWithWhatItsGameLoopReturnsAndAReplayGoneAstrayReturnsOne) {
    const fs::path dir = freshCellarCopy("cellar-replay");
    const fs::path recording = dir / "walk.replay";
    ASSERT_EQ(cellarStatus(dir, {"--record", recording.string()},
                           "3 tap Right; 4 tap Right; 5 tap Up; 20 tap Down; 40 tap Escape"),
              0);
    std::string said;
    EXPECT_EQ(cellarStatus(dir, {"--replay", recording.string()}, "", &said), 0);
    EXPECT_EQ(said, "");

    // The first step right, at pass 3, taken left: the loop stops there and returns 1.
    std::string changed = testsupport::readFile(recording.string());
    const std::string right = "\nE 0 " + std::to_string(static_cast<int>(tb::Key::Right)) + " ";
    const std::size_t at = changed.find(right);
    ASSERT_NE(at, std::string::npos);
    changed.replace(at, right.size(),
                    "\nE 0 " + std::to_string(static_cast<int>(tb::Key::Left)) + " ");
    const fs::path astray = dir / "astray.replay";
    testsupport::writeFile(astray.string(), testsupport::resignedRecording(changed));
    EXPECT_EQ(cellarStatus(dir, {"--replay", astray.string()}, "", &said), 1);
    EXPECT_EQ(said.rfind("cellar: the replay went astray at pass 3 of 40: its world has ", 0), 0u)
        << said;
    EXPECT_EQ(testsupport::countOccurrences(said, "\n"), 1) << said;

    // A recording of the letter game is not Cellar's.
    const fs::path other = dir / "other.replay";
    std::string otherGame = testsupport::readFile(recording.string());
    otherGame.replace(otherGame.find("game cellar"), 11, "game thrimble");
    testsupport::writeFile(other.string(), otherGame);
    EXPECT_EQ(cellarStatus(dir, {"--replay", other.string()}, "", &said), 1);
    EXPECT_EQ(said, "cellar: the recording " + other.string() +
                        " is refused: it is a recording of the game \"thrimble\", not of "
                        "\"cellar\"\n");
}

} // namespace
