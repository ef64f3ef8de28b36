// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// The resource manager's registries of sprites, sounds and music, loaded from real files: WAV
// and MP3 sounds made by the test (the MP3 with lame), decoded by SFML and the engine's reader.
#include "TestSupport.h"
#include <thrimble/LogManager.h>
#include <thrimble/ResourceManager.h>
#include <thrimble/Sprite.h>
#include <thrimble/sfml/Sfml.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using testsupport::countOccurrences;
using testsupport::readLog;

namespace {

// These paths are anchored to the source tree by joining string literals at compile time. The
// files that the tests make themselves, such as tone.wav and wide.txt, go by bare names and so
// belong to the working directory.
const std::string exampleSprite = THRIMBLE_SOURCE_DIR "/tests/data/sprites/example.txt";
const std::string gameMusic = THRIMBLE_SOURCE_DIR "/data/Audio/Music/brindlewick.mp3";
const std::string gameSound = THRIMBLE_SOURCE_DIR "/data/Audio/Sounds/collectLetter.mp3";

// Sets both the number of samples written and the duration the tests expect back, so that the two
// stay in step.
const double toneSeconds = 0.5;

// Half a second of a 440 Hz tone, written as WAV by SFML and encoded to MP3 by lame; a cut-off
// copy of the MP3 and a text file named .mp3 sit beside them.
class AudioFiles {
public:
    // The static local is built on the first call and kept until the program ends, so the files
    // are made once however many tests ask for them.
    static const AudioFiles& get() {
        static const AudioFiles files;
        return files;
    }
    // A constructor cannot hold a fatal gtest assertion, so a failing step leaves its reason here
    // and returns; SetUpTestSuite turns the text into a test failure.
    std::string problem; // why the MP3 files could not be made; empty when they were

private:
    // The steps feed one another: samples become tone.wav, lame turns that into tone.mp3, and
    // cut.mp3 is the start of tone.mp3. The first failing step returns, so later steps do not work
    // from a file that was not written.
    AudioFiles() {
        const unsigned rate = 44100;
        // 44100 samples a second for 0.5 seconds gives 22050 samples of one channel.
        std::vector<sf::Int16> samples(static_cast<std::size_t>(rate * toneSeconds));
        // The product starts with 2 * M_PI, so it is floating point throughout and dividing by the
        // integer rate drops no fraction. One wave takes about 100 samples (44100 / 440), and the
        // peak of 8000 stays well inside the 16-bit limit of 32767.
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<sf::Int16>(8000 * std::sin(2 * M_PI * 440 * i / rate));
        sf::SoundBuffer buffer;
        if (!buffer.loadFromSamples(samples.data(), samples.size(), 1, rate) ||
            !buffer.saveToFile("tone.wav")) {
            problem = "could not write tone.wav";
            return;
        }
        if (testsupport::runWithin("lame --quiet tone.wav tone.mp3", 60) != 0) {
            problem = "lame could not encode tone.wav (scripts/setup installs lame)";
            return;
        }
        // lame's first frame is an Info frame without sound, so 300 bytes hold no sound at all.
        testsupport::writeFile("cut.mp3", testsupport::readFile("tone.mp3").substr(0, 300));
        // The name says MP3 while the content is plain text, so a loader that went by the
        // extension alone would be caught.
        testsupport::writeFile("words.mp3", "These are words, not sound.\n");
    }
};

} // namespace

// The tests share one manager. Its shutdown empties the sprites but keeps sounds and music, so
// tests may count sprites from zero, while sounds and music must be counted from what is already
// there and given labels of their own.
class ResourceManagerTest : public ::testing::Test {
protected:
    // The first use of AudioFiles is here, so the files exist before a test body loads them.
    static void SetUpTestSuite() { ASSERT_EQ(AudioFiles::get().problem, ""); }
    // The log is started before the manager and stopped after it, so it is open for whatever the
    // manager reports in between.
    void SetUp() override {
        log.startUp();
        ASSERT_EQ(resources.startUp(), 0);
    }
    // This runs also after tests that have shut the manager down themselves, so a second shutDown
    // in a row has to be harmless.
    void TearDown() override {
        resources.shutDown();
        log.shutDown();
    }

    tb::LogManager& log = tb::LogManager::getInstance();
    tb::ResourceManager& resources = tb::ResourceManager::getInstance();
};

// Checks that the success line is absent at the log level the fixture leaves in place, and that
// isStarted follows both start and stop.
TEST_F(ResourceManagerTest, StartsAndStopsWithoutTouchingTheLogAboveTrace) {
    EXPECT_EQ(resources.getType(), "ResourceManager");
    EXPECT_TRUE(resources.isStarted());
    EXPECT_EQ(countOccurrences(readLog(), "Resource Manager successfully started"), 0);
    resources.shutDown();
    EXPECT_FALSE(resources.isStarted());
}

// The same file is loaded under 500 different labels, so it is labels and not files that use up
// the places. It starts from an empty registry because the shutdown after the test before removed
// that test's sprites.
TEST_F(ResourceManagerTest, FiveHundredSpritesFitAndTheNextIsRefused) {
    for (int i = 0; i < tb::maxSprites; ++i)
        ASSERT_EQ(resources.loadSprite(exampleSprite, "sprite " + std::to_string(i)), 0) << i;
    EXPECT_EQ(resources.loadSprite(exampleSprite, "one too many"), -1);
    // The plain 500 pins the limit: changing tb::maxSprites makes this fail although the loop
    // adapts. The labels looked up next are the first and last that fit, numbered 0 and 499.
    EXPECT_EQ(resources.getSpriteCount(), 500);
    EXPECT_NE(resources.getSprite("sprite 0"), nullptr);
    EXPECT_NE(resources.getSprite("sprite 499"), nullptr);
    EXPECT_EQ(resources.getSprite("one too many"), nullptr);
    EXPECT_EQ(
        countOccurrences(readLog(),
                         "Error: Cannot add more sprites, attemting sprite label: one too many\n"),
        1);
}

TEST_F(ResourceManagerTest, SpritesUnderOneLabelAreBothKeptAndTheFirstIsFound) {
    // This sprite is 5 wide and the example 3, so the width found below tells which of the twins
    // the lookup returned.
    testsupport::writeFile("wide.txt", "<HEADER>\nframes 1\nwidth 5\nheight 1\nslowdown 1\n"
                                       "color blue\n</HEADER>\n<BODY>\nabcde\nend\n</BODY>\n");
    ASSERT_EQ(resources.loadSprite(exampleSprite, "twin"), 0);
    ASSERT_EQ(resources.loadSprite("wide.txt", "twin"), 0);
    EXPECT_EQ(resources.getSpriteCount(), 2);
    ASSERT_NE(resources.getSprite("twin"), nullptr);
    EXPECT_EQ(resources.getSprite("twin")->getWidth(), 3);

    // Labels that differ by case, by a trailing space or by a missing last letter must all miss,
    // while an empty label is a label like others for sprites.
    EXPECT_EQ(resources.getSprite("Twin"), nullptr);
    EXPECT_EQ(resources.getSprite("twin "), nullptr);
    EXPECT_EQ(resources.getSprite("twi"), nullptr);
    ASSERT_EQ(resources.loadSprite(exampleSprite, ""), 0);
    EXPECT_NE(resources.getSprite(""), nullptr);
}

// All three kinds are loaded, then the manager is stopped: the sprite can no longer be found,
// while the sound and the music still can.
TEST_F(ResourceManagerTest, ShutDownDeletesSpritesButKeepsSoundsAndMusic) {
    ASSERT_EQ(resources.loadSprite(exampleSprite, "kept?"), 0);
    ASSERT_EQ(resources.loadSound("tone.wav", "shutdown sound"), 0);
    ASSERT_EQ(resources.loadMusic("tone.wav", "shutdown music"), 0);
    resources.shutDown();
    EXPECT_FALSE(resources.isStarted());
    EXPECT_EQ(resources.getSprite("kept?"), nullptr);
    EXPECT_NE(tb::sfml::getSound("shutdown sound"), nullptr);
    EXPECT_NE(tb::sfml::getMusic("shutdown music"), nullptr);
}

TEST_F(ResourceManagerTest, SoundLabelsMayBeEmptyButMusicLabelsMayNot) {
    // Earlier tests may have left entries behind, so the growth is measured and not the total.
    const int sounds = resources.getSoundCount();
    const int musics = resources.getMusicCount();
    ASSERT_EQ(resources.loadSound("tone.wav", ""), 0);
    EXPECT_EQ(resources.getSoundCount(), sounds + 1);
    ASSERT_NE(tb::sfml::getSound(""), nullptr);
    EXPECT_NE(tb::sfml::getSound("")->getBuffer(), nullptr);

    // A refusal shows in four places: the -1, the unchanged count, one log line, and a lookup that
    // finds nothing.
    EXPECT_EQ(resources.loadMusic("tone.wav", ""), -1);
    EXPECT_EQ(resources.getMusicCount(), musics);
    EXPECT_EQ(countOccurrences(readLog(), "Error: Attempted to add music with empty label\n"), 1);
    EXPECT_EQ(tb::sfml::getMusic(""), nullptr);
}

// The near misses are tried on sounds and music separately, since each has its own lookup
// function.
TEST_F(ResourceManagerTest, LookupsCompareLabelsExactly) {
    ASSERT_EQ(resources.loadSound("tone.wav", "Beep"), 0);
    ASSERT_EQ(resources.loadMusic("tone.wav", "Theme"), 0);
    EXPECT_NE(tb::sfml::getSound("Beep"), nullptr);
    EXPECT_EQ(tb::sfml::getSound("beep"), nullptr);
    EXPECT_EQ(tb::sfml::getSound("Beep "), nullptr);
    EXPECT_NE(tb::sfml::getMusic("Theme"), nullptr);
    EXPECT_EQ(tb::sfml::getMusic("THEME"), nullptr);
    EXPECT_EQ(tb::sfml::getMusic("Them"), nullptr);
    EXPECT_EQ(tb::sfml::getSound("nothing loaded"), nullptr);
}

// One failed load writes its message twice, hence the count of 2. The failure must not use up a
// place: the count stays as it was, and the next good load raises it by exactly one.
TEST_F(ResourceManagerTest, MissingSoundIsReportedTwiceAndItsRecordIsUsedAgain) {
    const int sounds = resources.getSoundCount();
    EXPECT_EQ(resources.loadSound("no such sound.wav", "missing"), -1);
    EXPECT_EQ(resources.getSoundCount(), sounds);
    EXPECT_EQ(tb::sfml::getSound("missing"), nullptr);
    EXPECT_EQ(countOccurrences(readLog(),
                               "Message: Failed to find sound with file name no such sound.wav\n"),
              2);

    ASSERT_EQ(resources.loadSound("tone.wav", "after missing"), 0);
    EXPECT_EQ(resources.getSoundCount(), sounds + 1);
    const sf::Sound* sound = tb::sfml::getSound("after missing");
    ASSERT_NE(sound, nullptr);
    ASSERT_NE(sound->getBuffer(), nullptr);
    // 22050 samples at 44100 a second last 0.5 seconds exactly, so a small tolerance will do. It
    // shows that the sound loaded after the failure holds the new audio.
    EXPECT_NEAR(sound->getBuffer()->getDuration().asSeconds(), toneSeconds, 0.001);
}

TEST_F(ResourceManagerTest, MissingMusicIsReportedTwice) {
    const int musics = resources.getMusicCount();
    EXPECT_EQ(resources.loadMusic("no such music.ogg", "missing"), -1);
    EXPECT_EQ(resources.getMusicCount(), musics);
    EXPECT_EQ(countOccurrences(readLog(),
                               "Message: Failed to find music with file name no such music.ogg\n"),
              2);
}

// A sound is decoded whole into a buffer, while sf::Music streams from its file, so the same MP3
// is read in two ways and both are checked. The tolerance of 0.03 seconds is 1323 samples, a
// little more than one MP3 frame of 1152.
TEST_F(ResourceManagerTest, Mp3LoadsAsSoundAndAsMusic) {
    ASSERT_EQ(resources.loadSound("tone.mp3", "mp3 sound"), 0);
    const sf::Sound* sound = tb::sfml::getSound("mp3 sound");
    ASSERT_NE(sound, nullptr);
    ASSERT_NE(sound->getBuffer(), nullptr);
    EXPECT_EQ(sound->getBuffer()->getSampleRate(), 44100u);
    EXPECT_EQ(sound->getBuffer()->getChannelCount(), 1u);
    // lame pads the start and end a little, which its Info frame lets the decoder take off.
    EXPECT_NEAR(sound->getBuffer()->getDuration().asSeconds(), toneSeconds, 0.03);

    ASSERT_EQ(resources.loadMusic("tone.mp3", "mp3 music"), 0);
    sf::Music* music = tb::sfml::getMusic("mp3 music");
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->getSampleRate(), 44100u);
    EXPECT_NEAR(music->getDuration().asSeconds(), toneSeconds, 0.03);
}

TEST_F(ResourceManagerTest, GameAudioLoads) {
    EXPECT_EQ(resources.loadSound(gameSound, "game sound"), 0);
    EXPECT_EQ(resources.loadMusic(gameMusic, "game music"), 0);
    ASSERT_NE(tb::sfml::getMusic("game music"), nullptr);
    // A duration above one second rules out a file that opens but yields next to no sound.
    EXPECT_GT(tb::sfml::getMusic("game music")->getDuration().asSeconds(), 1.0f);
}

TEST_F(ResourceManagerTest, DamagedMp3FailsWithBothMessages) {
    // One file starts as a real MP3 but stops before any sound, the other is no MP3 at all. Both
    // have to fail for sounds and for music.
    for (const std::string file : {"cut.mp3", "words.mp3"}) {
        SCOPED_TRACE(file);
        const int sounds = resources.getSoundCount();
        const int musics = resources.getMusicCount();
        EXPECT_EQ(resources.loadSound(file, "damaged"), -1);
        EXPECT_EQ(resources.loadMusic(file, "damaged"), -1);
        EXPECT_EQ(resources.getSoundCount(), sounds);
        EXPECT_EQ(resources.getMusicCount(), musics);
        // Read once, after both loads. The messages carry the file name, so the lines of the first
        // file do not count towards the second.
        const std::string logText = readLog();
        EXPECT_EQ(countOccurrences(logText,
                                   "Message: Failed to find sound with file name " + file + "\n"),
                  2);
        EXPECT_EQ(countOccurrences(logText,
                                   "Message: Failed to find music with file name " + file + "\n"),
                  2);
    }
    EXPECT_EQ(tb::sfml::getSound("damaged"), nullptr);
    EXPECT_EQ(tb::sfml::getMusic("damaged"), nullptr);
}

// The sound and music registries only ever grow within a program, so these come last: they fill
// both registries from whatever the tests above left in them.
TEST_F(ResourceManagerTest, ZFiftySoundsFitAndTheNextIsRefused) {
    // The label comes from the current count, so labels differ and the last one is "filler 49"
    // wherever the loop starts. When the whole suite has run in order, six sounds are there
    // already and the fillers begin at 6. At least one place must still be free here, or "filler
    // 49" would not exist.
    while (resources.getSoundCount() < tb::maxSounds) {
        const std::string label = "filler " + std::to_string(resources.getSoundCount());
        ASSERT_EQ(resources.loadSound("tone.wav", label), 0);
    }
    EXPECT_EQ(resources.loadSound("tone.wav", "fifty-first"), -1);
    EXPECT_EQ(resources.getSoundCount(), 50);
    EXPECT_EQ(tb::sfml::getSound("fifty-first"), nullptr);
    EXPECT_NE(tb::sfml::getSound("filler 49"), nullptr);
    EXPECT_EQ(countOccurrences(readLog(),
                               "Attempted to add additional sound but resource manager was full\n"),
              1);
}

TEST_F(ResourceManagerTest, ZFiftyMusicsFitAndTheNextIsRefused) {
    // Works as the loop for sounds does. In a full run in order four pieces of music are there
    // before, so the fillers go from 4 to 49.
    while (resources.getMusicCount() < tb::maxMusics) {
        const std::string label = "filler " + std::to_string(resources.getMusicCount());
        ASSERT_EQ(resources.loadMusic("tone.wav", label), 0);
    }
    EXPECT_EQ(resources.loadMusic("tone.wav", "fifty-first"), -1);
    EXPECT_EQ(resources.getMusicCount(), 50);
    EXPECT_EQ(tb::sfml::getMusic("fifty-first"), nullptr);
    EXPECT_NE(tb::sfml::getMusic("filler 49"), nullptr);
    EXPECT_EQ(countOccurrences(readLog(),
                               "Attempted to add additional music but resource manager was full\n"),
              1);
    // The empty label is refused first, even by a full registry.
    EXPECT_EQ(resources.loadMusic("tone.wav", ""), -1);
    // Both counts are 1: the empty label added its own message and no second "full" message.
    // Swapping the two checks in loadMusic would break this.
    EXPECT_EQ(countOccurrences(readLog(), "Error: Attempted to add music with empty label\n"), 1);
    EXPECT_EQ(countOccurrences(readLog(),
                               "Attempted to add additional music but resource manager was full\n"),
              1);
}
