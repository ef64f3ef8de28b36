// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// A buffer of samples as an application handed them over, kept as floats for the mixer.
// Owned by its device; sources hold plain pointers and count themselves as its users.
#pragma once

#include "Export.h"

#include <vector>

namespace tb::al {

class Buffer {
public:
    explicit Buffer(ALuint name) : bufferName(name) {}

    ALuint name() const { return bufferName; }

    // Replaces the samples; an AL error code, AL_NO_ERROR when the data was taken.
    ALenum setData(ALenum format, const void* data, ALsizei size, ALsizei frequency);

    // The properties alGetBuffer* reports, as the application's data had them.
    ALint frequency() const { return sampleRate; }
    ALint bits() const { return sampleBits; }
    ALint channels() const { return sourceChannels; }
    ALint size() const { return byteSize; }
    ALenum format() const { return bufferFormat; }

    ALint frames() const { return frameCount; }
    // Buffers of more than one channel are played as they are and never placed in space.
    bool isMono() const { return mixChannels == 1; }
    // Mono as one value a frame; anything else down-mixed to left and right at load.
    float left(ALint frame) const { return samples[frame * mixChannels]; }
    float right(ALint frame) const { return samples[frame * mixChannels + mixChannels - 1]; }

    // A buffer in a source's queue cannot be deleted or refilled.
    bool inUse() const { return users > 0; }
    void addUser() { ++users; }
    void removeUser() { --users; }

private:
    ALuint bufferName;
    ALenum bufferFormat = AL_NONE;
    ALint sampleRate = 0;
    ALint sampleBits = 0;
    ALint sourceChannels = 0;
    ALint byteSize = 0;
    ALint frameCount = 0;
    int mixChannels = 1;
    std::vector<float> samples;
    int users = 0;
};

} // namespace tb::al
