// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include "Rounds.h"

#include <thrimble/EventDeath.h>
#include <thrimble/WorldManager.h>

// Death returns before the base class sees it; any other event goes there, its nonzero result
// narrowed to 1.
int Rounds::eventHandler(const tb::Event* event) {
    if (event->isType(tb::deathEventType)) {
        tb::WorldManager::getInstance().markForDelete(this);
        return 1;
    }
    return tb::ViewObject::eventHandler(event) != 0 ? 1 : 0;
}
