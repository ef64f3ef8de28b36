// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// The headless backend's cost, which a test or a script pays for every pass it runs: passes of
// the letter game in progress (three counters, the player, 24 letters), and frames of 4,320
// changing glyphs, each drawn into the grid of cells. No X server is needed:
//   build/bench/HeadlessBenchmark
#include "GameDriving.h"
#include "GameStart.h"
#include "LoadResources.h"
#include <thrimble/Clock.h>
#include <thrimble/DisplayManager.h>
#include <thrimble/GameManager.h>
#include <thrimble/Headless.h>
#include <thrimble/WorldManager.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

using gamedriving::gameInProgress;
using gamedriving::percentile;
using gamedriving::press;

template <typename Work> void timeEach(benchmark::State& state, Work work) {
    std::vector<double> milliseconds;
    milliseconds.reserve(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        milliseconds.push_back(took.count() * 1000.0);
    }
    state.counters["median_ms"] = percentile(milliseconds, 0.5);
    state.counters["p99_ms"] = percentile(milliseconds, 0.99);
}

void HeadlessGamePass(benchmark::State& state) {
    tb::GameManager& game = tb::GameManager::getInstance();
    std::srand(1);
    new GameStart;
    tb::Clock clock;
    int games = 0;
    timeEach(state, [&] {
        if (!gameInProgress()) {
            press(tb::Key::Space, tb::KeyboardAction::Pressed);
            ++games;
        }
        game.pass(clock);
    });
    tb::WorldManager::getInstance().shutDown();
    tb::WorldManager::getInstance().startUp();
    GameStart::releaseDetached();
    state.counters["games"] = games;
}

// Every cell a new character and colour each frame, as a full-screen effect draws.
void HeadlessFrameOfChangingGlyphs(benchmark::State& state) {
    tb::DisplayManager& display = tb::DisplayManager::getInstance();
    int frame = 0;
    timeEach(state, [&] {
        for (int row = 0; row < 36; ++row) {
            const tb::Color color = static_cast<tb::Color>((row + frame) & 7);
            for (int column = 0; column < 120; ++column) {
                const char character = static_cast<char>('!' + ((column + frame) & 63));
                display.drawCharacter(
                    tb::Vector(static_cast<float>(column), static_cast<float>(row)), character,
                    color);
            }
        }
        display.swapBuffers();
        ++frame;
    });
    benchmark::DoNotOptimize(tb::headless::cell(0, 0));
}

BENCHMARK(HeadlessGamePass)->Iterations(3000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(HeadlessFrameOfChangingGlyphs)
    ->Iterations(3000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    std::filesystem::current_path(THRIMBLE_RUN_DIR);
    benchmark::Initialize(&argc, argv);
    tb::GameManager& game = tb::GameManager::getInstance();
    game.setBackend("headless");
    if (game.startUp() == -1)
        return 1;
    loadResources();
    benchmark::RunSpecifiedBenchmarks();
    game.shutDown();
    benchmark::Shutdown();
    return 0;
}
