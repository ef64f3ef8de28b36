// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// SFML's audio module on the project's own OpenAL, found by the dynamic linker in place of
// OpenAL Soft: the game's own effect (sf::Sound) and music (sf::Music, paused and played on)
// must be heard as they are on OpenAL Soft, with no OpenAL call failing on the way.
#include "Recording.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <future>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace openaltest;
using namespace testsupport;

namespace {

std::map<std::string, std::string> answersOf(const std::string& text) {
    std::map<std::string, std::string> answers;
    std::istringstream lines(text);
    for (std::string key, value; lines >> key && std::getline(lines, value);)
        answers[key] = value.substr(value.find_first_not_of(' '));
    return answers;
}

// Anything not digital silence: SFML's pause leaves the output at exactly zero.
constexpr double audible = 0.0005;

TEST(OpenAlSfmlTest, TheGamesEffectAndMusicAreHeardAsOnOpenAlSoft) {
    const std::string data = std::string(THRIMBLE_SOURCE_DIR) + "/data/Audio/";
    const std::string command = shellQuoted(THRIMBLE_SFML_PROBE) + " " +
                                shellQuoted(data + "Sounds/collectLetter.mp3") + " " +
                                shellQuoted(data + "Music/brindlewick.mp3");
    auto softRun = std::async(std::launch::async, playOn, Library::Soft,
                              fs::current_path() / "sfml-soft", command, "");
    auto ownRun =
        std::async(std::launch::async, playOn, Library::Own, fs::current_path() / "sfml-own",
                   command, "LD_LIBRARY_PATH=" + shellQuoted(THRIMBLE_OPENAL_AS_SYSTEM));
    const Played soft = softRun.get(), own = ownRun.get();

    for (const Played* played : {&soft, &own}) {
        SCOPED_TRACE(nameOf(played->library));
        ASSERT_EQ(played->status, 0) << played->errors;
        EXPECT_EQ(played->errors.find("OpenAL call failed"), std::string::npos) << played->errors;
        ASSERT_EQ(played->sound.rate, rate);
    }
    std::map<std::string, std::string> softAnswers = answersOf(soft.answers);
    std::map<std::string, std::string> ownAnswers = answersOf(own.answers);
    EXPECT_NE(softAnswers["renderer"].find("OpenAL Soft"), std::string::npos);
    EXPECT_EQ(ownAnswers["renderer"], "Thrimble Software Mixer");
    // Sound::Stopped, Music::Paused, Music::Stopped.
    for (auto* answers : {&softAnswers, &ownAnswers}) {
        EXPECT_EQ((*answers)["effect-status"], "0");
        EXPECT_EQ((*answers)["music-status-paused"], "1");
        EXPECT_EQ((*answers)["music-status-stopped"], "0");
        // Paused after 1.5 s of the wall clock.
        EXPECT_NEAR(std::stod((*answers)["music-offset-paused"]), 1.5, 0.2);
    }
    EXPECT_EQ(ownAnswers["effect-seconds"], softAnswers["effect-seconds"]);
    // The own library offers no capture device, and SFML's recorder must know it.
    EXPECT_EQ(ownAnswers["recorder-available"], "0");

    const std::vector<float>& softLeft = soft.sound.channel[0];
    const std::vector<float>& ownLeft = own.sound.channel[0];
    const std::vector<Stretch> inSoft = stretchesOf(softLeft, audible);
    const std::vector<Stretch> inOwn = stretchesOf(ownLeft, audible);
    // The effect; the music up to its pause; the music after it.
    ASSERT_EQ(inSoft.size(), 3u);
    ASSERT_EQ(inOwn.size(), 3u);
    const double effectSeconds = std::stod(ownAnswers["effect-seconds"]);
    EXPECT_NEAR(inOwn[0].length(), inSoft[0].length(), 0.02);
    EXPECT_LT(inOwn[0].length(), effectSeconds + 0.02);
    EXPECT_NEAR(inOwn[1].length(), 1.5, 0.2);
    EXPECT_NEAR(inOwn[2].start - inOwn[1].end, 0.3, 0.15);
    EXPECT_NEAR(inOwn[2].length(), 0.5, 0.2);
    for (int ch = 0; ch < 2; ++ch) {
        SCOPED_TRACE(ch == 0 ? "left" : "right");
        const std::vector<float>& a = soft.sound.channel[ch];
        const std::vector<float>& b = own.sound.channel[ch];
        // The same samples, decoded alike and mixed alike: the effect whole, and the music's
        // first second as SFML streams it, buffer after buffer.
        for (std::size_t i = 0; i < 2; ++i) {
            const auto range = interior(inSoft[i], 0, std::min(1.0, inOwn[i].length()));
            const long lag = std::lround((inOwn[i].start - inSoft[i].start) * rate);
            EXPECT_LT(differenceAligned(a, range, b, lag, static_cast<long>(window * rate)), 0.02)
                << "stretch " << i;
            EXPECT_GT(rmsOf(b, range), 0.01) << "stretch " << i;
        }
    }
}

} // namespace
