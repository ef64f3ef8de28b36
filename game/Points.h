// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// The counter for the points, shown in the top row during a game; it mirrors the player's score
// through view events and never lets its value fall to 0 or below. Owned by the world.
#pragma once

#include <thrimble/ViewObject.h>

class Points : public tb::ViewObject {
public:
    // Marks itself for deletion on death; ignores a view event that would leave it at 0 or below.
    int eventHandler(const tb::Event* event) override;
};
