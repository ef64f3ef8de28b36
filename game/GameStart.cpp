// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include "GameStart.h"

#include "Enemy.h"
#include "Lives.h"
#include "Player.h"
#include "Points.h"
#include "Rounds.h"
#include <thrimble/EventDeath.h>
#include <thrimble/EventKeyboard.h>
#include <thrimble/GameManager.h>
#include <thrimble/WorldManager.h>

namespace {

constexpr int lettersInPlay = 24;

const char* const pauseNotice = "PAUSED  -  click the window or switch back to it to play on";

void broadcastDeath() {
    const tb::EventDeath death;
    tb::WorldManager::getInstance().broadcastEvent(&death);
}

void placeCounter(tb::ViewObject* counter, tb::ViewLocation location, const char* label,
                  tb::Color color) {
    counter->setLocation(location);
    counter->setViewLabel(label);
    counter->setColor(color);
}

} // namespace

GameStart* GameStart::detached = nullptr;

GameStart::GameStart() {
    // Nothing moves on the start screen: it has nothing to pause.
    tb::GameManager::getInstance().neverPause();
    broadcastDeath();
    setType("GameStart");
    const tb::Box world = tb::WorldManager::getInstance().getWorldBox();
    setPosition(tb::Vector(world.getWidth() * 0.5f, world.getHeight() * 0.5f));
    setSprite("start");
    // Refused and logged: the view object's altitude 4 is already the highest.
    setAltitude(5);
}

int GameStart::eventHandler(const tb::Event* event) {
    if (!event->isType(tb::keyboardEventType))
        return 0;
    broadcastDeath();
    const auto* keyboard = dynamic_cast<const tb::EventKeyboard*>(event);
    if (!keyboard)
        return 1;
    if (keyboard->getKey() == tb::Key::Space)
        startGame();
    else if (keyboard->getKey() == tb::Key::Escape &&
             keyboard->getKeyboardAction() == tb::KeyboardAction::Pressed)
        tb::GameManager::getInstance().setGameOver();
    return 1;
}

int GameStart::draw() {
    return tb::Object::draw();
}

void GameStart::startGame() {
    placeCounter(new Points, tb::ViewLocation::TopRight, "Points", tb::Color::Green);
    placeCounter(new Rounds, tb::ViewLocation::TopLeft, "Rounds", tb::Color::Green);
    placeCounter(new Lives, tb::ViewLocation::TopCenter, "Lives:", tb::Color::Red);
    Player* player = new Player;
    for (int i = 0; i < lettersInPlay; ++i)
        new Enemy(player);
    // The letters would go on draining the lives while the user is in another window.
    tb::GameManager::getInstance().pauseWhenUnfocused(pauseNotice);
    detach();
}

void GameStart::detach() {
    // Only a screen the world has handed over is this class's to delete; one it refused stays
    // the world's.
    if (tb::WorldManager::getInstance().removeObject(this) != 0)
        return;
    // The screen that detached before returned from its handler long ago; this one is still in
    // its own, so it waits for the next detach or the shut-down.
    if (detached != this)
        delete detached;
    detached = this;
}

void GameStart::releaseDetached() {
    delete detached;
    detached = nullptr;
}
