// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// Passes of Cellar's game loop in a real window, with a scripted hero that walks into the wall
// and back and throws a spark every half second: the work of one pass, everything before its
// sleep, as median and 99th percentile; and the spacing of the starts of paced passes. Run under
// an X server from the build tree, e.g.
//   scripts/with-xvfb build/examples/cellar/CellarBenchmark
#include "Cellar.h"

#include <thrimble/Clock.h>
#include <thrimble/EventKeyboard.h>
#include <thrimble/EventMouse.h>
#include <thrimble/GameManager.h>
#include <thrimble/Platform.h>
#include <thrimble/WorldManager.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

void press(tb::Key key) {
    tb::EventKeyboard event;
    event.setKey(key);
    event.setKeyboardAction(tb::KeyboardAction::Pressed);
    tb::WorldManager::getInstance().broadcastEvent(&event);
}

void click(tb::Vector pixel) {
    tb::EventMouse event;
    event.setMouseAction(tb::MouseAction::Clicked);
    event.setMouseButton(tb::MouseButton::Left);
    event.setMousePosition(pixel);
    tb::WorldManager::getInstance().broadcastEvent(&event);
}

// What a player does in the given pass: a step every other pass, 14 to the right (the last ones
// into the wall) and 14 back, and a spark every 15 passes toward one of four corners.
void play(int pass) {
    if (pass % 2 == 0)
        press((pass / 28) % 2 == 0 ? tb::Key::Right : tb::Key::Left);
    if (pass % 15 == 0) {
        static const tb::Vector corners[] = {{0, 0}, {1440, 0}, {1440, 1100}, {0, 1100}};
        click(corners[(pass / 15) % 4]);
    }
}

double percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
    return values[at];
}

void emptyTheWorld() {
    tb::WorldManager::getInstance().shutDown();
    tb::WorldManager::getInstance().startUp();
}

void CellarPass(benchmark::State& state) {
    tb::GameManager& game = tb::GameManager::getInstance();
    buildCellar();
    // Only the work is timed: the pass's sleep is taken out.
    tb::Platform::setSleeper([](int) {});
    tb::Clock clock;
    std::vector<double> milliseconds;
    milliseconds.reserve(static_cast<std::size_t>(state.max_iterations));
    int pass = 0;
    for (auto _ : state) {
        play(pass++);
        const auto start = std::chrono::steady_clock::now();
        game.pass(clock);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        milliseconds.push_back(took.count() * 1000.0);
    }
    tb::Platform::setSleeper({});
    emptyTheWorld();
    state.counters["median_ms"] = percentile(milliseconds, 0.5);
    state.counters["p99_ms"] = percentile(milliseconds, 0.99);
    state.counters["max_ms"] = percentile(milliseconds, 1.0);
}

// The spacing of the starts of real passes, sleep included, as the game loop runs them.
void CellarPassSpacing(benchmark::State& state) {
    tb::GameManager& game = tb::GameManager::getInstance();
    buildCellar();
    tb::Clock clock;
    std::vector<double> spacing;
    spacing.reserve(static_cast<std::size_t>(state.max_iterations));
    auto previous = std::chrono::steady_clock::now();
    int pass = 0;
    for (auto _ : state) {
        play(pass);
        const auto start = std::chrono::steady_clock::now();
        if (pass > 0)
            spacing.push_back(std::chrono::duration<double, std::milli>(start - previous).count());
        ++pass;
        previous = start;
        game.pass(clock);
    }
    emptyTheWorld();
    state.counters["median_ms"] = percentile(spacing, 0.5);
    state.counters["p99_ms"] = percentile(spacing, 0.99);
    state.counters["max_ms"] = percentile(spacing, 1.0);
}

// 3000 passes: about 100 seconds of play at 33 ms a frame.
BENCHMARK(CellarPass)->Iterations(3000)->UseManualTime()->Unit(benchmark::kMillisecond);
// 600 paced passes: 20 seconds of play.
BENCHMARK(CellarPassSpacing)->Iterations(600)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The game reads its data from its run directory; there is no sound card under Xvfb.
    std::filesystem::current_path(CELLAR_RUN_DIR);
    setenv("ALSOFT_DRIVERS", "null", 0);
    benchmark::Initialize(&argc, argv);
    tb::GameManager& game = tb::GameManager::getInstance();
    if (game.startUp() == -1 || loadCellar() != 0)
        return 1;
    // Every spark prints a line as it flies out; the report keeps the real standard output to
    // itself, and the sparks' lines go to /dev/null.
    std::fflush(stdout);
    const int reportFd = dup(STDOUT_FILENO);
    std::ofstream report("/dev/fd/" + std::to_string(reportFd));
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    close(null);
    benchmark::ConsoleReporter reporter(benchmark::ConsoleReporter::OO_None);
    reporter.SetOutputStream(&report);
    reporter.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    game.shutDown();
    benchmark::Shutdown();
    return 0;
}
