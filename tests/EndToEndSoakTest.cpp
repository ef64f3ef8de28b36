// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// Random play of the real program for a bounded time: seeded presses, releases and holds of the
// game's keys. It must never crash, keep 24 letters in play through every game, account for
// every letter it made, and keep its memory flat. THRIMBLE_SOAK_SECONDS (default 120) and
// THRIMBLE_SOAK_SEED choose the run; scripts/soak runs a longer one. With THRIMBLE_SOAK_DESKTOP
// set, the play is on a desktop (openbox) and also switches full screen, resizes the window
// (down to 1x1 and up to 16000x16000), gives the focus away and back, and asks the window to
// close.
#include "Desktop.h"
#include "EndToEnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <regex>
#include <set>

#include <sys/wait.h>

namespace {

using namespace e2e;

double fromEnvironment(const char* name, double fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::atof(value) : fallback;
}

struct Sample {
    double at;
    long kib;
};

// One run of the program, from its start to an Escape pressed on a start screen.
struct Segment {
    std::unique_ptr<Game> game;
    Window window;
    std::vector<Sample> memory;
    double lastEscape = -100;
};

std::unique_ptr<Segment> startSegment(int number) {
    auto segment = std::make_unique<Segment>();
    segment->game = std::make_unique<Game>(
        GameOptions{freshRunCopy("soak-" + std::to_string(number)), {}, {}, {}, {}});
    EXPECT_TRUE(openOnStartScreen(segment->window, *segment->game));
    return segment;
}

long median(std::vector<long> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Checks what a finished run wrote: every letter's two lines, 24 letters in play at each game's
// end, and every object made deleted once.
void judgeSegment(Segment& segment, int number) {
    SCOPED_TRACE("run " + std::to_string(number));
    static const std::regex spawn(
        R"(Spawn position: \(-?\d+\.\d\d,-?\d+\.\d\d\) from spawnindex [0-3]\n)");
    static const std::regex velocity(
        R"(Object made with velocity \(-?\d+\.\d{6},-?\d+\.\d{6}\)\n)");
    const std::vector<Line> lines = segment.game->lines();
    ASSERT_EQ(lines.size() % 2, 0u);
    for (std::size_t i = 0; i < lines.size(); i += 2) {
        ASSERT_TRUE(std::regex_match(lines[i].text, spawn)) << lines[i].text;
        ASSERT_TRUE(std::regex_match(lines[i + 1].text, velocity)) << lines[i + 1].text;
    }
    const long made = static_cast<long>(lines.size() / 2);

    bool wellFormed = false;
    const std::vector<std::string> messages = logMessages(segment.game->log(), &wellFormed);
    EXPECT_TRUE(wellFormed);
    const std::vector<int> letters = lettersAtGameEnds(messages);
    for (std::size_t game = 0; game < letters.size(); ++game)
        EXPECT_EQ(letters[game], 24) << "letters in play at the end of game " << game + 1;
    const long games = static_cast<long>(letters.size());
    EXPECT_GE(made, 24 * games);
    // Every removal from the world's list: each letter once; each game's three counters and
    // player; each start screen that started a game when it stepped aside; the last start
    // screen at shut-down.
    static const std::regex removal(R"(Object (\d+) successfull found for removal\n)");
    long removals = 0;
    std::set<int> removedIds;
    for (const std::string& message : messages) {
        std::smatch match;
        if (!std::regex_match(message, match, removal))
            continue;
        ++removals;
        EXPECT_TRUE(removedIds.insert(std::stoi(match[1])).second)
            << "object " << match[1] << " removed twice";
    }
    EXPECT_EQ(removals, made + 5 * games + 1) << made << " letters made in " << games << " games";
    std::cout << "run " << number << ": " << games << " games, " << made << " letters made, "
              << removals << " removals\n";
}

// Memory after the first 20 seconds of a run: the later samples' median stays within a few
// MiB of the earlier ones'.
bool judgeMemory(const Segment& segment, double* growthMiB, double* spanSeconds) {
    constexpr double warmUp = 20;
    std::vector<Sample> warm;
    for (const Sample& sample : segment.memory)
        if (sample.at >= warmUp && sample.kib > 0)
            warm.push_back(sample);
    if (warm.size() < 20)
        return false;
    const std::size_t fifth = warm.size() / 5;
    std::vector<long> early, late;
    for (std::size_t i = 0; i < fifth; ++i) {
        early.push_back(warm[i].kib);
        late.push_back(warm[warm.size() - 1 - i].kib);
    }
    *growthMiB = (median(late) - median(early)) / 1024.0;
    *spanSeconds = warm.back().at - warm.front().at;
    return true;
}

// One of the things a desktop does to a window, by `pick` (0 to 99). A close request ends the
// program as an Escape on the start screen does, and is sent there too, so that every object's
// removal is accounted for; a focus given away comes back after a while.
void desktopAction(const Window& game, int pick, double now, const std::string& other,
                   double& focusBackAt, double& lastEnd) {
    const std::string& window = game.getId();
    if (pick < 20) {
        keyPress("F11");
    } else if (pick < 35) {
        keyPress("alt+Return");
    } else if (pick < 45) {
        WindowManager::resize(window, 1, 1);
    } else if (pick < 55) {
        WindowManager::resize(window, 16000, 16000);
    } else if (pick < 70) {
        WindowManager::resize(window, 200 + pick * 17, 150 + pick * 11);
    } else if (pick < 97) {
        WindowManager::activate(other);
        focusBackAt = now + 0.2 + (pick - 70) * 0.07;
    } else if (showsStartScreen(game.capture())) {
        WindowManager::wmctrl(window, "-c");
        lastEnd = now;
    }
}

TEST(EndToEndSoakTest, RandomPlayNeverCrashesKeepsTheLettersAndMemoryFlat) {
    const double seconds = fromEnvironment("THRIMBLE_SOAK_SECONDS", 120);
    const auto seed = static_cast<unsigned>(fromEnvironment("THRIMBLE_SOAK_SEED", 20240917));
    std::cout << "soak of " << seconds << " s with seed " << seed << "\n";
    std::mt19937 random(seed);
    const auto chance = [&](double p) {
        return std::uniform_real_distribution<>(0, 1)(random) < p;
    };
    const auto between = [&](int low, int high) {
        return std::uniform_int_distribution<>(low, high)(random);
    };

    XServer x;
    ASSERT_TRUE(x.running());
    const bool onDesktop = fromEnvironment("THRIMBLE_SOAK_DESKTOP", 0) != 0;
    std::optional<WindowManager> desktop;
    std::optional<OtherWindow> other;
    if (onDesktop) {
        desktop.emplace();
        ASSERT_TRUE(desktop->running()) << "openbox did not start";
        other.emplace();
        ASSERT_FALSE(other->getId().empty()) << "no other window to give the focus to";
    }
    double focusBackAt = -1;
    const auto begun = std::chrono::steady_clock::now();
    const auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
    };
    int runs = 0;
    std::unique_ptr<Segment> segment = startSegment(runs);
    ASSERT_TRUE(segment->window.found());
    std::vector<std::unique_ptr<Segment>> finished;
    struct Held {
        std::string key;
        double until;
    };
    std::vector<Held> held;
    double nextSample = 0;
    const char* movement[] = {"w", "a", "s", "d"};

    while (elapsed() < seconds) {
        Game& game = *segment->game;
        const double now = game.secondsSinceStart();
        if (now >= nextSample) {
            segment->memory.push_back({now, residentKiB(game.pid())});
            nextSample = now + 1;
        }
        for (auto it = held.begin(); it != held.end();) {
            if (it->until > now) {
                ++it;
                continue;
            }
            keyUp(it->key);
            it = held.erase(it);
        }
        if (focusBackAt >= 0 && now >= focusBackAt) {
            WindowManager::activate(segment->window.getId());
            focusBackAt = -1;
        }
        const int pick = between(0, 99);
        if (onDesktop && pick < 6) {
            desktopAction(segment->window, between(0, 99), now, other->getId(), focusBackAt,
                          segment->lastEscape);
        } else if (pick < 30) {
            const std::string key = movement[between(0, 3)];
            const bool already =
                std::any_of(held.begin(), held.end(), [&](const Held& h) { return h.key == key; });
            if (!already && held.size() < 2) {
                keyDown(key);
                held.push_back({key, now + between(100, 1500) / 1000.0});
            }
        } else if (pick < 42) {
            keyPress("space");
        } else if (pick < 52) {
            keyPress("Left");
        } else if (pick < 98) {
            keyPress("Right");
        } else if (!showsStartScreen(segment->window.capture()) || chance(0.1)) {
            // Escape leaves a game. Pressed on a start screen it ends the program, which is
            // started again below; that is kept rare so that runs last long enough to judge.
            keyPress("Escape");
            segment->lastEscape = game.secondsSinceStart();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(between(20, 250)));

        if (!game.running()) {
            const std::optional<int> status = game.waitForExit(0);
            ASSERT_TRUE(WIFEXITED(*status)) << "killed by signal " << WTERMSIG(*status) << "\n"
                                            << game.standardError();
            ASSERT_EQ(WEXITSTATUS(*status), 0) << game.standardError();
            ASSERT_LT(game.secondsSinceStart() - segment->lastEscape, 5.0)
                << "the program ended without an Escape on the start screen";
            for (const Held& h : held)
                keyUp(h.key);
            held.clear();
            judgeSegment(*segment, runs);
            finished.push_back(std::move(segment));
            segment = startSegment(++runs);
            ASSERT_TRUE(segment->window.found());
            nextSample = 0;
        }
    }

    // The end: keys up and, on a desktop, the focus back where it may have been given away;
    // then Escape until the program has ended.
    for (const Held& h : held)
        keyUp(h.key);
    if (onDesktop)
        WindowManager::activate(segment->window.getId());
    for (int attempt = 0; attempt < 6 && segment->game->running(); ++attempt) {
        keyPress("Escape");
        segment->game->waitForExit(1.5);
    }
    const std::optional<int> status = segment->game->waitForExit(20);
    ASSERT_TRUE(status.has_value()) << "Escape did not end the program";
    ASSERT_TRUE(WIFEXITED(*status)) << "killed by signal " << WTERMSIG(*status);
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    judgeSegment(*segment, runs);
    finished.push_back(std::move(segment));

    // Memory: every run long enough to judge, and at least one.
    int judged = 0;
    for (const auto& run : finished) {
        double growth = 0, span = 0;
        if (!judgeMemory(*run, &growth, &span))
            continue;
        ++judged;
        std::cout << "resident memory over " << span << " s after warm-up grew " << growth
                  << " MiB\n";
        // A window resized at random holds frame buffers of every size; only steady play is
        // judged.
        if (!onDesktop) {
            EXPECT_LT(growth, 6.0) << "resident memory grew over " << span << " s";
        }
    }
    if (seconds >= 90) {
        EXPECT_GE(judged, 1) << "no run lasted long enough to judge its memory";
    }
}

} // namespace
