// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// The counter for the lives left, shown in the top row during a game; it mirrors the player's state
// through view events. Owned by the world; deleted when a game ends.
#pragma once

#include <thrimble/ViewObject.h>

class Lives : public tb::ViewObject {
public:
    // Marks itself for deletion on death; hands every other event to the view object.
    int eventHandler(const tb::Event* event) override;
};
