// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include "TestSupport.h"
#include <thrimble/Clock.h>
#include <thrimble/GameManager.h>
#include <thrimble/LogManager.h>
#include <thrimble/Platform.h>
#include <thrimble/Random.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <vector>

namespace {

tb::WallTime at(int day, int hour, int minute, int second, int millisecond) {
    return tb::WallTime{day, hour, minute, second, millisecond};
}

TEST(ClockTest, ElapsedMillisecondsFollowTheWrappedMicrosecondStamps) {
    struct Case {
        tb::WallTime earlier, later;
        int milliseconds;
    };
    const Case cases[] = {
        {at(5, 10, 0, 0, 0), at(5, 10, 0, 0, 33), 33},
        {at(5, 23, 59, 59, 990), at(6, 0, 0, 0, 10), 20},
        // The day of the month went back: the stamps are meaningless but exactly so.
        {at(31, 23, 59, 59, 990), at(1, 0, 0, 0, 10), 1659612},
        {at(6, 0, 0, 0, 10), at(5, 23, 59, 59, 990), -20},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tb::Clock::elapsedMilliseconds(c.earlier, c.later), c.milliseconds);
}

TEST(ClockTest, MicroStampKeepsOnlyTheLowThirtyTwoBits) {
    // 31 days is 2,678,400,000,000 microseconds; its low 32 bits, read as signed.
    const std::int64_t full = 31LL * 86400000000LL;
    const auto expected = static_cast<std::int32_t>(static_cast<std::uint32_t>(full));
    EXPECT_EQ(tb::Clock::microStamp(at(31, 0, 0, 0, 0)), expected);
}

class ScriptedClock : public ::testing::Test {
protected:
    void SetUp() override {
        tb::Platform::setWallClockSource([this] {
            const tb::WallTime next = readings.front();
            if (readings.size() > 1)
                readings.pop_front();
            return next;
        });
        tb::Platform::setSleeper([this](int ms) { sleeps.push_back(ms); });
    }
    void TearDown() override {
        tb::Platform::setWallClockSource({});
        tb::Platform::setSleeper({});
    }
    std::deque<tb::WallTime> readings;
    std::vector<int> sleeps;
};

TEST_F(ScriptedClock, RestartMovesTheMarkAndElapsedDoesNot) {
    readings = {at(2, 8, 0, 0, 0), at(2, 8, 0, 0, 15), at(2, 8, 0, 0, 40), at(2, 8, 0, 0, 50)};
    tb::Clock clock;
    EXPECT_EQ(clock.restart(), 15);
    EXPECT_EQ(clock.elapsed(), 25);
    EXPECT_EQ(clock.elapsed(), 35);
}

TEST_F(ScriptedClock, ThePacingAfterAPassSleepsOutTheRestOfTheFrameAndNeverMore) {
    struct Case {
        tb::WallTime start, end;
        int loopTime;
        std::vector<int> sleeps;
    };
    const Case cases[] = {
        {at(3, 12, 0, 0, 100), at(3, 12, 0, 0, 105), 5, {28}},
        {at(3, 12, 0, 0, 100), at(3, 12, 0, 0, 133), 33, {}},
        {at(3, 12, 0, 0, 100), at(3, 12, 0, 0, 180), 80, {}},
        // End of the month: the clock seems to jump far ahead.
        {at(31, 23, 59, 59, 990), at(1, 0, 0, 0, 10), 1659612, {}},
        // The clock was set back: a negative pass.
        {at(3, 12, 0, 1, 0), at(3, 12, 0, 0, 0), -1000, {}},
    };
    tb::GameManager& game = tb::GameManager::getInstance();
    for (const Case& c : cases) {
        readings = {c.start, c.start, c.end};
        sleeps.clear();
        tb::Clock clock;
        const int stepsBefore = game.getStepCount();
        game.pass(clock);
        EXPECT_EQ(game.getStepCount(), stepsBefore + 1);
        EXPECT_EQ(game.getLoopTime(), c.loopTime);
        EXPECT_EQ(game.getSleepTime(), game.getFrameTime() - c.loopTime);
        // The pass itself never waits, so that a host's own loop (a browser's) can call it.
        EXPECT_TRUE(sleeps.empty()) << "pass of " << c.loopTime << " ms";
        game.paceFrame();
        EXPECT_EQ(sleeps, c.sleeps) << "pass of " << c.loopTime << " ms";
    }
}

// The clock's seed is the month's milliseconds: every reading from the 1st to the last minute of
// the 31st, the seeds below the 24th at 20:31:23.648 as a signed int held them, and past it on.
TEST(RandomTest, TheClockGivesTheSeedOfItsMillisecondsToTheMonthsLastMinute) {
    struct Case {
        tb::WallTime time;
        std::uint32_t seed;
    };
    const Case cases[] = {
        {{1, 0, 0, 0, 0}, 86400000u},         {{15, 12, 30, 45, 123}, 1341045123u},
        {{24, 20, 31, 23, 647}, 2147483647u}, // the last a signed int held
        {{24, 20, 31, 23, 648}, 2147483648u}, {{28, 23, 59, 59, 999}, 2505599999u},
        {{29, 23, 59, 59, 999}, 2591999999u}, {{30, 23, 59, 0, 0}, 2678340000u},
        {{31, 23, 59, 0, 0}, 2764740000u},    {{31, 23, 59, 59, 999}, 2764799999u},
    };
    for (const Case& row : cases) {
        const tb::WallTime& t = row.time;
        SCOPED_TRACE("day " + std::to_string(t.day) + " " + std::to_string(t.hour) + ":" +
                     std::to_string(t.minute) + ":" + std::to_string(t.second) + "." +
                     std::to_string(t.millisecond));
        EXPECT_EQ(tb::Random::seedFromClock(t), row.seed);
    }
}

// Through the game's own path, unseeded: a process of its own (the threadsafe style starts this
// test afresh in it) seeds itself at the month's last minute and logs the seed.
TEST(RandomTest, AnUnseededStartAtTheMonthsLastMinuteLogsItsSeed) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::remove("Debugthrimble.log");
    EXPECT_EXIT(
        {
            tb::Platform::setWallClockSource([] { return tb::WallTime{31, 23, 59, 59, 999}; });
            tb::LogManager& log = tb::LogManager::getInstance();
            log.startUp();
            tb::Random::seedUnlessSeeded();
            log.shutDown();
            std::_Exit(tb::Random::getSeed() == 2764799999u ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    const std::vector<std::string> messages = testsupport::readLogMessages();
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "Random seed 2764799999\n"), 1)
        << testsupport::readLog();
}

} // namespace
