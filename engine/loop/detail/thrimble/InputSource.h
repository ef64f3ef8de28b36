// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// Where the input manager takes a pass's input from when it is not the backend itself: a
// recording being made (which passes the backend's input on) or one being played back. The
// game manager owns the source; the input manager only asks it.
#pragma once

#include <thrimble/Backend.h>

#include <array>

namespace tb {
namespace detail {

class InputSource {
public:
    virtual ~InputSource() = default;

    // As Backend::pollEvent: the next event of this pass, false when none is left.
    virtual bool pollEvent(InputEvent& event) = 0;
    // As Backend::readKeyboard: false where the keyboard cannot be read whole.
    virtual bool readKeyboard(std::array<bool, keyCount>& held) = 0;
    // As Backend::hasFocus, asked when the input manager starts.
    virtual bool hasFocus() = 0;
};

} // namespace detail
} // namespace tb
