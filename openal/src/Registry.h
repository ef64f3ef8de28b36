// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// What every entry point shares: the open devices, the current context, the error of calls
// made with no device, and the one lock that keeps them and SDL's mixing thread apart.
// A process-wide instance; it owns the devices.
#pragma once

#include "Device.h"

#include <memory>
#include <mutex>
#include <vector>

namespace tb::al {

class Registry {
public:
    static Registry& instance();

    std::mutex& mutex() { return lock; }

    void add(std::unique_ptr<Device> device);
    // Takes the device out of the registry, to be closed once the lock is released.
    std::unique_ptr<Device> remove(Device* device);

    // The devices and contexts behind the handles an application passes, null for a handle
    // this library never gave or has already closed.
    Device* find(ALCdevice* handle) const;
    Context* find(ALCcontext* handle) const;

    Context* current() const { return currentContext; }
    void makeCurrent(Context* context) { currentContext = context; }

    // The error of ALC calls that name no device (or an invalid one).
    void setError(ALCenum error);
    ALCenum takeError();

private:
    Registry() = default;

    std::mutex lock;
    std::vector<std::unique_ptr<Device>> devices;
    Context* currentContext = nullptr;
    ALCenum lastError = ALC_NO_ERROR;
};

inline ALCdevice* handleOf(Device* device) {
    return reinterpret_cast<ALCdevice*>(device);
}

inline ALCcontext* handleOf(Context* context) {
    return reinterpret_cast<ALCcontext*>(context);
}

} // namespace tb::al
