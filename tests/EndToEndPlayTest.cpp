// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// The real program played as a user plays it, in a real window on an X server of its own: what
// the screen shows, what the keys do, what reaches standard output and what the log holds.
#include "EndToEnd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>

namespace {

using namespace e2e;

struct Letter {
    float x, y;
    int spawnIndex;
    float speed;
};

// Parses the two lines each letter prints; fails the test on a line of any other form.
std::vector<Letter> parseLetters(const std::vector<Line>& lines, std::size_t from = 0) {
    static const std::regex spawn(
        R"(Spawn position: \((-?\d+\.\d\d),(-?\d+\.\d\d)\) from spawnindex (-?\d+)\n)");
    static const std::regex velocity(
        R"(Object made with velocity \((-?\d+\.\d{6}),(-?\d+\.\d{6})\)\n)");
    std::vector<Letter> letters;
    for (std::size_t i = from; i + 1 < lines.size(); i += 2) {
        std::smatch where, how;
        EXPECT_TRUE(std::regex_match(lines[i].text, where, spawn)) << lines[i].text;
        EXPECT_TRUE(std::regex_match(lines[i + 1].text, how, velocity)) << lines[i + 1].text;
        if (where.empty() || how.empty())
            break;
        const float vx = std::stof(how[1]), vy = std::stof(how[2]);
        letters.push_back({std::stof(where[1]), std::stof(where[2]), std::stoi(where[3]),
                           std::sqrt(vx * vx + vy * vy)});
    }
    return letters;
}

// The four spawn places on a 120 by 36 world: above, below, left and right of the screen.
void expectFromSpawnTable(const Letter& letter) {
    const auto whole = [](float v) { return std::floor(v) == v; };
    switch (letter.spawnIndex) {
    case 0:
        EXPECT_TRUE(letter.x >= 60 && letter.x <= 79 && whole(letter.x)) << letter.x;
        EXPECT_EQ(letter.y, -10);
        break;
    case 1:
        EXPECT_EQ(letter.x, 60);
        EXPECT_TRUE(letter.y >= 46 && letter.y <= 65 && whole(letter.y)) << letter.y;
        break;
    case 2:
        EXPECT_EQ(letter.x, -10);
        EXPECT_TRUE(letter.y >= 18 && letter.y <= 37 && whole(letter.y)) << letter.y;
        break;
    case 3:
        EXPECT_EQ(letter.x, 130);
        EXPECT_TRUE(letter.y >= 18 && letter.y <= 37 && whole(letter.y)) << letter.y;
        break;
    default:
        ADD_FAILURE() << "spawn index " << letter.spawnIndex;
    }
}

// The player is the only white thing below the counters' row.
std::optional<sf::Vector2f> playerAt(const Window& window, double* when, const Game& game) {
    const double before = game.secondsSinceStart();
    const sf::Image image = window.capture();
    *when = (before + game.secondsSinceStart()) / 2;
    return centreOfHue(image, cells(0, 2, 120, 34), Hue::White);
}

// Holds a key for about a second and returns the player's speed across the screen in pixels
// per second, from two screenshots taken while it was held.
double heldSpeed(const Window& window, const Game& game, const std::string& key) {
    keyDown(key);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    double t0 = 0, t1 = 0;
    const auto from = playerAt(window, &t0, game);
    std::this_thread::sleep_for(std::chrono::milliseconds(900));
    const auto to = playerAt(window, &t1, game);
    keyUp(key);
    if (!from || !to)
        return NAN;
    return (to->x - from->x) / (t1 - t0);
}

class EndToEndPlayTest : public testing::Test {
protected:
    XServer x;
};

TEST_F(EndToEndPlayTest, StartScreenThenAGameWithCountersLettersMovesAndAWonRound) {
    ASSERT_TRUE(x.running());
    Game game({freshRunCopy("play"), {}, {}, {}, {}});
    const Window window = Window::find(60);
    ASSERT_TRUE(window.found());
    ASSERT_TRUE(window.placeAndFocus());

    sf::Image seen;
    ASSERT_TRUE(window.waitFor(showsStartScreen, 30, &seen))
        << "yellow in the middle: " << countHue(seen, cells(20, 8, 80, 20), Hue::Yellow);
    EXPECT_FALSE(showsCounters(seen));
    EXPECT_EQ(game.lineCount(), 0u);

    ASSERT_TRUE(keyPress("space"));
    ASSERT_TRUE(game.waitForLines(48, 30));
    // Nothing more comes at once: the 24 letters are all that a start makes.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::vector<Line> start = game.lines();
    const std::vector<Letter> letters =
        parseLetters(std::vector<Line>(start.begin(), start.begin() + 48));
    ASSERT_EQ(letters.size(), 24u);
    for (const Letter& letter : letters) {
        expectFromSpawnTable(letter);
        EXPECT_NEAR(letter.speed, 0.1, 1e-5);
    }

    ASSERT_TRUE(window.waitFor(showsCounters, 10, &seen))
        << "green left " << countHue(seen, cells(14, 1, 12, 1), Hue::Green) << ", red middle "
        << countHue(seen, cells(54, 1, 12, 1), Hue::Red) << ", green right "
        << countHue(seen, cells(94, 1, 12, 1), Hue::Green);
    EXPECT_FALSE(showsStartScreen(seen));
    // The counters stand in row 1 only: row 0 and row 2 around them are dark.
    EXPECT_EQ(countHue(seen, cells(0, 0, 120, 1), Hue::Green), 0);
    EXPECT_EQ(countHue(seen, cells(0, 0, 120, 1), Hue::Red), 0);

    // About 15 moves a second of 1.5 cells of 12 pixels: some 270 pixels a second.
    const double right = heldSpeed(window, game, "d");
    EXPECT_GT(right, 130) << "D held moved the player " << right << " px/s";
    EXPECT_LT(right, 360) << "D held moved the player " << right << " px/s";
    const double left = heldSpeed(window, game, "a");
    EXPECT_LT(left, -130) << "A held moved the player " << left << " px/s";
    EXPECT_GT(left, -360) << "A held moved the player " << left << " px/s";
    // Let go, the player stands still.
    double t0 = 0, t1 = 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto resting = playerAt(window, &t0, game);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const auto later = playerAt(window, &t1, game);
    ASSERT_TRUE(resting && later);
    EXPECT_NEAR(resting->x, later->x, 1.0);

    // Right counts as a right letter; the 25th wins the round, and later letters fly at 0.2.
    const double winPressed = game.secondsSinceStart();
    std::string rights = "xdotool key --delay 40";
    for (int i = 0; i < 25; ++i)
        rights += " Right";
    ASSERT_EQ(shell(rights), 0);
    const double winSent = game.secondsSinceStart();
    const std::size_t before = game.lineCount();
    ASSERT_TRUE(game.waitForLines(before + 2, 120)) << "no new letter came after the won round";
    // Finish the pair that may be on its way.
    game.waitForLines(game.lineCount() + (game.lineCount() % 2), 5);
    const std::vector<Line> all = game.lines();
    std::size_t firstFast = all.size();
    for (std::size_t i = 48; i + 1 < all.size(); i += 2) {
        const std::vector<Letter> one = parseLetters({all[i], all[i + 1]});
        ASSERT_EQ(one.size(), 1u);
        const bool fast = std::fabs(one[0].speed - 0.2f) < 1e-5;
        if (!fast) {
            EXPECT_NEAR(one[0].speed, 0.1, 1e-5);
            EXPECT_EQ(firstFast, all.size()) << "a round 1 letter after a round 2 one";
            // A letter made at round 1 speed was made before the last Right arrived.
            EXPECT_LT(all[i + 1].at, winSent + 1.0);
        } else if (firstFast == all.size()) {
            firstFast = i;
            EXPECT_GT(all[i + 1].at, winPressed);
        }
    }
    EXPECT_LT(firstFast, all.size()) << "no letter at 0.2 cells a step after the won round";

    // Released in a game, Escape brings the start screen back.
    ASSERT_TRUE(keyPress("Escape"));
    EXPECT_TRUE(window.waitFor(showsStartScreen, 10, &seen));
    EXPECT_FALSE(showsCounters(seen));

    ASSERT_TRUE(keyPress("Escape"));
    const std::optional<int> status = game.waitForExit(20);
    ASSERT_TRUE(status.has_value());
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0);
}

TEST_F(EndToEndPlayTest, LosingAllLivesOrQuittingBringsBackTheStartScreenAndEscapeEndsIt) {
    ASSERT_TRUE(x.running());
    Game game({freshRunCopy("lose"), {}, {}, {}, {}});
    Window window;
    ASSERT_TRUE(openOnStartScreen(window));

    ASSERT_TRUE(keyPress("space"));
    ASSERT_TRUE(game.waitForLines(48, 30));
    ASSERT_TRUE(window.waitFor(showsCounters, 10));
    // Four wrong letters leave one life: still a game. The letters need some eight seconds to
    // reach the player, so none of them has touched it yet.
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(keyPress("Left"));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    sf::Image seen = window.capture();
    EXPECT_TRUE(showsCounters(seen));
    EXPECT_FALSE(showsStartScreen(seen));
    // The fifth ends it.
    ASSERT_TRUE(keyPress("Left"));
    ASSERT_TRUE(window.waitFor(showsStartScreen, 10, &seen));
    EXPECT_FALSE(showsCounters(seen));

    // A second game, left with Escape released.
    const std::size_t before = game.lineCount();
    ASSERT_TRUE(keyPress("space"));
    ASSERT_TRUE(game.waitForLines(before + 48, 30));
    ASSERT_TRUE(window.waitFor(showsCounters, 10));
    ASSERT_TRUE(keyPress("Escape"));
    ASSERT_TRUE(window.waitFor(showsStartScreen, 10));

    // Pressed on the start screen, Escape ends the program within a few frames.
    const double pressed = game.secondsSinceStart();
    ASSERT_TRUE(keyPress("Escape"));
    const std::optional<int> status = game.waitForExit(20);
    ASSERT_TRUE(status.has_value());
    EXPECT_LT(game.secondsSinceStart() - pressed, 2.0);
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0);

    bool wellFormed = false;
    const std::vector<std::string> messages = logMessages(game.log(), &wellFormed);
    EXPECT_TRUE(wellFormed) << game.log();
    EXPECT_EQ(missingStartUpMessage(messages), "") << "start-up line missing or out of order";
    EXPECT_EQ(messages.front(), startUpMessages().front());
    // One refused altitude for each of the three start screens.
    EXPECT_EQ(std::count(messages.begin(), messages.end(),
                         "ATTEMPTED ALTITUDE OF 5 IS OUT OF RANGE 0-4\n"),
              3);
    // Each game's end: the new start screen's marks refused for the 24 letters in play.
    const std::vector<int> letters = lettersAtGameEnds(messages);
    EXPECT_EQ(letters, (std::vector<int>{24, 24}));
}

} // namespace
