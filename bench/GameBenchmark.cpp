// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// Passes of the game loop with a game in progress (three counters, the player, 24 letters) drawn
// in a real window: the work of one pass, everything before its sleep, as median and 99th
// percentile, in the picture's own 1536x1152 window and in a full screen window of 1366x768 that
// shows it letterboxed, against the floor of a window cleared and shown; and the spacing of the
// starts of paced passes, sleep included. Run under an X server, e.g.
//   scripts/with-xvfb build/bench/GameBenchmark
#include "GameDriving.h"
#include "GameStart.h"
#include "LoadResources.h"
#include <thrimble/Clock.h>
#include <thrimble/DisplayManager.h>
#include <thrimble/EventKeyboard.h>
#include <thrimble/GameManager.h>
#include <thrimble/Platform.h>
#include <thrimble/WorldManager.h>
#include <thrimble/sfml/Sfml.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

using gamedriving::gameInProgress;
using gamedriving::percentile;
using gamedriving::press;

// The window at a size, the picture fitted to it; SFML takes the new size at once.
void resizeWindow(unsigned across, unsigned down) {
    tb::DisplayManager& display = tb::DisplayManager::getInstance();
    tb::sfml::getWindow()->setSize(sf::Vector2u(across, down));
    display.fitPictureToWindow();
}

void timePasses(benchmark::State& state) {
    tb::GameManager& game = tb::GameManager::getInstance();
    std::srand(1);
    new GameStart;
    // Only the work is timed: the pass's sleep is taken out.
    tb::Platform::setSleeper([](int) {});
    tb::Clock clock;
    std::vector<double> milliseconds;
    milliseconds.reserve(static_cast<std::size_t>(state.max_iterations));
    int games = 0;
    for (auto _ : state) {
        // The letters reach the standing player after some seconds and the game ends; the next
        // one starts outside the timed pass, as a user's Space would.
        if (!gameInProgress()) {
            press(tb::Key::Space, tb::KeyboardAction::Pressed);
            ++games;
        }
        const auto start = std::chrono::steady_clock::now();
        game.pass(clock);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        milliseconds.push_back(took.count() * 1000.0);
    }
    tb::Platform::setSleeper({});
    // An empty world for the next repetition; the managers stay up.
    tb::WorldManager::getInstance().shutDown();
    tb::WorldManager::getInstance().startUp();
    GameStart::releaseDetached();
    state.counters["median_ms"] = percentile(milliseconds, 0.5);
    state.counters["p99_ms"] = percentile(milliseconds, 0.99);
    state.counters["games"] = games;
    state.counters["max_ms"] = percentile(milliseconds, 1.0);
}

void GamePass(benchmark::State& state) {
    timePasses(state);
}

// The same passes on the most common small screen in full screen: the picture at 1024x768
// between two bars, its glyphs drawn at their scaled size.
void GamePassLetterboxed1366x768(benchmark::State& state) {
    resizeWindow(1366, 768);
    timePasses(state);
    resizeWindow(1536, 1152);
}

// The floor under every pass: the same window cleared and shown, nothing drawn, as a frame
// that changes costs the renderer and the X server at the least.
void ClearDisplayFloor(benchmark::State& state) {
    sf::RenderWindow* window = tb::sfml::getWindow();
    std::vector<double> milliseconds;
    milliseconds.reserve(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        window->clear(sf::Color::Black);
        window->display();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        milliseconds.push_back(took.count() * 1000.0);
    }
    state.counters["median_ms"] = percentile(milliseconds, 0.5);
    state.counters["p99_ms"] = percentile(milliseconds, 0.99);
}

// The spacing of the starts of real passes, sleep included, as the game loop runs them.
void PassSpacing(benchmark::State& state) {
    tb::GameManager& game = tb::GameManager::getInstance();
    std::srand(2);
    new GameStart;
    tb::Clock clock;
    std::vector<double> spacing;
    spacing.reserve(static_cast<std::size_t>(state.max_iterations));
    auto previous = std::chrono::steady_clock::now();
    bool first = true;
    for (auto _ : state) {
        if (!gameInProgress())
            press(tb::Key::Space, tb::KeyboardAction::Pressed);
        const auto start = std::chrono::steady_clock::now();
        if (!first)
            spacing.push_back(std::chrono::duration<double, std::milli>(start - previous).count());
        first = false;
        previous = start;
        game.pass(clock);
        game.paceFrame();
    }
    tb::WorldManager::getInstance().shutDown();
    tb::WorldManager::getInstance().startUp();
    GameStart::releaseDetached();
    state.counters["median_ms"] = percentile(spacing, 0.5);
    state.counters["p99_ms"] = percentile(spacing, 0.99);
    state.counters["max_ms"] = percentile(spacing, 1.0);
}

// 3000 passes: about 100 seconds of play at 33 ms a frame, several games.
BENCHMARK(GamePass)->Iterations(3000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ClearDisplayFloor)->Iterations(3000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(GamePassLetterboxed1366x768)
    ->Iterations(3000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// 600 paced passes: 20 seconds of play.
BENCHMARK(PassSpacing)->Iterations(600)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The game reads its data from its run directory; there is no sound card under Xvfb.
    std::filesystem::current_path(THRIMBLE_RUN_DIR);
    setenv("ALSOFT_DRIVERS", "null", 0);
    benchmark::Initialize(&argc, argv);
    tb::GameManager& game = tb::GameManager::getInstance();
    if (game.startUp() == -1)
        return 1;
    loadResources();
    // A player's window has the focus, and with it the keyboard that the player reads.
    tb::sfml::getWindow()->requestFocus();
    benchmark::RunSpecifiedBenchmarks();
    game.shutDown();
    benchmark::Shutdown();
    return 0;
}
