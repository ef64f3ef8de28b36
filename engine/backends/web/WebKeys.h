// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// The engine's key for a browser's key code (KeyboardEvent.code: "KeyA", "Digit1", "Space",
// "ShiftLeft"), which names the key's place whatever the layout, as the desktop's codes do.
#pragma once

#include <thrimble/Key.h>

#include <string>

namespace tb {
namespace detail {

// Key::Undefined for a code the engine has no key for.
Key keyFromBrowserCode(const std::string& code);

} // namespace detail
} // namespace tb
