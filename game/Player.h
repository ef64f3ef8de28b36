// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// The object the user steers with W, A, S and D; it keeps the round's progress, the lives and the
// round number, tells the counters by view events and ends the game. Owned by the world; its
// sprites and sounds belong to the resource manager.
#pragma once

#include <thrimble/Object.h>
#include <thrimble/Sprite.h>

class Player : public tb::Object {
public:
    Player();

    // Polls the held keys on every event, then counts steps and reacts to Escape, Left, Right
    // and death; 1 for step, keyboard and death events.
    int eventHandler(const tb::Event* event) override;

    // The outcome of a touch: +1 for the right letter, -1 for a wrong one.
    void collect(int delta);

    int getProgress() const { return progress; }
    int getRound() const { return round; }
    int getLives() const { return lives; }

private:
    // One keyboard move, allowed once the countdown has run out; stays strictly inside the world.
    void tryMove(tb::Vector delta);
    void pollKeys();
    void onKeyboard(const tb::Event* event);
    void winRound();
    // Clears the world by a death event and brings the start screen back.
    void endGame();
    void showProgress();

    int lettersPerRound = 25;
    tb::Sprite* progressSprites[25] = {};
    int progress = 0;
    int maxLives = 5;
    int lives = 5;
    int round = 1;
    int moveSlowdown = 2;
    int moveCountdown = 2;
    bool gameEnded = false;
};
