// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include "GameFixture.h"
#include "Lives.h"
#include <thrimble/sfml/Sfml.h>

using gamefixture::press;
using gamefixture::spriteLabel;
using gamefixture::theOne;
using tb::Key;
using testsupport::countOccurrences;
using testsupport::readLog;

namespace {

// Run from a directory without Audio/ and without the seventh player sprite.
const gamefixture::DataLayout missingData{"missing", false, {"Player Sprites/P7.txt"}, {}};
using GameMissingDataTest = GameFixture<missingData>;

// Checks that absent data is reported in the log and that a game can still be played without it.
// Both tests rely on the single load done in the suite's setup: the first reads the log it left,
// the second looks up the resources and then plays through a round.
TEST_F(GameMissingDataTest, TheLogNamesEachMissingFileAsTheResourceManagerReportsIt) {
    const std::string log = readLog();
    struct Case {
        const char* line;
        int times;
    };
    const Case cases[] = {
        {"Message: Failed to find music with file name Audio/Music/brindlewick.mp3\n", 2},
        {"Message: Failed to find sound with file name Audio/Sounds/loseLetter.mp3\n", 2},
        {"Message: Failed to find sound with file name Audio/Sounds/collectLetter.mp3\n", 2},
        {"Message: Failed to find sound with file name Audio/Sounds/winRound.mp3\n", 2},
        {"Message: RESOURCE MANAGER ERROR: COULD NOT FIND FILE Sprites/Player Sprites/P7.txt\n", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(countOccurrences(log, c.line), c.times) << c.line;
    // The totals catch failures beyond the listed files: three sounds at two lines each make 6.
    EXPECT_EQ(countOccurrences(log, "Failed to find music"), 2);
    EXPECT_EQ(countOccurrences(log, "Failed to find sound"), 6);
    EXPECT_EQ(countOccurrences(log, "COULD NOT FIND FILE"), 1);
    EXPECT_EQ(tb::ResourceManager::getInstance().getSpriteCount(), 51);
}

TEST_F(GameMissingDataTest, TheGameRunsSilentlyAndThePlayerKeepsItsLookWhereASpriteIsMissing) {
    tb::ResourceManager& resources = tb::ResourceManager::getInstance();
    EXPECT_EQ(resources.findMusic("music"), nullptr);
    for (const char* sound : {"LL", "Collect", "win"})
        EXPECT_EQ(resources.findSound(sound), nullptr) << sound;

    Player* player = startGame();
    ASSERT_NE(player, nullptr);
    press(Key::Right, 5);
    EXPECT_EQ(spriteLabel(player), "P6");
    // The look is P followed by progress + 1, so progress 6 wants the absent P7 and P6 stays. The
    // next right letter, progress 7, finds P8.
    press(Key::Right);
    EXPECT_EQ(player->getProgress(), 6);
    EXPECT_EQ(spriteLabel(player), "P6");
    press(Key::Right);
    EXPECT_EQ(spriteLabel(player), "P8");
    // A wrong letter takes one of the five lives, with the "LL" sound absent.
    press(Key::Left);
    EXPECT_EQ(theOne<Lives>()->getValue(), 4);
    // Seven letters are already right, so 18 more reach 25 and win the round, which sets the look
    // back to P1.
    press(Key::Right, 25 - 7);
    EXPECT_EQ(player->getRound(), 2);
    EXPECT_EQ(spriteLabel(player), "P1");
}

} // namespace
