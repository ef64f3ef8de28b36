// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// A stretch of wall that refuses every step into it: blocking, like the hero.
// Owned by the world; it never moves and ignores every event.
#pragma once

#include <thrimble/Object.h>

class Wall : public tb::Object {
public:
    explicit Wall(tb::Vector place);
};
