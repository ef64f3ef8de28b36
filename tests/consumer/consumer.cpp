// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// A program built outside the engine's tree against an installed engine: a runner moves right
// into a wall that blocks it, and the program ends itself after a fixed number of passes. It
// loads a sprite of the guide's from sprites/ beside it, as a game's data.
#include <thrimble/DisplayManager.h>
#include <thrimble/EventCollision.h>
#include <thrimble/EventStep.h>
#include <thrimble/GameManager.h>
#include <thrimble/LogManager.h>
#include <thrimble/Object.h>
#include <thrimble/ResourceManager.h>
#include <thrimble/WorldManager.h>

namespace {

constexpr int passesToRun = 30;

class Wall : public tb::Object {
public:
    Wall() {
        setType("Wall");
        setPosition(tb::Vector(60, 18));
        setBox(tb::Box(tb::Vector(0, 0), 1, 1));
    }
    int draw() override {
        return tb::DisplayManager::getInstance().drawCharacter(getPosition(), '#', tb::Color::Red);
    }
};

class Runner : public tb::Object {
public:
    Runner() {
        setType("Runner");
        setPosition(tb::Vector(50, 18));
        setBox(tb::Box(tb::Vector(0, 0), 1, 1));
        setVelocity(tb::Vector(1, 0));
    }
    int eventHandler(const tb::Event* event) override {
        if (event->isType(tb::collisionEventType) && !blocked) {
            blocked = true;
            tb::LogManager::getInstance().writeLog(1, "consumer: blocked at x=%.0f\n",
                                                   getPosition().getX());
        }
        if (event->isType(tb::stepEventType) && ++passes == passesToRun) {
            tb::LogManager::getInstance().writeLog(1, "consumer: %d passes, stopped at x=%.0f\n",
                                                   passes, getPosition().getX());
            tb::GameManager::getInstance().setGameOver();
        }
        return 0;
    }
    int draw() override {
        return tb::DisplayManager::getInstance().drawCharacter(getPosition(), '@',
                                                               tb::Color::Green);
    }

private:
    int passes = 0;
    bool blocked = false;
};

} // namespace

int main() {
    tb::GameManager& game = tb::GameManager::getInstance();
    if (game.startUp() != 0 || !tb::DisplayManager::getInstance().isStarted()) {
        game.shutDown();
        return 1;
    }
    // By a path relative to the program's folder, which need not be the working directory.
    const bool loaded =
        tb::ResourceManager::getInstance().loadSprite("sprites/wall.txt", "wall") == 0;
    tb::LogManager::getInstance().writeLog(1, "consumer: %s\n",
                                           loaded ? "wall sprite loaded" : "no wall sprite");
    new Wall;
    new Runner;
    game.run();
    game.shutDown();
    return 0;
}
