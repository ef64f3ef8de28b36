// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// A short fingerprint of the world after a pass: how many objects there are and one checksum
// of their ids, types, positions and velocities, in list order. A recording keeps one per pass
// so that a replay can tell the first pass at which its world differs. A plain value.
#pragma once

#include <cstdint>

namespace tb {
namespace detail {

class WorldDigest {
public:
    // The world manager's objects as they stand now.
    static WorldDigest ofWorld();

    bool operator==(const WorldDigest& other) const {
        return count == other.count && checksum == other.checksum;
    }
    bool operator!=(const WorldDigest& other) const { return !(*this == other); }

    int count = 0;
    std::uint64_t checksum = 0;
};

} // namespace detail
} // namespace tb
