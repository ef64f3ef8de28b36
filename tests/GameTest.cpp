// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include "GameFixture.h"
#include "Lives.h"
#include "Points.h"
#include "Rounds.h"
#include <thrimble/EventDeath.h>
#include <thrimble/EventView.h>
#include <thrimble/GameManager.h>
#include <thrimble/sfml/Sfml.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

using gamefixture::countOf;
using gamefixture::objectsOf;
using gamefixture::press;
using gamefixture::sendKey;
using gamefixture::spriteLabel;
using gamefixture::theOne;
using tb::Key;
using tb::KeyboardAction;
using testsupport::countOccurrences;
using testsupport::readLog;

namespace {

const gamefixture::DataLayout fullData{"full", true, {}, {}};
using GameTest = GameFixture<fullData>;

int valueOf(const tb::ViewObject* counter) {
    return counter ? counter->getValue() : -9999;
}

struct Counters {
    int points, rounds, lives;
};

Counters readCounters() {
    return {valueOf(theOne<Points>()), valueOf(theOne<Rounds>()), valueOf(theOne<Lives>())};
}

bool onlyTheStartScreenIsLeft() {
    const tb::ObjectList all = tb::WorldManager::getInstance().getAllObjects();
    return all.getCount() == 1 && dynamic_cast<GameStart*>(all[0]) != nullptr;
}

// A point inside the world where no letter is and the player is not.
const tb::Vector openSpot(10, 5);

TEST_F(GameTest, SpaceStartsAGameOfThreeCountersOnePlayerAndTwentyFourLetters) {
    new GameStart;
    press(Key::A); // any other key only sends a death event
    ASSERT_EQ(world.getAllObjects().getCount(), 1);

    press(Key::Space);
    // The release that follows finds no start screen, so no second game is made.
    sendKey(Key::Space, KeyboardAction::Released);
    const tb::ObjectList all = world.getAllObjects();
    EXPECT_EQ(all.getCount(), 28);
    EXPECT_EQ(countOf<GameStart>(), 0);
    EXPECT_EQ(countOf<Player>(), 1);
    EXPECT_EQ(countOf<Enemy>(), 24);
    const Counters counters = readCounters();
    EXPECT_EQ(counters.points, 0);
    EXPECT_EQ(counters.rounds, 1);
    EXPECT_EQ(counters.lives, 5);

    const Player* player = theOne<Player>();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->getPosition().x, 60);
    EXPECT_EQ(player->getPosition().y, 18);
    EXPECT_EQ(spriteLabel(player), "P1");
    for (const Enemy* letter : objectsOf<Enemy>()) {
        // Round 1 at progress 0: one of E2 to E5, flying at 0.1 cells per step.
        EXPECT_GE(letter->getLetter(), 1);
        EXPECT_LE(letter->getLetter(), 4);
        EXPECT_EQ(spriteLabel(letter), "E" + std::to_string(letter->getLetter() + 1));
        EXPECT_NEAR(letter->getSpeed(), 0.1f, 1e-6);
        EXPECT_EQ(letter->getSolidity(), tb::Solidity::Passable);
    }
    world.update();
    EXPECT_EQ(world.getAllObjects().getCount(), 28);
}

TEST_F(GameTest, TheStartScreenStandsInTheMiddleAboveEverything) {
    const std::string before = readLog();
    GameStart* screen = new GameStart;
    EXPECT_EQ(screen->getType(), "GameStart");
    EXPECT_EQ(screen->getPosition().x, 60);
    EXPECT_EQ(screen->getPosition().y, 18);
    EXPECT_EQ(screen->getAltitude(), 4);
    EXPECT_EQ(screen->getSolidity(), tb::Solidity::Untouchable);
    EXPECT_EQ(spriteLabel(screen), "start");
    const std::string line = "ATTEMPTED ALTITUDE OF 5 IS OUT OF RANGE 0-4\n";
    EXPECT_EQ(countOccurrences(readLog(), line), countOccurrences(before, line) + 1);
}

TEST_F(GameTest, TwentyFiveRightLettersWinTheRound) {
    Player* player = startGame();
    ASSERT_NE(player, nullptr);
    press(Key::Right, 24);
    EXPECT_EQ(player->getProgress(), 24);
    EXPECT_EQ(spriteLabel(player), "P25");
    EXPECT_EQ(readCounters().points, 24);

    press(Key::Right);
    const Counters counters = readCounters();
    EXPECT_EQ(counters.points, 34);
    EXPECT_EQ(counters.rounds, 2);
    EXPECT_EQ(counters.lives, 7);
    EXPECT_EQ(player->getProgress(), 0);
    EXPECT_EQ(player->getRound(), 2);
    EXPECT_EQ(spriteLabel(player), "P1");
    EXPECT_EQ(tb::sfml::getSound("win")->getStatus(), sf::Sound::Playing);

    // Letters in flight keep their speed; the next ones fly at 0.2 cells per step.
    for (const Enemy* letter : objectsOf<Enemy>())
        EXPECT_NEAR(letter->getSpeed(), 0.1f, 1e-6);
    const Enemy* next = new Enemy(player);
    EXPECT_NEAR(next->getSpeed(), 0.2f, 1e-6);
    EXPECT_GE(next->getLetter(), 1);
    EXPECT_LE(next->getLetter(), 4);

    // The second round starts with 7 lives: six wrong letters leave one.
    press(Key::Left, 6);
    EXPECT_EQ(readCounters().lives, 1);
    EXPECT_EQ(countOf<GameStart>(), 0);
}

TEST_F(GameTest, FiveWrongLettersEndTheGame) {
    Player* player = startGame();
    ASSERT_NE(player, nullptr);
    for (int shown : {4, 3, 2, 1}) {
        press(Key::Left);
        EXPECT_EQ(readCounters().lives, shown);
        EXPECT_EQ(tb::sfml::getSound("LL")->getStatus(), sf::Sound::Playing);
    }
    EXPECT_EQ(spriteLabel(player), "P1");
    EXPECT_EQ(countOf<GameStart>(), 0);
    press(Key::Left);
    // The lives counter never shows 0: the game ends instead.
    EXPECT_EQ(readCounters().lives, 1);
    EXPECT_EQ(countOf<GameStart>(), 1);
    world.update();
    EXPECT_TRUE(onlyTheStartScreenIsLeft());
    EXPECT_FALSE(tb::GameManager::getInstance().getGameOver());

    // The new start screen starts the next game from scratch.
    press(Key::Space);
    const Counters counters = readCounters();
    EXPECT_EQ(counters.points, 0);
    EXPECT_EQ(counters.rounds, 1);
    EXPECT_EQ(counters.lives, 5);
}

TEST_F(GameTest, EscapeReleasedInAGameReturnsToTheStartScreen) {
    ASSERT_NE(startGame(), nullptr);
    press(Key::Escape);
    world.update();
    EXPECT_EQ(world.getAllObjects().getCount(), 28);
    EXPECT_EQ(countOf<GameStart>(), 0);

    sendKey(Key::Escape, KeyboardAction::Released);
    // The letters are queued now: one that touches the player makes no replacement.
    Enemy* letter = objectsOf<Enemy>().front();
    const Player* player = theOne<Player>();
    world.moveObject(letter, player->getPosition());
    EXPECT_TRUE(letter->isCollected());
    EXPECT_EQ(countOf<Enemy>(), 24);
    world.update();
    EXPECT_TRUE(onlyTheStartScreenIsLeft());
    EXPECT_FALSE(tb::GameManager::getInstance().getGameOver());
}

TEST_F(GameTest, EscapePressedOnTheStartScreenSetsGameOver) {
    new GameStart;
    sendKey(Key::Escape, KeyboardAction::Released);
    EXPECT_FALSE(tb::GameManager::getInstance().getGameOver());
    EXPECT_EQ(world.getAllObjects().getCount(), 1);
    // Game over cannot be cleared again, so it is set in a child process.
    EXPECT_EXIT(
        {
            press(Key::Escape);
            std::_Exit(tb::GameManager::getInstance().getGameOver() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// The draws a new letter makes, replayed from the same seed.
struct ReplayedLetter {
    int spawnIndex;
    tb::Vector spawn;
    tb::Vector aimOffset; // subtracted from the player's position
    int letterDraw;       // rand() % 4
};

ReplayedLetter replay(unsigned seed) {
    std::srand(seed);
    int r[8];
    for (int& draw : r)
        draw = std::rand();
    const tb::Vector table[4] = {{60.0f + r[0] % 20, -10},
                                 {60, 46.0f + r[1] % 20},
                                 {-10, 18.0f + r[2] % 20},
                                 {130, 18.0f + r[3] % 20}};
    const int side = r[4] % 4;
    // The y offset is drawn before the x offset.
    return {side, table[side], tb::Vector(r[6] % 7, r[5] % 7), r[7] % 4};
}

TEST_F(GameTest, ANewLetterDrawsItsRandomNumbersInTheSetOrder) {
    Player* player = startGame();
    ASSERT_NE(player, nullptr);
    struct Case {
        int progress, base;
    };
    // From a needed index of 22 on, the letters keep to the last four.
    const Case cases[] = {{0, 1}, {20, 21}, {21, 22}, {22, 22}, {24, 22}};
    unsigned letterSeed = 7;
    for (const Case& c : cases) {
        press(Key::Right, c.progress - player->getProgress());
        ASSERT_EQ(player->getProgress(), c.progress);
        for (int repeat = 0; repeat < 8; ++repeat, ++letterSeed) {
            SCOPED_TRACE("progress " + std::to_string(c.progress) + " seed " +
                         std::to_string(letterSeed));
            const ReplayedLetter expected = replay(letterSeed);
            std::srand(letterSeed);
            testing::internal::CaptureStdout();
            const Enemy* letter = new Enemy(player);
            const std::string printed = testing::internal::GetCapturedStdout();

            EXPECT_EQ(letter->getSpawnIndex(), expected.spawnIndex);
            EXPECT_EQ(letter->getPosition().x, expected.spawn.x);
            EXPECT_EQ(letter->getPosition().y, expected.spawn.y);
            EXPECT_EQ(letter->getLetter(), c.base + expected.letterDraw);
            EXPECT_EQ(spriteLabel(letter), "E" + std::to_string(letter->getLetter() + 1));

            const float dx = 60 - expected.aimOffset.x - expected.spawn.x;
            const float dy = 18 - expected.aimOffset.y - expected.spawn.y;
            const float length = std::sqrt(dx * dx + dy * dy);
            const tb::Vector velocity = letter->getVelocity();
            EXPECT_NEAR(velocity.x, 0.1f * dx / length, 1e-6);
            EXPECT_NEAR(velocity.y, 0.1f * dy / length, 1e-6);

            char spawnLine[100];
            std::snprintf(spawnLine, sizeof spawnLine,
                          "Spawn position: (%.02f,%.02f) from spawnindex %d\n", expected.spawn.x,
                          expected.spawn.y, expected.spawnIndex);
            const std::string velocityPrefix = "Object made with velocity (";
            ASSERT_EQ(printed.rfind(spawnLine, 0), 0u) << printed;
            const std::string second = printed.substr(std::string(spawnLine).size());
            float printedX = 0, printedY = 0;
            char end = 0;
            ASSERT_EQ(std::sscanf(second.c_str(), "Object made with velocity (%f,%f)%c", &printedX,
                                  &printedY, &end),
                      3)
                << printed;
            EXPECT_EQ(end, '\n');
            EXPECT_EQ(second.back(), '\n');
            EXPECT_EQ(countOccurrences(printed, "\n"), 2);
            EXPECT_NEAR(printedX, velocity.x, 1e-6);
            EXPECT_NEAR(printedY, velocity.y, 1e-6);
        }
    }
}

TEST_F(GameTest, ALetterTouchedTwiceInOneFrameCountsOnce) {
    Player* player = startGame();
    ASSERT_NE(player, nullptr);
    Enemy* letter = objectsOf<Enemy>().front();
    const bool right = letter->getLetter() == 1;
    const tb::Vector at = player->getPosition();
    // Once by its own move, once by the player's.
    world.moveObject(letter, at);
    world.moveObject(player, tb::Vector(at.x + 1.5f, at.y));
    EXPECT_EQ(player->getProgress(), right ? 1 : 0);
    const Counters counters = readCounters();
    EXPECT_EQ(counters.points, right ? 1 : 0);
    EXPECT_EQ(counters.lives, right ? 5 : 4);
    EXPECT_EQ(countOf<Enemy>(), 25); // the touched letter and its one replacement
    world.update();
    EXPECT_EQ(countOf<Enemy>(), 24);
}

TEST_F(GameTest, ARightTouchAdvancesTheLookAndAWrongOneCostsALife) {
    Player* player = startGame();
    ASSERT_NE(player, nullptr);
    for (int progress = 0; progress < 3; ++progress) {
        for (Enemy* letter : objectsOf<Enemy>()) {
            if (letter->isCollected())
                continue;
            const bool right = letter->getLetter() == player->getProgress() + 1;
            if (!right && player->getLives() == 1)
                continue;
            const int livesBefore = player->getLives();
            const int progressBefore = player->getProgress();
            world.moveObject(letter, player->getPosition());
            EXPECT_EQ(player->getProgress(), progressBefore + (right ? 1 : 0));
            EXPECT_EQ(player->getLives(), livesBefore - (right ? 0 : 1));
            EXPECT_EQ(spriteLabel(player), "P" + std::to_string(player->getProgress() + 1));
            // Out of the player's way again, so the next touch is its own.
            world.moveObject(letter, openSpot);
            if (right)
                break;
        }
        world.update();
        EXPECT_EQ(countOf<Enemy>(), 24);
    }
}

TEST_F(GameTest, ThePlayersMoveInThePassAfterALetterWasDeletedMeetsOnlyWhatIsThere) {
    Player* player = startGame();
    ASSERT_NE(player, nullptr);
    // The letters stand still in a row along the bottom, clear of one another and of the player.
    const std::vector<Enemy*> letters = objectsOf<Enemy>();
    for (std::size_t i = 0; i < letters.size(); ++i) {
        letters[i]->setVelocity(tb::Vector(0, 0));
        letters[i]->setPosition(tb::Vector(3 + 4.5f * static_cast<float>(i), 33));
    }
    Enemy* touched = letters[0];
    Enemy* next = letters[1]; // the letter after it in the world's list
    const tb::Vector place(30, 18);
    touched->setPosition(place);
    world.moveObject(player, place);
    ASSERT_TRUE(touched->isCollected());
    const int progress = player->getProgress(), lives = player->getLives();
    world.update(); // the touched letter is deleted at the end of the pass
    // The next pass: the player steps within where the deleted letter was.
    world.moveObject(player, tb::Vector(place.x + 1.5f, place.y));
    EXPECT_EQ(player->getProgress(), progress);
    EXPECT_EQ(player->getLives(), lives);
    EXPECT_FALSE(next->isCollected());
    EXPECT_EQ(countOf<Enemy>(), 24);
    // And a step onto that next letter is its own touch.
    world.moveObject(player, next->getPosition());
    EXPECT_TRUE(next->isCollected());
}

TEST_F(GameTest, ALetterPastItsSpawnEdgeIsReplacedAndOneOnItsOwnSideIsNot) {
    Player* player = startGame();
    ASSERT_NE(player, nullptr);
    struct Case {
        int side;
        tb::Vector farSide, ownSide;
    };
    const Case cases[] = {{0, {10, 60}, {10, -20}},
                          {1, {10, -20}, {10, 60}},
                          {2, {150, 5}, {-20, 5}},
                          {3, {-20, 5}, {150, 5}}};
    for (const Case& c : cases) {
        SCOPED_TRACE("side " + std::to_string(c.side));
        for (bool far : {true, false}) {
            Enemy* letter = nullptr;
            while (!letter) {
                Enemy* candidate = new Enemy(player);
                if (candidate->getSpawnIndex() == c.side)
                    letter = candidate;
            }
            world.update();
            const int letters = countOf<Enemy>();
            world.moveObject(letter, openSpot);
            world.moveObject(letter, far ? c.farSide : c.ownSide);
            EXPECT_EQ(countOf<Enemy>(), letters + (far ? 1 : 0));
            world.update();
            // Replaced, or still flying outside the world.
            EXPECT_EQ(countOf<Enemy>(), letters);
            const std::vector<Enemy*> left = objectsOf<Enemy>();
            EXPECT_EQ(std::find(left.begin(), left.end(), letter) != left.end(), !far);
        }
    }
}

TEST_F(GameTest, TheTouchThatTakesTheLastLifeMakesNoReplacement) {
    Player* player = startGame();
    ASSERT_NE(player, nullptr);
    press(Key::Left, 4);
    std::vector<Enemy*> wrong;
    for (Enemy* letter : objectsOf<Enemy>()) {
        if (letter->getLetter() != 1)
            wrong.push_back(letter);
    }
    ASSERT_GE(wrong.size(), 2u);
    const int letters = countOf<Enemy>();
    world.moveObject(wrong[0], player->getPosition());
    EXPECT_EQ(countOf<Enemy>(), letters);
    EXPECT_EQ(countOf<GameStart>(), 1);
    // Queued letters still move in this frame's update; a second touch ends nothing more.
    world.moveObject(wrong[1], player->getPosition());
    EXPECT_EQ(countOf<Enemy>(), letters);
    EXPECT_EQ(countOf<GameStart>(), 1);
    world.update();
    EXPECT_TRUE(onlyTheStartScreenIsLeft());
}

TEST_F(GameTest, CountersFollowTheViewEventsOfTheirOwnLabel) {
    ASSERT_NE(startGame(), nullptr);
    struct Case {
        const char* label;
        int value;
        bool add;
        Counters after;
    };
    // From points 0, rounds 1, lives 5.
    const Case cases[] = {
        {"Points", 1, true, {1, 1, 5}},   {"Points", 10, true, {11, 1, 5}},
        {"Rounds", 1, true, {11, 2, 5}},  {"Lives:", -1, true, {11, 2, 4}},
        {"Lives:", 9, false, {11, 2, 9}}, {"Lives", 3, false, {11, 2, 9}},
        {"points", 5, true, {11, 2, 9}},  {"Rounds", 7, false, {11, 7, 9}},
        {"Points", -10, true, {1, 7, 9}}, // 11 - 10 is still above 0
        {"Points", -1, true, {1, 7, 9}},  // would reach 0: ignored
        {"Points", -5, false, {1, 7, 9}}, // the test adds the value even for a replacement
        {"Points", 0, false, {0, 7, 9}},  // 1 + 0 is above 0, so the replacement is made
        {"Points", 0, false, {0, 7, 9}},  {"Points", 4, false, {4, 7, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.label) + " " + std::to_string(c.value));
        const tb::EventView view(c.label, c.value, c.add);
        world.broadcastEvent(&view);
        const Counters now = readCounters();
        EXPECT_EQ(now.points, c.after.points);
        EXPECT_EQ(now.rounds, c.after.rounds);
        EXPECT_EQ(now.lives, c.after.lives);
    }
}

TEST_F(GameTest, ThePointsCounterTestsEveryViewEventBeforeItsLabel) {
    Points* points = new Points;
    points->setViewLabel("Points");
    Rounds* rounds = new Rounds;
    rounds->setViewLabel("Rounds");
    Lives* lives = new Lives;
    lives->setViewLabel("Lives:");
    const tb::EventView ignored("Rounds", -1, true);
    const tb::EventView other("Rounds", 3, true);
    const tb::EventDeath death;
    const tb::EventKeyboard keyboard;
    // At 0 points a negative event for another counter is ignored with 0; a positive one
    // passes to the label test, which ignores it too.
    EXPECT_EQ(points->eventHandler(&ignored), 0);
    EXPECT_EQ(points->eventHandler(&other), 0);
    EXPECT_EQ(points->eventHandler(&keyboard), 1);
    EXPECT_EQ(rounds->eventHandler(&other), 0);
    EXPECT_EQ(rounds->getValue(), 3);
    EXPECT_EQ(lives->eventHandler(&keyboard), 1);
    EXPECT_EQ(points->getValue(), 0);
    for (tb::ViewObject* counter : std::vector<tb::ViewObject*>{points, rounds, lives})
        EXPECT_EQ(counter->eventHandler(&death), 1);
    // All three are queued: a second mark is refused.
    for (tb::ViewObject* counter : std::vector<tb::ViewObject*>{points, rounds, lives})
        EXPECT_EQ(world.markForDelete(counter), -1);
    world.update();
    EXPECT_EQ(world.getAllObjects().getCount(), 0);
}

TEST_F(GameTest, ManyGamesLeaveOneStartScreenEachTime) {
    new GameStart;
    for (int game = 0; game < 5; ++game) {
        press(Key::Space);
        ASSERT_EQ(countOf<Player>(), 1);
        if (game % 2 == 0)
            sendKey(Key::Escape, KeyboardAction::Released);
        else
            press(Key::Left, 5);
        world.update();
        ASSERT_TRUE(onlyTheStartScreenIsLeft());
    }
}

} // namespace
