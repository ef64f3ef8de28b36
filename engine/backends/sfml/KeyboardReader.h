// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// Reads which keys of the engine's key table are held, from the desktop itself: on X in one
// request over a connection of its own, on Windows from the system's key states.
// The SFML backend owns the one instance, open while its window is.
#pragma once

#include <thrimble/Key.h>

#include <array>
#include <memory>

namespace tb {
namespace detail {

class KeyboardReader {
public:
    KeyboardReader();
    ~KeyboardReader();
    KeyboardReader(const KeyboardReader&) = delete;
    KeyboardReader& operator=(const KeyboardReader&) = delete;

    // Finds each key's place on the keyboard; false when the desktop cannot be reached.
    bool open();
    void close();

    // Every key's state at once; false when not open.
    bool read(std::array<bool, keyCount>& held);

private:
    struct System;
    std::unique_ptr<System> system;
};

} // namespace detail
} // namespace tb
