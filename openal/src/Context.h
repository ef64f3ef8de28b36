// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// A context of a device: its sources, its listener and the AL error it has yet to report.
// Owned by its device; it owns its sources.
#pragma once

#include "Source.h"

#include <map>
#include <memory>

namespace tb::al {

class Device;

class Context {
public:
    explicit Context(Device& device) : owner(device) {}

    Device& device() const { return owner; }
    Listener& listener() { return listenerState; }

    ALuint createSource();
    Source* source(ALuint name);
    void deleteSource(ALuint name);

    // Only the first error is kept until the application asks for it.
    void setError(ALenum error);
    ALenum takeError();

    // Adds every playing source into interleaved stereo at the given rate.
    void mix(float* out, int frames, int outputRate);

private:
    Device& owner;
    std::map<ALuint, std::unique_ptr<Source>> sources;
    ALuint nextSourceName = 1;
    Listener listenerState;
    ALenum lastError = AL_NO_ERROR;
};

} // namespace tb::al
