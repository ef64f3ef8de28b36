// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// What the real program plays, recorded by OpenAL Soft's wave writer while a user plays: the
// music from the start screen on, and each effect near the moment of the key that caused it,
// found by matching the effect's own decoded samples against the recording.
#include "EndToEnd.h"
#include <thrimble/sfml/Mp3SoundFileReader.h>

#include <SFML/Audio/InputSoundFile.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iostream>

#include <sys/wait.h>

namespace {

using namespace e2e;

// Every second sample of the two channels' mean: the effects' match survives the halved rate,
// and the search is four times quicker.
constexpr int step = 2;

struct Recording {
    unsigned rate = 0;
    std::vector<float> mono; // at rate / step
};

template <typename T> T readAt(const std::string& bytes, std::size_t at) {
    T value{};
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

// A RIFF file of 32-bit float stereo samples, as the wave writer leaves it after a clean exit.
Recording readRecording(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    Recording recording;
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return recording;
    unsigned channels = 0, bits = 0;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id = bytes.substr(at, 4);
        const auto size = readAt<std::uint32_t>(bytes, at + 4);
        if (id == "fmt ") {
            channels = readAt<std::uint16_t>(bytes, at + 10);
            recording.rate = readAt<std::uint32_t>(bytes, at + 12);
            bits = readAt<std::uint16_t>(bytes, at + 22);
        } else if (id == "data" && channels == 2 && bits == 32) {
            const std::size_t frames =
                std::min<std::size_t>(size, bytes.size() - at - 8) / (channels * 4);
            for (std::size_t frame = 0; frame < frames; frame += step) {
                const std::size_t sample = at + 8 + frame * channels * 4;
                recording.mono.push_back(
                    (readAt<float>(bytes, sample) + readAt<float>(bytes, sample + 4)) / 2);
            }
            break;
        }
        at += 8 + size + (size & 1);
    }
    return recording;
}

// An effect decoded through the engine's MP3 reader, in the recording's form.
std::vector<float> decodeEffect(const fs::path& path) {
    tb::Mp3SoundFileReader::registerWithSfml();
    sf::InputSoundFile input;
    std::vector<float> mono;
    if (!input.openFromFile(path.string()) || input.getChannelCount() != 2)
        return mono;
    std::vector<sf::Int16> samples(static_cast<std::size_t>(input.getSampleCount()));
    samples.resize(static_cast<std::size_t>(input.read(samples.data(), samples.size())));
    for (std::size_t i = 0; i + 1 < samples.size(); i += 2 * step)
        mono.push_back((samples[i] + samples[i + 1]) / 2.0f / 32768.0f);
    return mono;
}

double rms(const std::vector<float>& samples, std::size_t from, std::size_t count) {
    double sum = 0;
    for (std::size_t i = from; i < from + count && i < samples.size(); ++i)
        sum += samples[i] * samples[i];
    return std::sqrt(sum / static_cast<double>(count));
}

struct Match {
    double score = 0; // normalised cross-correlation, 1 for the effect alone
    double at = 0;    // seconds into the recording
};

// The best match of the effect starting between two times of the recording.
Match bestMatch(const Recording& recording, const std::vector<float>& effect, double from,
                double to) {
    const double rate = static_cast<double>(recording.rate) / step;
    const std::vector<float>& r = recording.mono;
    double effectEnergy = 0;
    for (float e : effect)
        effectEnergy += e * e;
    Match best;
    const auto first = static_cast<std::size_t>(std::max(0.0, from * rate));
    const auto last = static_cast<std::size_t>(std::max(0.0, to * rate));
    if (r.size() < effect.size())
        return best;
    // The energy of the recording under the effect, slid along one sample at a time.
    double windowEnergy = 0;
    for (std::size_t i = 0; i < effect.size() && first + i < r.size(); ++i)
        windowEnergy += r[first + i] * r[first + i];
    for (std::size_t lag = first; lag <= last && lag + effect.size() < r.size(); ++lag) {
        double product = 0;
        for (std::size_t i = 0; i < effect.size(); ++i)
            product += r[lag + i] * effect[i];
        const double score = product / std::sqrt(std::max(windowEnergy * effectEnergy, 1e-12));
        if (score > best.score)
            best = {score, static_cast<double>(lag) / rate};
        windowEnergy += r[lag + effect.size()] * r[lag + effect.size()] - r[lag] * r[lag];
    }
    return best;
}

TEST(EndToEndSoundTest, TheMusicPlaysAndEachEffectSoundsWhenItsKeyIsPressed) {
    XServer x;
    ASSERT_TRUE(x.running());
    const fs::path dir = freshRunCopy("sound");
    const fs::path wav = dir / "recorded.wav";
    std::ofstream(dir / "alsoft.conf")
        << "[general]\ndrivers=wave\n[wave]\nfile=" << wav.string() << "\n";
    Game game({dir, {}, {{"ALSOFT_CONF", (dir / "alsoft.conf").string()}}, {"ALSOFT_DRIVERS"}, {}});
    Window window;
    ASSERT_TRUE(openOnStartScreen(window));
    const double startScreen = game.secondsSinceStart();
    std::this_thread::sleep_for(std::chrono::seconds(2));

    const auto press = [&](const std::string& keys) {
        const double before = game.secondsSinceStart();
        EXPECT_EQ(shell("xdotool key --delay 30 " + keys), 0);
        return (before + game.secondsSinceStart()) / 2;
    };
    const double space = press("space");
    ASSERT_TRUE(game.waitForLines(48, 30));
    // The letters take some eight seconds to reach the player: until then only keys make sounds.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const double right = press("Right");
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    const double wrong = press("Left");
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    std::string rights;
    for (int i = 0; i < 23; ++i)
        rights += " Right";
    press(rights);
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    const double won = press("Right");
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    press("Escape");
    ASSERT_TRUE(window.waitFor(showsStartScreen, 30));
    press("Escape");
    const std::optional<int> status = game.waitForExit(30);
    ASSERT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0);

    const Recording recording = readRecording(wav);
    ASSERT_EQ(recording.rate, 44100u) << "no float stereo recording in " << wav;
    const double rate = recording.rate / static_cast<double>(step);
    ASSERT_GT(recording.mono.size() / rate, won + 1.0) << "the recording stops early";

    // The music sounds all through the start screen, before any effect.
    for (double t = startScreen; t + 0.5 < space; t += 0.5)
        EXPECT_GT(rms(recording.mono, static_cast<std::size_t>(t * rate),
                      static_cast<std::size_t>(0.5 * rate)),
                  0.02)
            << "silence at " << t << " s";

    const fs::path sounds = dir / "Audio" / "Sounds";
    const std::vector<float> collect = decodeEffect(sounds / "collectLetter.mp3");
    const std::vector<float> lose = decodeEffect(sounds / "loseLetter.mp3");
    const std::vector<float> win = decodeEffect(sounds / "winRound.mp3");
    ASSERT_FALSE(collect.empty() || lose.empty() || win.empty());

    struct Expected {
        const char* what;
        const std::vector<float>& effect;
        const std::vector<float>& other;
        double pressed;
    };
    for (const Expected& expected :
         {Expected{"right letter", collect, lose, right},
          Expected{"wrong letter", lose, collect, wrong}, Expected{"won round", win, lose, won}}) {
        SCOPED_TRACE(expected.what);
        // The recording starts with the sound device, a moment after the program.
        const Match found =
            bestMatch(recording, expected.effect, expected.pressed - 0.3, expected.pressed + 0.6);
        const Match other =
            bestMatch(recording, expected.other, expected.pressed - 0.3, expected.pressed + 0.6);
        // The same effect against the start screen's music alone.
        const Match music = bestMatch(recording, expected.effect, startScreen, space - 1.0);
        EXPECT_GT(found.score, 0.3) << "at " << found.at << " s, key at " << expected.pressed;
        EXPECT_GT(found.score, 2 * music.score) << "music alone matches " << music.score;
        EXPECT_GT(found.score, 2 * other.score) << "another effect matches " << other.score;
        EXPECT_NEAR(found.at, expected.pressed, 0.4);
        std::cout << expected.what << ": key at " << expected.pressed << " s, effect at "
                  << found.at << " s, match " << found.score << " (music alone " << music.score
                  << ", other effect " << other.score << ")\n";
    }
}

} // namespace
