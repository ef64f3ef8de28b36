// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// Runs the program's real entry with one thing changed, for the start-up tests:
//   fail-start   game over is set before start-up
//   passes N     game over is set after N passes; prints which managers are still started
#include "GameEntry.h"
#include <thrimble/DisplayManager.h>
#include <thrimble/GameManager.h>
#include <thrimble/InputManager.h>
#include <thrimble/LogManager.h>
#include <thrimble/Platform.h>
#include <thrimble/ResourceManager.h>
#include <thrimble/WorldManager.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    tb::GameManager& game = tb::GameManager::getInstance();
    if (argc > 1 && std::strcmp(argv[1], "fail-start") == 0) {
        game.setGameOver();
        return runThrimble();
    }
    const int passes = argc > 2 ? std::atoi(argv[2]) : 3;
    tb::Platform::setSleeper([passes, &game](int) {
        if (game.getStepCount() >= passes && !game.getGameOver())
            game.setGameOver();
    });
    const int status = runThrimble();
    const tb::Manager* managers[] = {
        &game,
        &tb::LogManager::getInstance(),
        &tb::ResourceManager::getInstance(),
        &tb::WorldManager::getInstance(),
        &tb::DisplayManager::getInstance(),
        &tb::InputManager::getInstance(),
    };
    for (const tb::Manager* manager : managers)
        std::printf("%s %s\n", manager->getType().c_str(),
                    manager->isStarted() ? "started" : "stopped");
    std::printf("passes %d timer %d\n", game.getStepCount(),
                tb::Platform::timerResolutionRequests());
    return status;
}
