// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// The count of collected gems in the bottom left corner; once it reaches the room's gems it lets
// the last chime ring for a second and ends the game. Owned by the world like every view object.
#pragma once

#include <thrimble/ViewObject.h>

class GemCounter : public tb::ViewObject {
public:
    explicit GemCounter(int gemsInRoom);

    // Counts view events labelled "Gems", printing each new count, and ends the game a second
    // after the last.
    int eventHandler(const tb::Event* event) override;

private:
    int total;
};
