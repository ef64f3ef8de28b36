#include <thrimble/EventStep.h>

#include <thrimble/LogManager.h>

namespace tb {

EventStep::EventStep() {
    LogManager::getInstance().writeLog(-2, "Created Step Event\n");
    setType(stepEventType);
}

} // namespace tb
