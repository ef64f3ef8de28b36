// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include "Buffer.h"

#include <cstdint>
#include <cstring>
#include <new>

namespace tb::al {

namespace {

constexpr float half = 0.70710678f; // -3 dB, for a channel shared by both sides

// How a channel of a format reaches the left and right of the mix.
struct Route {
    float left, right;
};

struct Layout {
    ALenum format;
    int channels;
    int bits;                  // 8 unsigned, 16 signed, 32 float
    std::vector<Route> routes; // empty for mono
};

const std::vector<Route> stereoRoutes{{1, 0}, {0, 1}};
const std::vector<Route> quadRoutes{{1, 0}, {0, 1}, {half, 0}, {0, half}};
// Front left and right, centre, the low-frequency channel (left out: a stereo pair's speakers
// play the bass of the others already), then the surround channels.
const std::vector<Route> surround51{{1, 0}, {0, 1}, {half, half}, {0, 0}, {half, 0}, {0, half}};
const std::vector<Route> surround61{{1, 0},       {0, 1},    {half, half}, {0, 0},
                                    {0.5f, 0.5f}, {half, 0}, {0, half}};
const std::vector<Route> surround71{{1, 0},    {0, 1},    {half, half}, {0, 0},
                                    {half, 0}, {0, half}, {half, 0},    {0, half}};

const Layout* findLayout(ALenum format) {
    static const Layout layouts[] = {
        {AL_FORMAT_MONO8, 1, 8, {}},
        {AL_FORMAT_MONO16, 1, 16, {}},
        {AL_FORMAT_MONO_FLOAT32, 1, 32, {}},
        {AL_FORMAT_STEREO8, 2, 8, stereoRoutes},
        {AL_FORMAT_STEREO16, 2, 16, stereoRoutes},
        {AL_FORMAT_STEREO_FLOAT32, 2, 32, stereoRoutes},
        {AL_FORMAT_REAR8, 2, 8, stereoRoutes},
        {AL_FORMAT_REAR16, 2, 16, stereoRoutes},
        {AL_FORMAT_REAR32, 2, 32, stereoRoutes},
        {AL_FORMAT_QUAD8, 4, 8, quadRoutes},
        {AL_FORMAT_QUAD16, 4, 16, quadRoutes},
        {AL_FORMAT_QUAD32, 4, 32, quadRoutes},
        {AL_FORMAT_51CHN8, 6, 8, surround51},
        {AL_FORMAT_51CHN16, 6, 16, surround51},
        {AL_FORMAT_51CHN32, 6, 32, surround51},
        {AL_FORMAT_61CHN8, 7, 8, surround61},
        {AL_FORMAT_61CHN16, 7, 16, surround61},
        {AL_FORMAT_61CHN32, 7, 32, surround61},
        {AL_FORMAT_71CHN8, 8, 8, surround71},
        {AL_FORMAT_71CHN16, 8, 16, surround71},
        {AL_FORMAT_71CHN32, 8, 32, surround71},
    };
    for (const Layout& layout : layouts)
        if (layout.format == format)
            return &layout;
    return nullptr;
}

// One sample at [-1, 1]; the data need not be aligned, so it is copied out.
float readSample(const unsigned char* at, int bits) {
    if (bits == 8)
        return (static_cast<int>(*at) - 128) / 128.0f;
    if (bits == 16) {
        std::int16_t value;
        std::memcpy(&value, at, sizeof value);
        return value / 32768.0f;
    }
    float value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

} // namespace

ALenum Buffer::setData(ALenum format, const void* data, ALsizei size, ALsizei frequency) {
    const Layout* layout = findLayout(format);
    if (!layout)
        return AL_INVALID_ENUM;
    const int frameBytes = layout->channels * layout->bits / 8;
    if (size < 0 || frequency <= 0 || size % frameBytes != 0)
        return AL_INVALID_VALUE;
    if (inUse())
        return AL_INVALID_OPERATION;

    const int channelsToMix = layout->routes.empty() ? 1 : 2;
    const ALint frames = size / frameBytes;
    // No exception may leave the library through its C entry points.
    std::vector<float> converted;
    try {
        converted.assign(static_cast<std::size_t>(frames) * channelsToMix, 0.0f);
    } catch (const std::bad_alloc&) {
        return AL_OUT_OF_MEMORY;
    }
    samples.swap(converted);
    bufferFormat = format;
    sampleRate = frequency;
    sampleBits = layout->bits;
    sourceChannels = layout->channels;
    byteSize = size;
    frameCount = frames;
    mixChannels = channelsToMix;
    // Data may be null: the buffer then holds silence of the given length.
    if (!data)
        return AL_NO_ERROR;

    const auto* bytes = static_cast<const unsigned char*>(data);
    const int sampleBytes = layout->bits / 8;
    for (ALint frame = 0; frame < frameCount; ++frame) {
        const unsigned char* at = bytes + static_cast<std::size_t>(frame) * frameBytes;
        if (mixChannels == 1) {
            samples[frame] = readSample(at, layout->bits);
            continue;
        }
        float leftSum = 0, rightSum = 0;
        for (int channel = 0; channel < layout->channels; ++channel) {
            const float sample = readSample(at + channel * sampleBytes, layout->bits);
            leftSum += sample * layout->routes[channel].left;
            rightSum += sample * layout->routes[channel].right;
        }
        samples[2 * frame] = leftSum;
        samples[2 * frame + 1] = rightSum;
    }
    return AL_NO_ERROR;
}

} // namespace tb::al
