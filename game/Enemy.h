// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// A letter: spawns just outside one edge, flies straight toward a point near the player, and
// reports a touch to the player; a touched letter, or one that left past its spawn edge, is
// replaced once. Owned by the world; it only points at its sprites and its player.
#pragma once

#include <thrimble/EventCollision.h>
#include <thrimble/Object.h>
#include <thrimble/Sprite.h>

class Player;

class Enemy : public tb::Object {
public:
    explicit Enemy(Player* player);
    ~Enemy() override;

    // Reacts to death, out and collision events; 1 for those, 0 for any other.
    int eventHandler(const tb::Event* event) override;

    int getLetter() const { return letter; }
    int getSpawnIndex() const { return spawnIndex; }
    bool isCollected() const { return collected; }

private:
    // Picks one of four places outside the edges: five random draws.
    void chooseSpawn();
    // The velocity toward a point up to 6 cells left of and above the player, from the spawn
    // place: two draws, y first.
    tb::Vector aim() const;
    // Moves to the spawn place, where the letter may already meet the player.
    void moveToSpawn();
    // One of the four letters from the one needed next: one draw.
    void chooseLetter();
    void loadLetterSprites();
    void onOut();
    void onCollision(const tb::EventCollision* collision);
    void touch(tb::Object* object);
    // Queues this letter once and makes its one replacement.
    void replace();

    tb::Sprite* letterSprites[26] = {};
    int letter = 0;
    tb::Vector spawnTable[4];
    tb::Vector spawnPosition;
    int spawnIndex = 0;
    bool collected = false;
    Player* player = nullptr;
};
