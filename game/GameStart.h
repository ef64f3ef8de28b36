// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// The start screen: clears the world when made, shows the "start" sprite, starts a game on Space
// and ends the program on Escape. The world owns a waiting start screen; a detached one is owned
// by this class until the next one detaches or releaseDetached is called.
#pragma once

#include <thrimble/ViewObject.h>

class GameStart : public tb::ViewObject {
public:
    GameStart();

    // Starts a game on Space, sets game over on Escape pressed; 1 for keyboard events.
    int eventHandler(const tb::Event* event) override;

    // Draws the start sprite, not a label and value.
    int draw() override;

    // Frees the start screen that last left the world, if any; for the program's shut-down.
    static void releaseDetached();

private:
    // Makes the counters, the player and 24 letters, then takes this screen out of the world.
    void startGame();

    // Leaves the world's list and frees the screen that detached before, whose handler is over.
    void detach();

    static GameStart* detached;
};
