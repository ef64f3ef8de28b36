// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include "Points.h"

#include <thrimble/EventDeath.h>
#include <thrimble/EventView.h>
#include <thrimble/LogManager.h>
#include <thrimble/WorldManager.h>

int Points::eventHandler(const tb::Event* event) {
    // The score goes into the log once, as the game ends, where a replay's can be compared.
    if (event->isType(tb::deathEventType) &&
        tb::WorldManager::getInstance().markForDelete(this) == 0)
        tb::LogManager::getInstance().writeLog(1, "Game ended with %d points\n", getValue());
    if (event->isType(tb::viewEventType)) {
        const auto* view = dynamic_cast<const tb::EventView*>(event);
        // Tested before the labels are compared, so it holds for every view event.
        if (!view || getValue() + view->getValue() <= 0)
            return 0;
    }
    return tb::ViewObject::eventHandler(event) != 0 ? 1 : 0;
}
