// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include "Registry.h"

#include <algorithm>

namespace tb::al {

// Never destroyed: a program may close its device from a static object's destructor (SFML
// does), which may run after this one's would have.
Registry& Registry::instance() {
    static Registry* const registry = new Registry;
    return *registry;
}

void Registry::add(std::unique_ptr<Device> device) {
    devices.push_back(std::move(device));
}

std::unique_ptr<Device> Registry::remove(Device* device) {
    const auto found = std::find_if(devices.begin(), devices.end(),
                                    [device](const auto& own) { return own.get() == device; });
    if (found == devices.end())
        return nullptr;
    std::unique_ptr<Device> removed = std::move(*found);
    devices.erase(found);
    if (currentContext && removed->owns(currentContext))
        currentContext = nullptr;
    return removed;
}

// Handles are compared, never dereferenced, until they are known to be ours.
Device* Registry::find(ALCdevice* handle) const {
    for (const auto& device : devices)
        if (handleOf(device.get()) == handle)
            return device.get();
    return nullptr;
}

Context* Registry::find(ALCcontext* handle) const {
    auto* candidate = reinterpret_cast<Context*>(handle);
    for (const auto& device : devices)
        if (candidate && device->owns(candidate))
            return candidate;
    return nullptr;
}

void Registry::setError(ALCenum error) {
    if (lastError == ALC_NO_ERROR)
        lastError = error;
}

ALCenum Registry::takeError() {
    const ALCenum error = lastError;
    lastError = ALC_NO_ERROR;
    return error;
}

} // namespace tb::al
