// The project's own OpenAL against OpenAL Soft: the same scenario of calls, run once on each,
// must be heard alike (the same stretches of sound, as long, as loud, at the same pitch, and
// silence between them) and must be answered alike. OpenAL Soft writes what it plays through
// its wave writer, the own library through SDL's disk driver; both at 44100 Hz in stereo.
#include "../TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <future>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

constexpr int rate = 44100;
// The scenarios' tone amplitude, as heard in each channel from a mono source ahead.
constexpr double toneRms = 0.5 / std::sqrt(2.0);
constexpr double centre = 0.5957;

struct Recording {
    int rate = 0;
    std::vector<float> channel[2];
};

template <typename T> T readAt(const std::string& bytes, std::size_t at) {
    T value{};
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

void appendFrames(Recording& recording, const std::string& bytes, std::size_t from,
                  std::size_t size, int bits) {
    const std::size_t frameBytes = 2 * bits / 8;
    for (std::size_t at = from; at + frameBytes <= from + size && at + frameBytes <= bytes.size();
         at += frameBytes)
        for (int c = 0; c < 2; ++c) {
            const std::size_t sample = at + c * bits / 8;
            recording.channel[c].push_back(bits == 16
                                               ? readAt<std::int16_t>(bytes, sample) / 32768.0f
                                               : readAt<float>(bytes, sample));
        }
}

// OpenAL Soft's wave writer: a RIFF file of 16-bit or float stereo.
Recording readWave(const fs::path& path) {
    const std::string bytes = readFile(path.string());
    Recording recording;
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0)
        return recording;
    int channels = 0, bits = 0;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id = bytes.substr(at, 4);
        const auto size = readAt<std::uint32_t>(bytes, at + 4);
        if (id == "fmt ") {
            channels = readAt<std::uint16_t>(bytes, at + 10);
            recording.rate = static_cast<int>(readAt<std::uint32_t>(bytes, at + 12));
            bits = readAt<std::uint16_t>(bytes, at + 22);
        } else if (id == "data" && channels == 2) {
            appendFrames(recording, bytes, at + 8, size, bits);
        }
        at += 8 + size + (size & 1);
    }
    return recording;
}

// SDL's disk driver: the raw 16-bit stereo frames the library handed it.
Recording readRaw(const fs::path& path) {
    const std::string bytes = readFile(path.string());
    Recording recording;
    recording.rate = rate;
    appendFrames(recording, bytes, 0, bytes.size(), 16);
    return recording;
}

struct Stretch {
    double start = 0, end = 0;
    double length() const { return end - start; }
};

constexpr double window = 0.005;
constexpr double soundThreshold = 0.02; // RMS over a window; the quietest tone is at 0.105

// The stretches of sound of one channel, to a window's precision.
std::vector<Stretch> stretchesOf(const std::vector<float>& samples, int sampleRate) {
    const auto windowFrames = static_cast<std::size_t>(window * sampleRate);
    std::vector<Stretch> stretches;
    bool inSound = false;
    for (std::size_t from = 0; from + windowFrames <= samples.size(); from += windowFrames) {
        double energy = 0;
        for (std::size_t i = from; i < from + windowFrames; ++i)
            energy += samples[i] * samples[i];
        const bool sounding = std::sqrt(energy / windowFrames) > soundThreshold;
        const double at = static_cast<double>(from) / sampleRate;
        if (sounding && !inSound)
            stretches.push_back({at, at});
        if (sounding)
            stretches.back().end = at + window;
        inSound = sounding;
    }
    return stretches;
}

// Within a stretch, away from its edges, where a resampler's or a fade's edge lies.
std::pair<std::size_t, std::size_t> interior(const Stretch& stretch, int sampleRate,
                                             double from = 0, double to = 1e9) {
    const double begin = std::max(stretch.start + 0.02, stretch.start + from);
    const double end = std::min(stretch.end - 0.02, stretch.start + to);
    return {static_cast<std::size_t>(begin * sampleRate),
            static_cast<std::size_t>(std::max(begin, end) * sampleRate)};
}

double rmsOf(const std::vector<float>& samples, std::pair<std::size_t, std::size_t> range) {
    double energy = 0;
    for (std::size_t i = range.first; i < range.second; ++i)
        energy += samples[i] * samples[i];
    return range.second > range.first ? std::sqrt(energy / (range.second - range.first)) : 0;
}

// From the first rising zero crossing to the last, each placed between its two samples.
double frequencyOf(const std::vector<float>& samples, std::pair<std::size_t, std::size_t> range,
                   int sampleRate) {
    double first = -1, last = -1;
    int crossings = 0;
    for (std::size_t i = range.first + 1; i < range.second; ++i) {
        if (!(samples[i - 1] < 0 && samples[i] >= 0))
            continue;
        const double at = (i - 1) + samples[i - 1] / (samples[i - 1] - samples[i]);
        if (first < 0)
            first = at;
        last = at;
        ++crossings;
    }
    return crossings > 1 ? (crossings - 1) * sampleRate / (last - first) : 0;
}

// The loudest sample outside the stretches (and a little way off them).
double loudestOutside(const std::vector<float>& samples, const std::vector<Stretch>& stretches,
                      int sampleRate) {
    double loudest = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double at = static_cast<double>(i) / sampleRate;
        bool near = false;
        for (const Stretch& stretch : stretches)
            near = near || (at > stretch.start - 0.01 && at < stretch.end + 0.01);
        if (!near)
            loudest = std::max(loudest, static_cast<double>(std::fabs(samples[i])));
    }
    return loudest;
}

struct Played {
    std::string name;
    int status = -1;
    Recording sound;
    std::string answers;
};

// Runs a scenario on one library in a directory of its own.
Played play(const std::string& library, const std::string& scenario) {
    const fs::path dir = fs::current_path() / (scenario + "-" + library);
    fs::remove_all(dir);
    fs::create_directories(dir);
    Played played;
    played.name = library;
    std::string command;
    if (library == "soft") {
        writeFile((dir / "alsoft.conf").string(),
                  "[general]\ndrivers=wave\nfrequency=44100\nchannels=stereo\n"
                  "sample-type=int16\nhrtf=false\n[wave]\nfile=" +
                      (dir / "out.wav").string() + "\n");
        command = "ALSOFT_CONF=" + shellQuoted((dir / "alsoft.conf").string()) +
                  " ALSOFT_DRIVERS=wave " + shellQuoted(THRIMBLE_SCENARIO_SOFT);
    } else {
        command =
            "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + shellQuoted((dir / "out.raw").string()) +
            " " + shellQuoted(THRIMBLE_SCENARIO_OWN);
    }
    command += " " + scenario + " > " + shellQuoted((dir / "answers.txt").string()) + " 2> " +
               shellQuoted((dir / "errors.txt").string());
    played.status = runWithin(command, 60);
    played.answers = readFile((dir / "answers.txt").string());
    played.sound = library == "soft" ? readWave(dir / "out.wav") : readRaw(dir / "out.raw");
    return played;
}

// Both libraries, at once, since each scenario takes its time in real time.
std::pair<Played, Played> playOnBoth(const std::string& scenario) {
    auto soft = std::async(std::launch::async, play, "soft", scenario);
    auto own = std::async(std::launch::async, play, "own", scenario);
    return {soft.get(), own.get()};
}

// What one stretch must sound like in each channel; 0 for a channel to be left silent.
struct Heard {
    double length, lengthTolerance;
    double hz[2];
    double rms[2];
};

struct Case {
    const char* scenario;
    std::vector<Heard> stretches;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.scenario;
}

const double once = toneRms * centre;

const std::vector<Case> cases = {
    {"once", {{0.5, 0.02, {440, 440}, {once, once}}}},
    // Ten loops of its 0.1 s, ended by a stop after 0.6 s of the wall clock.
    {"looped", {{0.6, 0.15, {440, 440}, {once, once}}}},
    {"pitch", {{0.25, 0.02, {880, 880}, {once, once}}}},
    {"gain",
     {{0.3, 0.02, {440, 440}, {once / 2, once / 2}},
      {0.3, 0.02, {440, 440}, {once / 2, once / 2}}}},
    {"half-rate", {{0.5, 0.02, {440, 440}, {once, once}}}},
    {"stereo", {{0.5, 0.02, {440, 660}, {toneRms, toneRms}}}},
    {"stream", {{0.8, 0.02, {0, 0}, {once, once}}}},
    // Paused after 0.2 s for 0.3 s, then played to its end.
    {"pause", {{0.2, 0.1, {440, 440}, {once, once}}, {0.4, 0.1, {440, 440}, {once, once}}}},
    {"stop", {{0.25, 0.12, {440, 440}, {once, once}}}},
    {"offset", {{0.25, 0.02, {440, 440}, {once, once}}}},
};

class OpenAlTest : public ::testing::TestWithParam<Case> {};

void expectHeard(const Played& played, const Case& c) {
    SCOPED_TRACE(played.name);
    ASSERT_EQ(played.status, 0) << readFile(
        (fs::current_path() / (std::string(c.scenario) + "-" + played.name) / "errors.txt")
            .string());
    ASSERT_EQ(played.sound.rate, rate);
    for (int ch = 0; ch < 2; ++ch) {
        SCOPED_TRACE(ch == 0 ? "left" : "right");
        const std::vector<float>& samples = played.sound.channel[ch];
        const std::vector<Stretch> stretches = stretchesOf(samples, rate);
        ASSERT_EQ(stretches.size(), c.stretches.size());
        for (std::size_t i = 0; i < stretches.size(); ++i) {
            const Heard& heard = c.stretches[i];
            EXPECT_NEAR(stretches[i].length(), heard.length, heard.lengthTolerance)
                << "stretch " << i;
            const auto inside = interior(stretches[i], rate);
            EXPECT_NEAR(rmsOf(samples, inside), heard.rms[ch], heard.rms[ch] * 0.03)
                << "stretch " << i;
            if (heard.hz[ch] > 0) {
                EXPECT_NEAR(frequencyOf(samples, inside, rate), heard.hz[ch], heard.hz[ch] * 0.005)
                    << "stretch " << i;
            }
        }
        EXPECT_LT(loudestOutside(samples, stretches, rate), 0.002);
    }
}

TEST_P(OpenAlTest, HeardAsOpenAlSoftPlaysIt) {
    const Case& c = GetParam();
    const auto [soft, own] = playOnBoth(c.scenario);
    expectHeard(soft, c);
    expectHeard(own, c);
    EXPECT_EQ(own.answers, soft.answers);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, OpenAlTest, ::testing::ValuesIn(cases), [](const auto& info) {
    std::string name = info.param.scenario;
    for (char& ch : name)
        if (ch == '-')
            ch = '_';
    return name;
});

} // namespace
