// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// Frames of characters drawn the engine's way (one vertex array per frame) beside one sf::Text
// per character, in a real window; counts the GL draw calls each frame makes.
#include <thrimble/DisplayManager.h>
#include <thrimble/WorldManager.h>
#include <thrimble/sfml/Sfml.h>

#include <SFML/Graphics/Text.hpp>

#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

long long drawCalls = 0;

} // namespace

// Stands in front of libGL's glDrawArrays (the program exports its symbols), so that every draw
// SFML issues is counted; then passes the call on.
extern "C" void glDrawArrays(unsigned int mode, int first, int count) {
    using DrawArrays = void (*)(unsigned int, int, int);
    static const DrawArrays real = reinterpret_cast<DrawArrays>(dlsym(RTLD_NEXT, "glDrawArrays"));
    ++drawCalls;
    real(mode, first, count);
}

namespace {

constexpr int cellsAcross = 120;
constexpr int cellsDown = 36;

tb::DisplayManager& startedDisplay() {
    tb::DisplayManager& display = tb::DisplayManager::getInstance();
    if (!display.isStarted()) {
        tb::WorldManager::getInstance().setViewBox(
            tb::Box(tb::Vector(0, 0), cellsAcross, cellsDown));
        if (display.startUp() != 0) {
            std::fprintf(stderr, "no window: %s\n", display.getFailureReason().c_str());
            std::exit(1);
        }
    }
    return display;
}

// Every cell changes from frame to frame: its character and its colour follow the frame number.
char characterAt(int cell, int frame) {
    return static_cast<char>('!' + (cell * 7 + frame) % 94);
}

tb::Color colorAt(int cell, int frame) {
    return tb::Color(1 + (cell + frame) % 7);
}

tb::Vector cellPosition(int cell) {
    return tb::Vector(static_cast<float>(cell % cellsAcross),
                      static_cast<float>(cell / cellsAcross));
}

void report(benchmark::State& state, long long calls, long long frames) {
    state.counters["draw_calls_per_frame"] =
        benchmark::Counter(static_cast<double>(calls) / static_cast<double>(frames));
    state.counters["characters"] = static_cast<double>(state.range(0));
}

void BM_EngineFrame(benchmark::State& state) {
    tb::DisplayManager& display = startedDisplay();
    const int characters = static_cast<int>(state.range(0));
    int frame = 0;
    const long long callsBefore = drawCalls;
    for (auto _ : state) {
        for (int cell = 0; cell < characters; ++cell)
            display.drawCharacter(cellPosition(cell), characterAt(cell, frame),
                                  colorAt(cell, frame));
        display.swapBuffers();
        ++frame;
    }
    report(state, drawCalls - callsBefore, frame);
}

// The same frame with a new sf::Text for each character, made and drawn one by one.
void BM_TextPerCharacterFrame(benchmark::State& state) {
    startedDisplay();
    sf::RenderWindow& window = *tb::sfml::getWindow();
    const int characters = static_cast<int>(state.range(0));
    int frame = 0;
    const long long callsBefore = drawCalls;
    for (auto _ : state) {
        for (int cell = 0; cell < characters; ++cell) {
            const tb::Vector position = cellPosition(cell);
            sf::Text text("", tb::sfml::getFont(), 30);
            text.setString(sf::String(characterAt(cell, frame)));
            text.setStyle(sf::Text::Bold);
            text.setCharacterSize(24);
            text.setFillColor(tb::sfml::toSfmlColor(colorAt(cell, frame)));
            text.setPosition(position.x * 12, position.y * 32);
            window.draw(text);
        }
        window.display();
        window.clear(sf::Color::Black);
        ++frame;
    }
    report(state, drawCalls - callsBefore, frame);
}

BENCHMARK(BM_EngineFrame)
    ->Arg(500)
    ->Arg(cellsAcross* cellsDown)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextPerCharacterFrame)
    ->Arg(500)
    ->Arg(cellsAcross* cellsDown)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The font lies in the run directory, where the game finds it.
    if (chdir(THRIMBLE_RUN_DIR) != 0) {
        std::perror(THRIMBLE_RUN_DIR);
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    tb::DisplayManager::getInstance().shutDown();
    return 0;
}
