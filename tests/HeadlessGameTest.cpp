// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// The letter game's rules played through the whole engine on the headless backend: no X server,
// no sound device; keys go in as a player's would, and the frame is read back cell by cell.
#include "Enemy.h"
#include "GameFixture.h"
#include "Player.h"
#include <thrimble/DisplayManager.h>
#include <thrimble/GameManager.h>
#include <thrimble/Headless.h>
#include <thrimble/InputManager.h>

#include <cmath>
#include <cstdlib>
#include <regex>

using gamefixture::objectsOf;
using gamefixture::theOne;

namespace {

const gamefixture::DataLayout fullData{"headless", true, {}, {}};

// The number shown after a counter's label, as the screen shows it; -1 where it is not shown.
int shownCounter(const std::string& label) {
    int column = 0, row = 0;
    if (!tb::headless::find(label, column, row))
        return -1;
    const std::string rest = tb::headless::rowText(row).substr(column + label.size());
    std::smatch number;
    if (!std::regex_search(rest, number, std::regex("^ ?(-?[0-9]+)")))
        return -1;
    return std::stoi(number[1]);
}

// The cell an object's position stands in, as the headless grid places glyphs.
tb::headless::Cell cellAt(tb::Vector position) {
    return tb::headless::cell(static_cast<int>(std::floor(position.x + 0.5f)),
                              static_cast<int>(std::floor(position.y + 0.5f)));
}

} // namespace

class HeadlessGameTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        home = gamefixture::fs::current_path();
        gamefixture::fs::current_path(gamefixture::layOut(fullData));
        // Nothing here may need a display: none is there to find.
        unsetenv("DISPLAY");
        tb::GameManager::getInstance().setBackend("headless");
        ASSERT_EQ(tb::GameManager::getInstance().startUp(), 0);
        loadResources();
    }
    static void TearDownTestSuite() {
        tb::GameManager::getInstance().shutDown();
        GameStart::releaseDetached();
        gamefixture::fs::current_path(home);
    }
    void SetUp() override {
        ASSERT_TRUE(tb::headless::isActive());
        world.markAllForDelete();
        ASSERT_EQ(game.runPasses(1), 0);
        std::srand(seed);
        new GameStart;
        ASSERT_EQ(game.runPasses(1), 0);
    }

    // Space on the start screen, as a player starts a game.
    Player* startGame() {
        tb::headless::tap(tb::Key::Space);
        EXPECT_EQ(game.runPasses(2), 0);
        return theOne<Player>();
    }

    static inline gamefixture::fs::path home;
    unsigned seed = 20240611;
    tb::GameManager& game = tb::GameManager::getInstance();
    tb::WorldManager& world = tb::WorldManager::getInstance();
};

TEST_F(HeadlessGameTest, TheStartScreenIsDrawnAndSpaceStartsAGameWithItsCounters) {
    EXPECT_EQ(tb::DisplayManager::getInstance().getBackendName(), "headless");
    int lit = 0;
    for (int row = 0; row < 36; ++row) {
        for (int column = 0; column < 120; ++column)
            lit += tb::headless::cell(column, row).character != ' ';
    }
    EXPECT_GT(lit, 100) << "the start screen's sprite";
    EXPECT_EQ(shownCounter("Points"), -1);

    ASSERT_NE(startGame(), nullptr);
    EXPECT_EQ(shownCounter("Points"), 0);
    EXPECT_EQ(shownCounter("Lives:"), 5);
    EXPECT_EQ(shownCounter("Rounds"), 1);
    EXPECT_EQ(objectsOf<Enemy>().size(), 24u);
}

TEST_F(HeadlessGameTest, AHeldKeyMovesThePlayerOnScreenUntilItIsReleased) {
    Player* player = startGame();
    ASSERT_NE(player, nullptr);
    const tb::Vector start = player->getPosition();
    const char look = cellAt(start).character;
    ASSERT_NE(look, ' ');

    tb::headless::press(tb::Key::D);
    ASSERT_EQ(game.runPasses(9), 0);
    EXPECT_TRUE(tb::InputManager::getInstance().isKeyDown(tb::Key::D));
    const tb::Vector moved = player->getPosition();
    // Steps of one and a half cells to the right, one every few passes.
    const float steps = (moved.x - start.x) / 1.5f;
    EXPECT_GE(steps, 3);
    EXPECT_FLOAT_EQ(steps, std::round(steps));
    EXPECT_FLOAT_EQ(moved.y, start.y);
    EXPECT_EQ(cellAt(moved).character, look);
    EXPECT_EQ(cellAt(start).character, ' ');

    // The pass that hears the release may still take the step it had begun.
    tb::headless::release(tb::Key::D);
    ASSERT_EQ(game.runPasses(1), 0);
    EXPECT_FALSE(tb::InputManager::getInstance().isKeyDown(tb::Key::D));
    const float stopped = player->getPosition().x;
    ASSERT_EQ(game.runPasses(6), 0);
    EXPECT_EQ(player->getPosition().x, stopped);
}

TEST_F(HeadlessGameTest, TheRightLetterScoresAndAWrongOneCostsALife) {
    Player* player = startGame();
    ASSERT_NE(player, nullptr);
    Enemy* right = nullptr;
    for (Enemy* letter : objectsOf<Enemy>()) {
        if (letter->getLetter() == player->getProgress() + 1)
            right = letter;
    }
    ASSERT_NE(right, nullptr);
    world.moveObject(right, player->getPosition());
    ASSERT_EQ(game.runPasses(2), 0);
    EXPECT_EQ(shownCounter("Points"), 1);
    EXPECT_EQ(shownCounter("Lives:"), 5);

    Enemy* wrong = nullptr;
    for (Enemy* letter : objectsOf<Enemy>()) {
        if (letter->getLetter() != player->getProgress() + 1 && !letter->isCollected())
            wrong = letter;
    }
    ASSERT_NE(wrong, nullptr);
    world.moveObject(wrong, player->getPosition());
    ASSERT_EQ(game.runPasses(2), 0);
    EXPECT_EQ(shownCounter("Points"), 1);
    EXPECT_EQ(shownCounter("Lives:"), 4);
}

TEST_F(HeadlessGameTest, EscapeOnTheStartScreenEndsTheLoopThatRunDrives) {
    // The player's quit key, paced as fast as asked: run returns as soon as it is heard.
    tb::headless::press(tb::Key::Escape);
    EXPECT_EQ(game.run(), 0);
    EXPECT_TRUE(game.getGameOver());
}
