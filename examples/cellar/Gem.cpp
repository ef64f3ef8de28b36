// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include "Gem.h"

#include <thrimble/EventCollision.h>
#include <thrimble/EventView.h>
#include <thrimble/ResourceManager.h>
#include <thrimble/WorldManager.h>

Gem::Gem(tb::Vector place) {
    setType("Gem");
    setSprite("gem");
    setSolidity(tb::Solidity::Passable);
    setPosition(place);
}

int Gem::eventHandler(const tb::Event* event) {
    if (!event->isType(tb::collisionEventType))
        return 0;
    const auto* collision = dynamic_cast<const tb::EventCollision*>(event);
    if (!collision)
        return 0;
    const tb::Object* other =
        collision->getObject1() == this ? collision->getObject2() : collision->getObject1();
    if (other->getType() != "Hero")
        return 0;
    tb::WorldManager& world = tb::WorldManager::getInstance();
    // A gem touched twice before the pass ends is deleted once, so it counts once.
    if (world.markForDelete(this) != 0)
        return 1;
    const tb::EventView found("Gems", 1, true);
    world.broadcastEvent(&found);
    tb::ResourceManager::getInstance().playSound("gem");
    return 1;
}
