// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// A scene's music on the desktop's real audio (SFML's, on OpenAL's null device), through the
// game loop's real passes: the same music plays on across a scene change, other music replaces
// it, as the streams' own playing offsets and states say.
#include "WorldFixture.h"
#include <thrimble/Clock.h>
#include <thrimble/GameManager.h>
#include <thrimble/Platform.h>
#include <thrimble/ResourceManager.h>
#include <thrimble/Scene.h>
#include <thrimble/sfml/Sfml.h>

#include <SFML/System/Sleep.hpp>

#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;

class MusicScene : public tb::Scene {
public:
    MusicScene(std::string name, std::string music) : Scene(std::move(name)) {
        setMusic(std::move(music));
    }
    void enter() override {}
};

class SceneMusicTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        tb::Platform::setSleeper([](int) {});
        resources.startUp();
        ASSERT_TRUE(resources.hasSoundDevice()) << "OpenAL's null device did not open";
        const fs::path file = fs::path(THRIMBLE_RUN_DIR) / "Audio/Music/brindlewick.mp3";
        for (const char* label : {"tune", "other"})
            ASSERT_EQ(resources.loadMusic(file.string(), label), 0);
        tune = tb::sfml::getMusic("tune");
        other = tb::sfml::getMusic("other");
        ASSERT_NE(tune, nullptr);
        ASSERT_NE(other, nullptr);
    }
    void TearDown() override {
        game.shutDown();
        tb::Platform::setSleeper({});
    }
    void begin(const char* name, const char* music) {
        ASSERT_EQ(game.changeScene(std::make_unique<MusicScene>(name, music)), 0);
        game.pass(clock);
        ASSERT_EQ(game.getScene()->getName(), name);
    }
    // Waits until the stream has played past `offset`.
    static bool playsBeyond(const sf::Music& music, sf::Time offset) {
        for (int attempt = 0; attempt < 300; ++attempt) {
            if (music.getPlayingOffset() > offset)
                return true;
            sf::sleep(sf::milliseconds(10));
        }
        return false;
    }

    tb::GameManager& game = tb::GameManager::getInstance();
    tb::ResourceManager& resources = tb::ResourceManager::getInstance();
    tb::Clock clock;
    sf::Music* tune = nullptr;
    sf::Music* other = nullptr;
};

TEST_F(SceneMusicTest, TheSameMusicPlaysOnAcrossAChangeAndOtherMusicTakesItsPlace) {
    begin("title", "tune");
    ASSERT_EQ(tune->getStatus(), sf::SoundSource::Playing);
    EXPECT_TRUE(tune->getLoop()) << "a scene's music loops while the scene is on";
    ASSERT_TRUE(playsBeyond(*tune, sf::milliseconds(300)));

    begin("level", "tune");
    // Not started again: a restart would stand near the start.
    EXPECT_EQ(tune->getStatus(), sf::SoundSource::Playing);
    EXPECT_GE(tune->getPlayingOffset(), sf::milliseconds(300));

    begin("over", "other");
    EXPECT_EQ(tune->getStatus(), sf::SoundSource::Stopped);
    EXPECT_EQ(other->getStatus(), sf::SoundSource::Playing);
    EXPECT_LT(other->getPlayingOffset(), sf::milliseconds(300)) << "from its start";

    begin("quiet", "");
    EXPECT_EQ(other->getStatus(), sf::SoundSource::Stopped);
}

} // namespace
