// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// Shows the engine's log in the browser's console as it grows: the log file itself stays in
// the page's file system, where the log manager writes it. The web backend owns one and
// calls it once a frame; it owns nothing but its place in the file.
#pragma once

#include <cstdint>
#include <string>

namespace tb {
namespace detail {

class LogEcho {
public:
    explicit LogEcho(std::string fileName) : fileName(std::move(fileName)) {}

    // Writes each line added since the last call to the console; a line still being written
    // waits for its end.
    void echo();

private:
    std::string fileName;
    std::int64_t shown = 0;
    std::string partial;
};

} // namespace detail
} // namespace tb
