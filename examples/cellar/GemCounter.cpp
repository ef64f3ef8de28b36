// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include "GemCounter.h"

#include <thrimble/EventStep.h>
#include <thrimble/GameManager.h>

#include <cstdio>

namespace {

// A second of passes between the last gem and the end.
constexpr int stepsBeforeEnd = 30;

} // namespace

GemCounter::GemCounter(int gemsInRoom) : total(gemsInRoom) {
    setViewLabel("Gems");
    setLocation(tb::ViewLocation::BottomLeft);
    setColor(tb::Color::Magenta);
}

int GemCounter::eventHandler(const tb::Event* event) {
    if (event->isType(tb::stepEventType)) {
        if (stepsLeft > 0 && --stepsLeft == 0)
            tb::GameManager::getInstance().setGameOver();
        return 0;
    }
    const int before = getValue();
    const int result = ViewObject::eventHandler(event);
    if (getValue() == before)
        return result;
    std::printf("gems %d of %d\n", getValue(), total);
    std::fflush(stdout);
    if (getValue() >= total && stepsLeft < 0)
        stepsLeft = stepsBeforeEnd;
    return result;
}
