// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include "Player.h"

#include "GameStart.h"
#include <thrimble/DisplayManager.h>
#include <thrimble/EventDeath.h>
#include <thrimble/EventKeyboard.h>
#include <thrimble/EventStep.h>
#include <thrimble/EventView.h>
#include <thrimble/InputManager.h>
#include <thrimble/ResourceManager.h>
#include <thrimble/WorldManager.h>

#include <algorithm>
#include <cstdio>

namespace {

void sendView(const char* label, int value, bool add) {
    const tb::EventView view(label, value, add);
    tb::WorldManager::getInstance().broadcastEvent(&view);
}

void playSound(const char* label) {
    tb::ResourceManager::getInstance().playSound(label);
}

} // namespace

Player::Player() {
    lettersPerRound = 25;
    progress = 0;
    round = 1;
    sendView("Rounds", 1, true);
    maxLives = 5;
    lives = 5;
    moveSlowdown = 2;
    moveCountdown = 2;
    sendView("Lives:", maxLives, false);
    for (int k = 1; k <= 25; ++k) {
        char label[32];
        std::snprintf(label, sizeof label, "P%d", k);
        progressSprites[k - 1] = tb::ResourceManager::getInstance().getSprite(label);
    }
    showProgress();
    setType("Player");
    const tb::Box world = tb::WorldManager::getInstance().getWorldBox();
    setPosition(tb::Vector(world.getWidth() * 0.5f, world.getHeight() * 0.5f));
}

int Player::eventHandler(const tb::Event* event) {
    pollKeys();
    if (event->isType(tb::stepEventType)) {
        moveCountdown = std::max(moveCountdown - 1, 0);
        return 1;
    }
    if (event->isType(tb::keyboardEventType)) {
        onKeyboard(event);
        return 1;
    }
    if (event->isType(tb::deathEventType)) {
        tb::WorldManager::getInstance().markForDelete(this);
        return 1;
    }
    return 0;
}

void Player::pollKeys() {
    // The engine reads the keyboard once a pass, and only while the game's window has the focus.
    tb::InputManager& input = tb::InputManager::getInstance();
    // Only the first held key in this order can act: its attempt restarts the countdown.
    if (input.isKeyDown(tb::Key::W))
        tryMove(tb::Vector(0, -1));
    if (input.isKeyDown(tb::Key::S))
        tryMove(tb::Vector(0, 1));
    if (input.isKeyDown(tb::Key::A))
        tryMove(tb::Vector(-1.5f, 0));
    if (input.isKeyDown(tb::Key::D))
        tryMove(tb::Vector(1.5f, 0));
}

void Player::onKeyboard(const tb::Event* event) {
    const auto* keyboard = dynamic_cast<const tb::EventKeyboard*>(event);
    if (!keyboard)
        return;
    const tb::Key key = keyboard->getKey();
    const tb::KeyboardAction action = keyboard->getKeyboardAction();
    if (key == tb::Key::Escape && action == tb::KeyboardAction::Released)
        endGame();
    else if (key == tb::Key::Left && action == tb::KeyboardAction::Pressed)
        collect(-1);
    else if (key == tb::Key::Right && action == tb::KeyboardAction::Pressed)
        collect(+1);
}

void Player::tryMove(tb::Vector delta) {
    if (moveCountdown > 0)
        return;
    moveCountdown = moveSlowdown;
    const tb::Vector next = getPosition() + delta;
    const tb::Box world = tb::WorldManager::getInstance().getWorldBox();
    const bool inside =
        0 < next.y && next.y < world.getHeight() - 1 && 0 < next.x && next.x < world.getWidth() - 1;
    if (inside)
        tb::WorldManager::getInstance().moveObject(this, next);
}

void Player::collect(int delta) {
    if (delta > 0) {
        progress += delta;
        if (progress < lettersPerRound) {
            sendView("Points", 1, true);
            playSound("Collect");
        } else {
            winRound();
        }
        showProgress();
        return;
    }
    lives += delta;
    if (lives > 0) {
        sendView("Lives:", -1, true);
        playSound("LL");
        return;
    }
    endGame();
}

void Player::winRound() {
    // The last letter of a round earns 10 in place of the usual 1.
    sendView("Points", 10, true);
    sendView("Rounds", 1, true);
    round += 1;
    maxLives += 2;
    lives = maxLives;
    sendView("Lives:", maxLives, false);
    playSound("win");
    progress = 0;
}

void Player::endGame() {
    // Letters already queued for deletion still move in this frame's update and may touch the
    // player again; a second start screen would then stand in the world beside the first.
    if (gameEnded)
        return;
    gameEnded = true;
    const tb::EventDeath death;
    tb::WorldManager::getInstance().broadcastEvent(&death);
    new GameStart;
}

void Player::showProgress() {
    // A sprite that was not loaded leaves the previous look in place.
    const tb::Sprite* sprite = progressSprites[progress];
    if (sprite)
        setSprite(sprite->getLabel());
}
