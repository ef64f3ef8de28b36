// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// Which keys of the engine's key table are held down: read whole from the system where the
// backend can, then kept up to date from the key events. The input manager owns the instance.
#pragma once

#include <thrimble/Key.h>

#include <array>

namespace tb {

class KeyboardState {
public:
    // Forgets every held key, as when the window loses the focus.
    void clear() { held = {}; }
    // A key going down or up, as the key events tell between two reads.
    void setHeld(Key key, bool down) {
        if (inTable(key))
            held[static_cast<int>(key)] = down;
    }
    // The whole keyboard as the system read it.
    void assign(const std::array<bool, keyCount>& read) {
        held = read;
        ++reads;
    }

    // Whether the key is held, as the last read and the events since say.
    bool isHeld(Key key) const { return inTable(key) && held[static_cast<int>(key)]; }
    // How many whole reads there have been since the count was reset.
    long getReadCount() const { return reads; }
    void resetReadCount() { reads = 0; }

private:
    static bool inTable(Key key) {
        const int code = static_cast<int>(key);
        return key != Key::Undefined && code >= 0 && code < keyCount;
    }

    std::array<bool, keyCount> held{};
    long reads = 0;
};

} // namespace tb
