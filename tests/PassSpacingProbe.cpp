// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// The letter game's own loop, paced by the platform layer's real clock and sleep, with a game
// in progress: prints the spacing of the starts of its passes and ends itself. For the pacing
// test of a build whose program cannot be traced from outside (Windows under Wine). Started
// in the folder that holds the game's data:
//   PassSpacingProbe PASSES
#include "GameStart.h"
#include "LoadResources.h"
#include <thrimble/EventKeyboard.h>
#include <thrimble/EventStep.h>
#include <thrimble/GameManager.h>
#include <thrimble/LogManager.h>
#include <thrimble/Object.h>
#include <thrimble/WorldManager.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Notes when each pass's step event comes, starts a game once the start screen stands, and
// ends the loop after the passes asked for. It never takes part in collisions.
class PassRecorder : public tb::Object {
public:
    explicit PassRecorder(std::size_t passes) : wanted(passes) {
        setType("PassRecorder");
        setSolidity(tb::Solidity::Untouchable);
        starts.reserve(passes);
    }

    int eventHandler(const tb::Event* event) override {
        if (event->getType() != tb::stepEventType)
            return 0;
        starts.push_back(std::chrono::steady_clock::now());
        if (starts.size() == startGameAt)
            pressSpace();
        if (starts.size() == wanted + 1)
            tb::GameManager::getInstance().setGameOver();
        return 1;
    }

    // The spacing of consecutive starts, in milliseconds.
    std::vector<double> spacing() const {
        std::vector<double> gaps;
        for (std::size_t i = 1; i < starts.size(); ++i)
            gaps.push_back(
                std::chrono::duration<double, std::milli>(starts[i] - starts[i - 1]).count());
        return gaps;
    }

private:
    static constexpr std::size_t startGameAt = 5;

    static void pressSpace() {
        tb::EventKeyboard press;
        press.setKey(tb::Key::Space);
        press.setKeyboardAction(tb::KeyboardAction::Pressed);
        tb::WorldManager::getInstance().broadcastEvent(&press);
    }

    std::size_t wanted;
    std::vector<std::chrono::steady_clock::time_point> starts;
};

double percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1))];
}

} // namespace

int main(int argc, char** argv) {
    const int passes = argc > 1 ? std::atoi(argv[1]) : 0;
    if (passes < 2) {
        std::fprintf(stderr, "usage: PassSpacingProbe PASSES (2 or more)\n");
        return 2;
    }
    tb::GameManager& game = tb::GameManager::getInstance();
    if (game.startUp() == -1)
        return 1;
    std::srand(3);
    loadResources();
    new GameStart;
    auto* recorder = new PassRecorder(static_cast<std::size_t>(passes));
    game.run();
    const std::vector<double> gaps = recorder->spacing();
    game.shutDown();
    GameStart::releaseDetached();
    for (std::size_t i = 0; i < gaps.size(); ++i)
        if (gaps[i] > 50)
            std::printf("long pass %zu: %.1f ms\n", i + 1, gaps[i]);
    std::printf("passes %zu median %.2f p99 %.2f max %.2f\n", gaps.size(), percentile(gaps, 0.5),
                percentile(gaps, 0.99), percentile(gaps, 1.0));
    return 0;
}
