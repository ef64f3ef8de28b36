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

// What one stretch must sound like in each channel: its length, and its tone's frequency
// (0: not measured) and level (0: silent); the silence before it (0: not measured); for a
// stretch of steps, the frequency of each tenth of a second.
struct Heard {
    double length, lengthTolerance;
    double hz[2];
    double rms[2];
    double gapBefore = 0;
    std::vector<double> steps = {};
};

struct Case {
    const char* scenario;
    std::vector<Heard> stretches;
    // Heard from the own library alone, where OpenAL Soft's choice is its own (the down-mix).
    bool ownOnly = false;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.scenario;
}

const double once = toneRms * centre;
const double half = once / 2;

const std::vector<Case> cases = {
    {"once", {{0.5, 0.02, {440, 440}, {once, once}}}},
    // Six loops of its 0.1 s, ended by a stop after 0.6 s of the wall clock.
    {"looped", {{0.6, 0.15, {440, 440}, {once, once}}}},
    {"pitch", {{0.25, 0.02, {880, 880}, {once, once}}}},
    {"gain", {{0.3, 0.02, {440, 440}, {half, half}}, {0.3, 0.02, {440, 440}, {half, half}, 0.2}}},
    {"half-rate", {{0.5, 0.02, {440, 440}, {once, once}}}},
    {"stereo", {{0.5, 0.02, {440, 660}, {toneRms, toneRms}}}},
    {"stream", {{0.8, 0.02, {0, 0}, {once, once}, 0, {300, 400, 500, 600, 700, 800, 900, 1000}}}},
    // Paused after 0.2 s of the wall clock for 0.3 s, then played to its end.
    {"pause", {{0.2, 0.1, {440, 440}, {once, once}}, {0.4, 0.1, {440, 440}, {once, once}, 0.3}}},
    {"stop", {{0.25, 0.12, {440, 440}, {once, once}}}},
    {"offset", {{0.25, 0.02, {440, 440}, {once, once}}}},
    // Front and rear left carry the tone: the left hears both (the rear at -3 dB), the right
    // nothing.
    {"quad", {{0.5, 0.02, {440, 0}, {toneRms * (1 + 0.70710678), 0}}}, true},
};

class OpenAlTest : public ::testing::TestWithParam<Case> {};

// The largest step from one sample to the next: a sine's is 2 pi f A / rate, a click's more.
double largestStep(const std::vector<float>& samples, std::pair<std::size_t, std::size_t> range) {
    double largest = 0;
    for (std::size_t i = range.first + 1; i < range.second; ++i)
        largest = std::max(largest, static_cast<double>(std::fabs(samples[i] - samples[i - 1])));
    return largest;
}

void expectStretch(const std::vector<float>& samples, const Stretch& stretch, const Heard& heard,
                   int ch) {
    EXPECT_NEAR(stretch.length(), heard.length, heard.lengthTolerance);
    const auto inside = interior(stretch, rate);
    EXPECT_NEAR(rmsOf(samples, inside), heard.rms[ch], heard.rms[ch] * 0.03);
    if (heard.hz[ch] > 0) {
        EXPECT_NEAR(frequencyOf(samples, inside, rate), heard.hz[ch], heard.hz[ch] * 0.005);
    }
    double highest = heard.hz[ch];
    for (std::size_t step = 0; step < heard.steps.size(); ++step) {
        const auto part = interior(stretch, rate, step * 0.1 + 0.01, (step + 1) * 0.1 - 0.01);
        EXPECT_NEAR(frequencyOf(samples, part, rate), heard.steps[step], heard.steps[step] * 0.01)
            << "step " << step;
        highest = std::max(highest, heard.steps[step]);
    }
    const double sineStep = 2 * 3.14159265 * highest * heard.rms[ch] * std::sqrt(2.0) / rate;
    EXPECT_LT(largestStep(samples, inside), sineStep * 1.3) << "a click";
}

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
        std::vector<Heard> expected;
        for (const Heard& heard : c.stretches)
            if (heard.rms[ch] > 0)
                expected.push_back(heard);
        ASSERT_EQ(stretches.size(), expected.size());
        for (std::size_t i = 0; i < stretches.size(); ++i) {
            SCOPED_TRACE("stretch " + std::to_string(i));
            expectStretch(samples, stretches[i], expected[i], ch);
            if (i > 0 && expected[i].gapBefore > 0) {
                EXPECT_NEAR(stretches[i].start - stretches[i - 1].end, expected[i].gapBefore,
                            expected[i].gapBefore / 2);
            }
        }
        EXPECT_LT(loudestOutside(samples, stretches, rate), 0.002) << "not silent";
    }
}

// The two recordings' first stretches set side by side, to the sample where they match best:
// the difference left over, against the sound itself. The libraries' linear resamplers agree to
// the last bit where the source is not moved by an offset.
double differenceOfFirstStretches(const Recording& soft, const Recording& own) {
    const std::vector<float>& a = soft.channel[0];
    const std::vector<float>& b = own.channel[0];
    const std::vector<Stretch> inA = stretchesOf(a, rate), inB = stretchesOf(b, rate);
    if (inA.empty() || inB.empty())
        return 1;
    const auto range = interior(inA[0], rate, 0, std::min(inA[0].length(), inB[0].length()));
    const long coarse = std::lround((inB[0].start - inA[0].start) * rate);
    const long search = static_cast<long>(window * rate);
    double best = 1e9;
    for (long lag = coarse - search; lag <= coarse + search; ++lag) {
        double difference = 0, energy = 0;
        for (std::size_t i = range.first; i < range.second; ++i) {
            const long j = static_cast<long>(i) + lag;
            const double other = j >= 0 && j < static_cast<long>(b.size()) ? b[j] : 0;
            difference += (a[i] - other) * (a[i] - other);
            energy += a[i] * a[i];
        }
        best = std::min(best, std::sqrt(difference / std::max(energy, 1e-12)));
    }
    return best;
}

TEST_P(OpenAlTest, HeardAsOpenAlSoftPlaysIt) {
    const Case& c = GetParam();
    if (c.ownOnly) {
        expectHeard(play("own", c.scenario), c);
        return;
    }
    const auto [soft, own] = playOnBoth(c.scenario);
    expectHeard(soft, c);
    expectHeard(own, c);
    EXPECT_LT(differenceOfFirstStretches(soft.sound, own.sound), 0.02);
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
