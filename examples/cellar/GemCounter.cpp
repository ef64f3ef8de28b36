// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include "GemCounter.h"

#include <thrimble/EventTimer.h>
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
    tb::GameManager& game = tb::GameManager::getInstance();
    // Any timer event ends the game, whatever its label, so a second timer on this object would
    // end it too.
    if (event->isType(tb::timerEventType)) {
        game.setGameOver();
        return 1;
    }
    // The base class applies the event; comparing the value before and after shows whether the
    // count changed.
    const int before = getValue();
    const int result = ViewObject::eventHandler(event);
    if (getValue() == before)
        return result;
    std::printf("gems %d of %d\n", getValue(), total);
    std::fflush(stdout);
    // Starts the timer on crossing the total: with 3 gems, 2 to 3 does, 3 to 4 does not.
    if (before < total && getValue() >= total)
        game.startTimer(this, stepsBeforeEnd, "end");
    return result;
}
