// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include <thrimble/WorldDigest.h>

#include <thrimble/Object.h>
#include <thrimble/ReplayFile.h>
#include <thrimble/WorldManager.h>

#include <cstring>
#include <string>

namespace tb {
namespace detail {

namespace {

std::uint64_t addFloat(std::uint64_t checksum, float value) {
    // The bits, not the value: a replay must give the very same floats.
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return ReplayFile::addToChecksum(checksum, &bits, sizeof bits);
}

} // namespace

WorldDigest WorldDigest::ofWorld() {
    const ObjectList all = WorldManager::getInstance().getAllObjects();
    WorldDigest digest;
    digest.count = all.getCount();
    std::uint64_t checksum = ReplayFile::initialChecksum;
    for (int i = 0; i < all.getCount(); ++i) {
        const Object* object = all[i];
        const std::int32_t id = object->getId();
        checksum = ReplayFile::addToChecksum(checksum, &id, sizeof id);
        const std::string type = object->getType();
        // With its terminator, so that "ab" + "c" differs from "a" + "bc".
        checksum = ReplayFile::addToChecksum(checksum, type.c_str(), type.size() + 1);
        const Vector position = object->getPosition();
        const Vector velocity = object->getVelocity();
        checksum = addFloat(checksum, position.x);
        checksum = addFloat(checksum, position.y);
        checksum = addFloat(checksum, velocity.x);
        checksum = addFloat(checksum, velocity.y);
    }
    digest.checksum = checksum;
    return digest;
}

} // namespace detail
} // namespace tb
