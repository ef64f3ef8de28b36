// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include "Wall.h"

Wall::Wall(tb::Vector place) {
    setType("Wall");
    setSprite("wall");
    setAltitude(1);
    setPosition(place);
}
