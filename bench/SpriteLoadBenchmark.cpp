// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// Loading the game's 52 sprite files through the resource manager, as the game's set-up does,
// from an empty registry each time.
#include <thrimble/ResourceManager.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

const std::string spriteDir = THRIMBLE_SOURCE_DIR "/data/Sprites/";

std::vector<std::string> gameSpriteFiles() {
    std::vector<std::string> files = {spriteDir + "startup-spr.txt"};
    for (int i = 1; i <= 26; ++i)
        files.push_back(spriteDir + "Enemy Sprites/E" + std::to_string(i) + ".txt");
    for (int i = 1; i <= 25; ++i)
        files.push_back(spriteDir + "Player Sprites/P" + std::to_string(i) + ".txt");
    return files;
}

// The shutDown that empties the registry is timed too: it is the other half of a fresh state.
void loadAll(benchmark::State& state, const std::vector<std::string>& files) {
    tb::ResourceManager& resources = tb::ResourceManager::getInstance();
    for (auto _ : state) {
        for (const std::string& file : files) {
            if (resources.loadSprite(file, file) != 0) {
                state.SkipWithError(("could not load " + file).c_str());
                return;
            }
        }
        benchmark::DoNotOptimize(resources.getSprite(files.back()));
        resources.shutDown();
    }
    state.counters["files"] = static_cast<double>(files.size());
}

void BM_LoadGameSprites(benchmark::State& state) {
    loadAll(state, gameSpriteFiles());
}
BENCHMARK(BM_LoadGameSprites)->Unit(benchmark::kMillisecond);

// The start screen, by far the largest file (99 x 29 cells).
void BM_LoadStartScreenSprite(benchmark::State& state) {
    loadAll(state, {spriteDir + "startup-spr.txt"});
}
BENCHMARK(BM_LoadStartScreenSprite)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // The resource manager builds its sound records on OpenAL; nothing is played here.
    setenv("ALSOFT_DRIVERS", "null", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
