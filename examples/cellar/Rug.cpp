// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include "Rug.h"

Rug::Rug(tb::Vector place) {
    setType("Rug");
    setSprite("rug");
    setSolidity(tb::Solidity::Untouchable);
    setAltitude(0);
    setPosition(place);
}
