#include "Points.h"

#include <thrimble/EventDeath.h>
#include <thrimble/EventView.h>
#include <thrimble/WorldManager.h>

int Points::eventHandler(const tb::Event* event) {
    if (event->isType(tb::deathEventType))
        tb::WorldManager::getInstance().markForDelete(this);
    if (event->isType(tb::viewEventType)) {
        const auto* view = dynamic_cast<const tb::EventView*>(event);
        // Tested before the labels are compared, so it holds for every view event.
        if (!view || getValue() + view->getValue() <= 0)
            return 0;
    }
    return tb::ViewObject::eventHandler(event) != 0 ? 1 : 0;
}
