// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// The game with a player sprite far larger than the game's own: letters that meet the player
// the moment they spawn are whole letters, counted and replaced like any other touch.
#include "GameFixture.h"

#include <string>

using gamefixture::countOf;
using gamefixture::objectsOf;
using gamefixture::spriteLabel;

namespace {

// 25 cells wide and 27 tall: from any edge the player can reach, it covers that side's spawn
// places.
std::string largePlayerSprite() {
    std::string text = "<HEADER>\nframes 1\nwidth 25\nheight 27\ncolor white\nslowdown 1\n"
                       "</HEADER>\n<BODY>\n";
    for (int row = 0; row < 27; ++row)
        text += std::string(25, 'P') + "\n";
    return text + "end\n</BODY>\n";
}

std::vector<std::pair<std::string, std::string>> largePlayerSprites() {
    std::vector<std::pair<std::string, std::string>> sprites;
    for (int k = 1; k <= 25; ++k)
        sprites.emplace_back("Player Sprites/P" + std::to_string(k) + ".txt", largePlayerSprite());
    return sprites;
}

const gamefixture::DataLayout largePlayer{"large-player", true, {}, largePlayerSprites()};
using GameLargePlayerTest = GameFixture<largePlayer>;

bool gameGoesOn() {
    return countOf<GameStart>() == 0;
}

// Every letter in play has its look and flies.
void expectWholeLetters() {
    for (const Enemy* letter : objectsOf<Enemy>()) {
        EXPECT_EQ(spriteLabel(letter), "E" + std::to_string(letter->getLetter() + 1));
        const tb::Vector velocity = letter->getVelocity();
        EXPECT_TRUE(velocity.x != 0 || velocity.y != 0);
    }
}

TEST_F(GameLargePlayerTest, LettersSpawnedOntoThePlayerCountAsTouchesAndAreReplaced) {
    struct Case {
        const char* edge;
        tb::Vector at; // the player's place, one step from that edge
    };
    const Case cases[] = {
        {"top", {60, 1}}, {"bottom", {60, 34}}, {"left", {1.5f, 18}}, {"right", {118.5f, 18}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edge);
        Player* player = startGame();
        ASSERT_NE(player, nullptr);
        ASSERT_EQ(spriteLabel(player), "P1");
        // The first letters out of the way, so that the player's own move touches none.
        for (Enemy* letter : objectsOf<Enemy>())
            world.markForDelete(letter);
        world.update();
        world.moveObject(player, c.at);
        ASSERT_EQ(player->getPosition().x, c.at.x);
        ASSERT_EQ(player->getPosition().y, c.at.y);
        testing::internal::CaptureStdout();
        int made = 0, metOnSpawning = 0;
        while (gameGoesOn() && made < 40) {
            const Enemy* letter = new Enemy(player);
            ++made;
            metOnSpawning += letter->isCollected();
            expectWholeLetters();
        }
        // Each pass, every touched letter has made one replacement: the letters made here stay
        // in play until a touch takes the last life.
        for (int pass = 0; pass < 150 && gameGoesOn(); ++pass) {
            world.update();
            if (gameGoesOn()) {
                ASSERT_EQ(countOf<Enemy>(), made) << "pass " << pass;
                expectWholeLetters();
            }
        }
        testing::internal::GetCapturedStdout();
        EXPECT_GT(metOnSpawning, 0) << "no letter spawned onto the player, of " << made;
        if (gameGoesOn())
            gamefixture::sendKey(tb::Key::Escape, tb::KeyboardAction::Released);
        world.update();
        EXPECT_EQ(countOf<Enemy>(), 0);
        EXPECT_EQ(countOf<GameStart>(), 1);
        world.shutDown();
        GameStart::releaseDetached();
        world.startUp();
        const tb::Box screen(tb::Vector(0, 0), 120, 36);
        world.setWorldBox(screen);
        world.setViewBox(screen);
    }
}

} // namespace
