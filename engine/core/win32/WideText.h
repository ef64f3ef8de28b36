// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// UTF-8, as the program keeps its text and paths, to and from the UTF-16 of Windows' wide
// calls; the conversion happens at the system call and nowhere else. Owns nothing.
#pragma once

#include <string>

namespace tb::system {

// An invalid sequence becomes U+FFFD rather than an empty string, so that a path is never
// silently another one.
std::wstring wide(const std::string& utf8);
std::string narrow(const std::wstring& utf16);

} // namespace tb::system
