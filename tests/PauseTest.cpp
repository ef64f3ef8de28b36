// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// A game paused by a lost focus, through the game loop's real passes: a paused pass changes
// nothing, and a game paused at random moments goes on exactly as the same game never paused.
#include "GameFixture.h"
#include <thrimble/Clock.h>
#include <thrimble/GameManager.h>
#include <thrimble/Platform.h>

#include <random>
#include <sstream>

using gamefixture::theOne;

namespace {

const gamefixture::DataLayout pauseData{"pause", false, {}, {}};

// Every object's kind, look, place and velocity, and the player's score, in the list's order.
std::string worldState() {
    std::ostringstream state;
    const tb::ObjectList all = tb::WorldManager::getInstance().getAllObjects();
    for (int i = 0; i < all.getCount(); ++i) {
        const tb::Object* object = all[i];
        state << object->getType() << " " << gamefixture::spriteLabel(object) << " "
              << object->getPosition().x << "," << object->getPosition().y << " "
              << object->getVelocity().x << "," << object->getVelocity().y;
        if (const auto* counter = dynamic_cast<const tb::ViewObject*>(object))
            state << " value " << counter->getValue();
        if (const auto* player = dynamic_cast<const Player*>(object))
            state << " progress " << player->getProgress() << " lives " << player->getLives()
                  << " round " << player->getRound();
        state << "\n";
    }
    return state.str();
}

class PauseTest : public GameFixture<pauseData> {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        tb::Platform::setSleeper([](int) {});
    }
    void TearDown() override {
        game.setWindowFocus(true);
        game.neverPause();
        tb::Platform::setSleeper({});
        GameFixture::TearDown();
    }
    // A new world for a second run with the same seed.
    void restartWorld(unsigned runSeed) {
        world.shutDown();
        GameStart::releaseDetached();
        world.startUp();
        const tb::Box screen(tb::Vector(0, 0), 120, 36);
        world.setWorldBox(screen);
        world.setViewBox(screen);
        std::srand(runSeed);
    }

    tb::GameManager& game = tb::GameManager::getInstance();
    tb::Clock clock;
};

TEST_F(PauseTest, APausedGameGetsNoStepAndNothingMovesUntilTheFocusComesBack) {
    startGame();
    for (int i = 0; i < 5; ++i)
        game.pass(clock);
    game.setWindowFocus(false);
    ASSERT_TRUE(game.isPaused());
    const std::string before = worldState();
    for (int i = 0; i < 300; ++i)
        game.pass(clock);
    EXPECT_EQ(worldState(), before);
    // Keys are not heard while paused: the input manager sends none; the focus brings play back.
    game.setWindowFocus(true);
    EXPECT_FALSE(game.isPaused());
    game.pass(clock);
    EXPECT_NE(worldState(), before);
}

TEST_F(PauseTest, TheStartScreenNeverPausesAndAGamesEndGoesOn) {
    new GameStart;
    game.setWindowFocus(false);
    EXPECT_FALSE(game.isPaused()) << "the start screen paused";
    game.setWindowFocus(true);
    gamefixture::press(tb::Key::Space);
    game.setWindowFocus(false);
    EXPECT_TRUE(game.isPaused());
    // The player's end of a game brings a start screen, which is not paused.
    new GameStart;
    EXPECT_FALSE(game.isPaused());
}

TEST_F(PauseTest, AGamePausedAtRandomGoesOnExactlyAsTheSameGameNeverPaused) {
    for (const unsigned runSeed : {7u, 1234u, 99991u}) {
        SCOPED_TRACE(runSeed);
        constexpr int passes = 400;
        restartWorld(runSeed);
        startGame();
        std::vector<std::string> plain;
        for (int i = 0; i < passes; ++i) {
            game.pass(clock);
            plain.push_back(worldState());
        }

        restartWorld(runSeed);
        startGame();
        std::mt19937 schedule(runSeed);
        std::string last = worldState();
        int played = 0, pausedPasses = 0;
        while (played < passes) {
            // Now and then the focus goes or comes, sometimes twice between two passes.
            if (schedule() % 8 == 0)
                game.setWindowFocus(schedule() % 2 == 0);
            const bool frozen = game.isPaused();
            game.pass(clock);
            const std::string now = worldState();
            if (frozen) {
                ++pausedPasses;
                ASSERT_EQ(now, last) << "a paused pass changed the world";
                continue;
            }
            ASSERT_EQ(now, plain[played]) << "pass " << played << " differs";
            last = now;
            ++played;
        }
        EXPECT_GT(pausedPasses, 50);
        game.setWindowFocus(true);
    }
}

} // namespace
