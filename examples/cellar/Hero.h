// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// The figure the user moves, one cell a key press (arrows or W A S D); a left click throws a spark
// toward the pointer and Escape ends the game. Owned by the world; it blocks and is blocked.
#pragma once

#include <thrimble/EventKeyboard.h>
#include <thrimble/EventMouse.h>
#include <thrimble/Object.h>

class Hero : public tb::Object {
public:
    explicit Hero(tb::Vector start);

    // 1 for keyboard and mouse events, 0 for the rest.
    int eventHandler(const tb::Event* event) override;

private:
    void onKey(const tb::EventKeyboard& key);
    void onMouse(const tb::EventMouse& mouse);
    // One step; the world refuses it when a wall is in the way, and the view's edge does here.
    void step(tb::Vector delta);
};
