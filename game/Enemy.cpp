// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include "Enemy.h"

#include "Player.h"
#include <thrimble/DisplayManager.h>
#include <thrimble/EventDeath.h>
#include <thrimble/EventOut.h>
#include <thrimble/ResourceManager.h>
#include <thrimble/WorldManager.h>

#include <cstdio>
#include <cstdlib>

namespace {

// The needed letter's index from which new letters keep to the last four.
constexpr int lastBase = 22;

} // namespace

Enemy::Enemy(Player* target) {
    setType("Enemy");
    setSolidity(tb::Solidity::Passable);
    player = target;
    // The random numbers keep their order (spawn, aim, letter), but the letter is whole before
    // it moves: its move to the spawn place may meet the player, and a touch then replaces it.
    chooseSpawn();
    const tb::Vector velocity = aim();
    chooseLetter();
    loadLetterSprites();
    if (letterSprites[letter])
        setSprite(letterSprites[letter]->getLabel());
    collected = false;
    setVelocity(velocity);
    moveToSpawn();
    std::printf("Object made with velocity (%f,%f)\n", velocity.x, velocity.y);
    // Standard output may be a pipe; each letter's two lines go out as it is made.
    std::fflush(stdout);
}

Enemy::~Enemy() {
    tb::WorldManager::getInstance().removeObject(this);
}

void Enemy::chooseSpawn() {
    const tb::DisplayManager& display = tb::DisplayManager::getInstance();
    const int width = display.getCellsAcross();
    const int height = display.getCellsDown();
    // One statement per row keeps the draws in the table's order.
    spawnTable[0] = tb::Vector(static_cast<float>(width / 2 + std::rand() % 20), -10.0f);
    spawnTable[1] = tb::Vector(static_cast<float>(width / 2),
                               static_cast<float>(height + 10 + std::rand() % 20));
    spawnTable[2] = tb::Vector(-10.0f, static_cast<float>(height / 2 + std::rand() % 20));
    spawnTable[3] = tb::Vector(static_cast<float>(width + 10),
                               static_cast<float>(height / 2 + std::rand() % 20));
    spawnIndex = std::rand() % 4;
    spawnPosition = spawnTable[spawnIndex];
}

void Enemy::moveToSpawn() {
    tb::WorldManager::getInstance().moveObject(this, spawnPosition);
    const tb::Vector at = getPosition();
    std::printf("Spawn position: (%.02f,%.02f) from spawnindex %d\n", at.x, at.y, spawnIndex);
}

tb::Vector Enemy::aim() const {
    const tb::Vector target = player->getPosition();
    // A passable letter is never refused its move, so it will stand at its spawn place.
    const tb::Vector from = spawnPosition;
    const int offsetY = std::rand() % 7;
    const int offsetX = std::rand() % 7;
    float dy = target.y - static_cast<float>(offsetY) - from.y;
    float dx = target.x - static_cast<float>(offsetX) - from.x;
    const float length = tb::Vector(dx, dy).getMagnitude();
    if (length > 0) {
        dx = dx / length;
        dy = dy / length;
    }
    const float speed = static_cast<float>(static_cast<float>(player->getRound() * 0.5) * 0.2);
    return tb::Vector(dx * speed, dy * speed);
}

void Enemy::chooseLetter() {
    const int progress = player->getProgress();
    const int base = progress < lastBase ? progress + 1 : lastBase;
    letter = base + std::rand() % 4;
}

void Enemy::loadLetterSprites() {
    const tb::ResourceManager& resources = tb::ResourceManager::getInstance();
    for (int k = 1; k <= 26; ++k) {
        char label[32];
        std::snprintf(label, sizeof label, "E%d", k);
        letterSprites[k - 1] = resources.getSprite(label);
    }
}

int Enemy::eventHandler(const tb::Event* event) {
    if (event->isType(tb::deathEventType)) {
        tb::WorldManager::getInstance().markForDelete(this);
        return 1;
    }
    if (event->isType(tb::outEventType)) {
        onOut();
        return 1;
    }
    if (event->isType(tb::collisionEventType)) {
        onCollision(dynamic_cast<const tb::EventCollision*>(event));
        return 1;
    }
    return 0;
}

void Enemy::onOut() {
    if (!player)
        return;
    const tb::DisplayManager& display = tb::DisplayManager::getInstance();
    const float width = static_cast<float>(display.getCellsAcross());
    const float height = static_cast<float>(display.getCellsDown());
    const tb::Vector at = getPosition();
    const bool pastSpawnEdge = (spawnIndex == 0 && at.y > 0) ||
                               (spawnIndex == 1 && at.y < height) ||
                               (spawnIndex == 2 && at.x > 0) || (spawnIndex == 3 && at.x < width);
    if (pastSpawnEdge)
        replace();
}

void Enemy::onCollision(const tb::EventCollision* collision) {
    if (!collision)
        return;
    touch(collision->getObject1());
    touch(collision->getObject2());
}

void Enemy::touch(tb::Object* object) {
    if (!object || collected || object->getType() != "Player")
        return;
    auto* touched = dynamic_cast<Player*>(object);
    if (!touched)
        return;
    const bool right = letter == touched->getProgress() + 1;
    touched->collect(right ? +1 : -1);
    replace();
    collected = true;
}

void Enemy::replace() {
    // Only the first mark is accepted, so a letter is replaced at most once, and a letter that
    // a death event already queued is not replaced at all.
    if (tb::WorldManager::getInstance().markForDelete(this) == 0)
        new Enemy(player);
}
