// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// A sound source: a queue of buffers, where it stands in them, and how it is to be heard.
// Owned by its context; the buffers belong to the device and only count the source as a user.
#pragma once

#include "Buffer.h"

#include <optional>
#include <vector>

namespace tb::al {

struct Vector3 {
    float x = 0, y = 0, z = 0;
};

// The listener of a context: what every source's place and loudness is heard against.
struct Listener {
    float gain = 1;
    Vector3 position;
    Vector3 velocity;
    Vector3 at{0, 0, -1};
    Vector3 up{0, 1, 0};
};

class Source {
public:
    explicit Source(ALuint name) : sourceName(name) {}
    ~Source();
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    ALuint name() const { return sourceName; }
    ALenum state() const { return sourceState; }

    void play();
    void pause();
    void stop();

    // Each returns an AL error code, AL_NO_ERROR when done.
    ALenum setBuffer(Buffer* buffer);
    ALenum queue(const std::vector<Buffer*>& buffers);
    ALenum unqueue(ALsizei count, ALuint* names);

    ALenum setFloat(ALenum param, float value);
    ALenum getFloat(ALenum param, float* value) const;
    ALenum setInt(ALenum param, ALint value);
    ALenum getInt(ALenum param, ALint* value) const;
    ALenum setVector(ALenum param, const Vector3& value);
    ALenum getVector(ALenum param, Vector3* value) const;

    // Adds this source's next frames, resampled to the output rate, into interleaved stereo.
    void mix(float* out, int frames, int outputRate, const Listener& listener);

private:
    enum class Unit { Seconds, Samples, Bytes };
    struct Position {
        std::size_t entry = 0; // the queue entry playing
        double frame = 0;      // frames into it, fractional when resampling
    };

    ALint processed() const;
    ALint queuedFrames() const;
    double measure(Unit unit) const;
    std::optional<Position> locate(Unit unit, double offset) const;
    ALenum setOffset(Unit unit, double offset);
    static std::optional<Unit> offsetUnit(ALenum param);

    bool moveToPlayableFrame();
    float sampleAt(std::size_t entry, ALint frame, bool left) const;
    void stereoGains(const Listener& listener, float& left, float& right) const;

    ALuint sourceName;
    ALenum sourceState = AL_INITIAL;
    ALint sourceType = AL_UNDETERMINED;
    std::vector<Buffer*> entries;
    Position position;
    // An offset set while the source is not playing takes effect when it next plays.
    std::optional<std::pair<Unit, double>> pendingOffset;

    float gain = 1, minGain = 0, maxGain = 1;
    float pitch = 1;
    float referenceDistance = 1, rolloffFactor = 1, maxDistance = 3.40282347e+38f;
    bool looping = false, relative = false;
    Vector3 place, velocity, direction;
};

} // namespace tb::al
