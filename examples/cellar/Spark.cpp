// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include "Spark.h"

#include <thrimble/EventOut.h>
#include <thrimble/EventView.h>
#include <thrimble/WorldManager.h>

#include <cstdio>

namespace {

constexpr float sparkSpeed = 1.5f;

} // namespace

Spark::Spark(tb::Vector from, tb::Vector toward) {
    setType("Spark");
    setSprite("spark");
    setSolidity(tb::Solidity::Untouchable);
    setAltitude(3);
    setPosition(from);
    // Only the direction of toward matters: (3, 4) has length 5, giving a velocity of (0.9, 1.2)
    // per update.
    setVelocity(toward.normalised() * sparkSpeed);
}

int Spark::eventHandler(const tb::Event* event) {
    if (!event->isType(tb::outEventType))
        return 0;
    // The label must match the one buildCellar gives its view object, or that count stays
    // unchanged.
    const tb::EventView out("Sparks out", 1, true);
    tb::WorldManager::getInstance().broadcastEvent(&out);
    std::printf("spark out\n");
    std::fflush(stdout);
    // Marking defers the deletion, so this object still exists while its handler returns.
    tb::WorldManager::getInstance().markForDelete(this);
    return 1;
}
