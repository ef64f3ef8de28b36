// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// The project's own OpenAL against OpenAL Soft: the same scenario of calls, run once on each,
// must be heard alike (the same stretches of sound, as long, as loud, at the same pitch, and
// silence between them) and must be answered alike. OpenAL Soft writes what it plays through
// its wave writer, the own library through SDL's disk driver; both at 44100 Hz in stereo.
#include "Recording.h"

#include "TestSupport.h"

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

using namespace openaltest;
using namespace testsupport;

namespace {

// The scenarios' tone amplitude, as heard in each channel from a mono source ahead.
constexpr double toneRms = 0.5 / std::sqrt(2.0);
constexpr double centre = 0.5957;

std::string scenarioProgram(Library library) {
    switch (library) {
    case Library::Soft:
        return THRIMBLE_SCENARIO_SOFT;
    case Library::Own:
        return THRIMBLE_SCENARIO_OWN;
    default:
#ifdef THRIMBLE_SCENARIO_WINE
        return THRIMBLE_SCENARIO_WINE;
#else
        return "";
#endif
    }
}

const char* suffix(Library library) {
    return library == Library::Soft ? "-soft" : library == Library::Own ? "-own" : "-wine";
}

// Runs a scenario on one library in a directory of its own.
Played play(Library library, const std::string& scenario) {
    std::string environment;
    if (library == Library::Wine)
        environment = "WINEPREFIX=" + shellQuoted((fs::current_path() / "wine-prefix").string());
    return playOn(library, fs::current_path() / (scenario + suffix(library)),
                  shellQuoted(scenarioProgram(library)) + " " + scenario, environment);
}

// OpenAL Soft and the other, at once, since each scenario takes its time in real time.
std::pair<Played, Played> playOnBoth(const std::string& scenario, Library other = Library::Own) {
    auto soft = std::async(std::launch::async, play, Library::Soft, scenario);
    auto own = std::async(std::launch::async, play, other, scenario);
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
    // Run dry, refilled with a higher tone and played again after 0.1 s of the wall clock.
    {"starved",
     {{0.2, 0.02, {440, 440}, {once, once}}, {0.2, 0.02, {660, 660}, {once, once}, 0.1}}},
    // Paused after 0.2 s of the wall clock for 0.3 s, then played to its end.
    {"pause", {{0.2, 0.1, {440, 440}, {once, once}}, {0.4, 0.1, {440, 440}, {once, once}, 0.3}}},
    {"stop", {{0.25, 0.12, {440, 440}, {once, once}}}},
    {"offset", {{0.25, 0.02, {440, 440}, {once, once}}}},
    // At the right, behind, twice the reference distance ahead (half as loud), at the right.
    {"placed",
     {{0.2, 0.02, {0, 440}, {0, toneRms}},
      {0.2, 0.02, {440, 440}, {toneRms * (1 - centre), toneRms*(1 - centre)}},
      {0.2, 0.02, {440, 440}, {once / 2, once / 2}},
      {0.2, 0.02, {0, 440}, {0, toneRms}}}},
    // Front and rear left carry the tone: the left hears both (the rear at -3 dB), the right
    // nothing.
    {"quad", {{0.5, 0.02, {440, 0}, {toneRms * (1 + 0.70710678), 0}}}, true},
};

class OpenAlTest : public ::testing::TestWithParam<Case> {};

std::string testName(const Case& c) {
    std::string name = c.scenario;
    for (char& ch : name)
        if (ch == '-')
            ch = '_';
    return name;
}

void expectStretch(const std::vector<float>& samples, const Stretch& stretch, const Heard& heard,
                   int ch) {
    EXPECT_NEAR(stretch.length(), heard.length, heard.lengthTolerance);
    const auto inside = interior(stretch);
    EXPECT_NEAR(rmsOf(samples, inside), heard.rms[ch], heard.rms[ch] * 0.03);
    if (heard.hz[ch] > 0) {
        EXPECT_NEAR(frequencyOf(samples, inside), heard.hz[ch], heard.hz[ch] * 0.005);
    }
    double highest = heard.hz[ch];
    for (std::size_t step = 0; step < heard.steps.size(); ++step) {
        const auto part = interior(stretch, step * 0.1 + 0.01, (step + 1) * 0.1 - 0.01);
        EXPECT_NEAR(frequencyOf(samples, part), heard.steps[step], heard.steps[step] * 0.01)
            << "step " << step;
        highest = std::max(highest, heard.steps[step]);
    }
    const double sineStep = 2 * 3.14159265 * highest * heard.rms[ch] * std::sqrt(2.0) / rate;
    EXPECT_LT(largestStep(samples, inside), sineStep * 1.3) << "a click";
}

void expectHeard(const Played& played, const Case& c) {
    SCOPED_TRACE(nameOf(played.library));
    ASSERT_EQ(played.status, 0) << played.errors;
    ASSERT_EQ(played.sound.rate, rate);
    for (int ch = 0; ch < 2; ++ch) {
        SCOPED_TRACE(ch == 0 ? "left" : "right");
        const std::vector<float>& samples = played.sound.channel[ch];
        const std::vector<Stretch> stretches = stretchesOf(samples);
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
        EXPECT_LT(loudestOutside(samples, stretches), 0.002) << "not silent";
    }
}

// The two recordings' first stretches set side by side, to the sample where they match best:
// the difference left over, against the sound itself. The libraries' linear resamplers agree to
// the last bit where the source is not moved by an offset.
double differenceOfFirstStretches(const Recording& soft, const Recording& own) {
    const std::vector<Stretch> inSoft = stretchesOf(soft.channel[0]);
    const std::vector<Stretch> inOwn = stretchesOf(own.channel[0]);
    if (inSoft.empty() || inOwn.empty())
        return 1;
    const auto range = interior(inSoft[0], 0, std::min(inSoft[0].length(), inOwn[0].length()));
    const long lag = std::lround((inOwn[0].start - inSoft[0].start) * rate);
    return differenceAligned(soft.channel[0], range, own.channel[0], lag,
                             static_cast<long>(window * rate));
}

TEST_P(OpenAlTest, HeardAsOpenAlSoftPlaysIt) {
    const Case& c = GetParam();
    if (c.ownOnly) {
        expectHeard(play(Library::Own, c.scenario), c);
        return;
    }
    const auto [soft, own] = playOnBoth(c.scenario);
    expectHeard(soft, c);
    expectHeard(own, c);
    EXPECT_LT(differenceOfFirstStretches(soft.sound, own.sound), 0.02);
    EXPECT_EQ(own.answers, soft.answers);
}

// Wrong calls refused with the same errors, and questions with one answer answered alike.
TEST(OpenAlAnswersTest, AnsweredAsOpenAlSoftAnswers) {
    const auto [soft, own] = playOnBoth("answers");
    ASSERT_EQ(soft.status, 0) << soft.errors;
    ASSERT_EQ(own.status, 0) << own.errors;
    EXPECT_EQ(testsupport::countOccurrences(own.answers, "\n"), 58);
    EXPECT_EQ(own.answers, soft.answers);
}

// Two sources at once are added: while both play, each tone is heard at its own level.
TEST(OpenAlMixTest, TwoSourcesAreHeardTogether) {
    const auto [soft, own] = playOnBoth("two");
    for (const Played* played : {&soft, &own}) {
        SCOPED_TRACE(nameOf(played->library));
        ASSERT_EQ(played->status, 0) << played->errors;
        for (const std::vector<float>& samples : played->sound.channel) {
            const std::vector<Stretch> stretches = stretchesOf(samples);
            ASSERT_EQ(stretches.size(), 1u);
            EXPECT_NEAR(stretches[0].length(), 0.6, 0.02);
            // The low tone alone, then both (the high one starts 0.1 s of the wall clock in).
            const double peak = 0.5 * centre;
            const auto alone = interior(stretches[0], 0, 0.08);
            EXPECT_NEAR(amplitudeAt(samples, alone, 440), peak, peak * 0.03);
            EXPECT_LT(amplitudeAt(samples, alone, 660), peak * 0.03);
            const auto both = interior(stretches[0], 0.2, 0.35);
            EXPECT_NEAR(amplitudeAt(samples, both, 440), peak, peak * 0.03);
            EXPECT_NEAR(amplitudeAt(samples, both, 660), peak, peak * 0.03);
        }
    }
    EXPECT_EQ(own.answers, soft.answers);
}

// Where SDL has no audio output to open, there is no OpenAL device, as where OpenAL Soft has
// no driver: both say so the same way.
TEST(OpenAlDeviceTest, NoOutputMeansNoDevice) {
    for (const Library library : {Library::Soft, Library::Own}) {
        SCOPED_TRACE(nameOf(library));
        const std::string program =
            library == Library::Soft ? THRIMBLE_SCENARIO_SOFT : THRIMBLE_SCENARIO_OWN;
        const Played played = playOn(library, fs::current_path() / "no-device",
                                     "ALSOFT_DRIVERS=none-such SDL_AUDIODRIVER=none-such " +
                                         shellQuoted(program) + " once");
        EXPECT_EQ(played.status, 1);
        EXPECT_EQ(played.answers, "no-device ALC_INVALID_VALUE\n");
        EXPECT_NE(played.errors.find("no OpenAL device"), std::string::npos) << played.errors;
    }
}

#ifdef THRIMBLE_SCENARIO_WINE
// The same scenarios on the own OpenAL32.dll, built for Windows and run by Wine, in a Wine
// prefix of the test's own made before the first and removed after the last.
class OpenAlWineTest : public ::testing::TestWithParam<Case> {
public:
    static void SetUpTestSuite() {
        const std::string prefix = (fs::current_path() / "wine-prefix").string();
        fs::remove_all(prefix);
        EXPECT_EQ(
            runWithin("WINEPREFIX=" + shellQuoted(prefix) + " WINEDEBUG=-all wineboot -i", 180), 0);
    }
    static void TearDownTestSuite() {
        const std::string prefix = (fs::current_path() / "wine-prefix").string();
        runWithin("WINEPREFIX=" + shellQuoted(prefix) + " wineserver -k", 30);
        fs::remove_all(prefix);
    }
};

TEST_P(OpenAlWineTest, HeardAsOpenAlSoftPlaysIt) {
    const Case& c = GetParam();
    if (c.ownOnly) {
        expectHeard(play(Library::Wine, c.scenario), c);
        return;
    }
    const auto [soft, wine] = playOnBoth(c.scenario, Library::Wine);
    expectHeard(soft, c);
    expectHeard(wine, c);
    EXPECT_LT(differenceOfFirstStretches(soft.sound, wine.sound), 0.02);
    EXPECT_EQ(wine.answers, soft.answers);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, OpenAlWineTest, ::testing::ValuesIn(cases),
                         [](const auto& info) { return testName(info.param); });
#endif

// A library must leave the program's signals alone: a terminate request while a sound plays
// ends the program as the signal's default has it, on either library.
TEST(OpenAlDeviceTest, TheProgramsSignalsStayItsOwn) {
    for (const Library library : {Library::Soft, Library::Own}) {
        SCOPED_TRACE(nameOf(library));
        const Played played =
            playOn(library, fs::current_path() / "signal",
                   "sh -c " + shellQuoted(shellQuoted(scenarioProgram(library)) +
                                          " looped & sleep 0.4; kill -TERM $!; wait $!; "
                                          "echo status $?"));
        EXPECT_NE(played.answers.find("status 143"), std::string::npos) << played.answers;
    }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, OpenAlTest, ::testing::ValuesIn(cases),
                         [](const auto& info) { return testName(info.param); });

} // namespace
