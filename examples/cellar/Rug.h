// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// A rug on the floor, drawn below everything else and touched by nothing.
// Owned by the world; it only shows its sprite.
#pragma once

#include <thrimble/Object.h>

class Rug : public tb::Object {
public:
    explicit Rug(tb::Vector place);
};
