// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// What the game benchmark and the pass probe do to keep a letter game going between timed
// passes, and how they read their timings; header-only, as the probe is built for Windows too.
#pragma once

#include "Player.h"
#include <thrimble/EventKeyboard.h>
#include <thrimble/ObjectList.h>
#include <thrimble/WorldManager.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace gamedriving {

// A key event sent to every object, as the input manager sends a user's key.
inline void press(tb::Key key, tb::KeyboardAction action = tb::KeyboardAction::Pressed) {
    tb::EventKeyboard event;
    event.setKey(key);
    event.setKeyboardAction(action);
    tb::WorldManager::getInstance().broadcastEvent(&event);
}

// Whether a game is being played rather than the start screen shown.
inline bool gameInProgress() {
    const tb::ObjectList all = tb::WorldManager::getInstance().getAllObjects();
    for (int i = 0; i < all.getCount(); ++i) {
        if (dynamic_cast<Player*>(all[i]))
            return true;
    }
    return false;
}

// The value at the fraction of the sorted values: 0.5 the median, 1 the largest.
inline double percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
    return values[at];
}

} // namespace gamedriving
