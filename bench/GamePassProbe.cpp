// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// The work of the letter game's passes, as GameBenchmark's GamePass times it (a game in progress,
// a new one started outside the timed pass when one ends, the pass's sleep taken out), in a
// plain program that the Windows build makes too: the same passes timed on Linux and under Wine
// on the same X server give the two platforms' ratio. The browser's build makes it for node, so
// that a pass in wasm is timed against the same pass natively, both on the headless backend.
// Started in the folder that holds the game's data:
//   GamePassProbe [PASSES [BACKEND]]      (default 3000 passes, the engine's default backend)
#include "GameDriving.h"
#include "GameStart.h"
#include "LoadResources.h"
#include <thrimble/Clock.h>
#include <thrimble/GameManager.h>
#include <thrimble/Platform.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    const int passes = argc > 1 ? std::atoi(argv[1]) : 3000;
    if (passes < 1) {
        std::fprintf(stderr, "usage: GamePassProbe [PASSES [BACKEND]] (1 or more passes)\n");
        return 2;
    }
    tb::GameManager& game = tb::GameManager::getInstance();
    if (argc > 2)
        game.setBackend(argv[2]);
    if (game.startUp() == -1)
        return 1;
    loadResources();
    std::srand(1);
    new GameStart;
    tb::Platform::setSleeper([](int) {});
    tb::Clock clock;
    std::vector<double> milliseconds;
    milliseconds.reserve(static_cast<std::size_t>(passes));
    int games = 0;
    for (int i = 0; i < passes; ++i) {
        if (!gamedriving::gameInProgress()) {
            gamedriving::press(tb::Key::Space);
            ++games;
        }
        const auto start = std::chrono::steady_clock::now();
        game.pass(clock);
        milliseconds.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    tb::Platform::setSleeper({});
    game.shutDown();
    GameStart::releaseDetached();
    std::printf("passes %zu games %d median %.3f p99 %.3f max %.3f\n", milliseconds.size(), games,
                gamedriving::percentile(milliseconds, 0.5),
                gamedriving::percentile(milliseconds, 0.99),
                gamedriving::percentile(milliseconds, 1.0));
    return 0;
}
