// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include "Source.h"

#include <algorithm>
#include <cmath>

namespace tb::al {

namespace {

ALint framesOf(const Buffer* buffer) {
    return buffer ? buffer->frames() : 0;
}

float length(const Vector3& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

float dot(const Vector3& a, const Vector3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vector3 minus(const Vector3& a, const Vector3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

Vector3 cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vector3 normalized(const Vector3& v) {
    const float size = length(v);
    return size > 0 ? Vector3{v.x / size, v.y / size, v.z / size} : v;
}

bool finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A mono sound straight ahead, or at the listener as most games leave it, is heard in each
// channel at 0.596 of its level (-4.5 dB), as OpenAL Soft's stereo output has it, so that a
// game sounds as loud over either library; at either side it is heard in that channel alone.
constexpr float frontLift = 0.0957f;

// At most this many frames of a buffer to one frame of output (pitch 255 of a buffer at four
// times the output's rate), so that a wild pitch or rate cannot keep the mixer, and every
// caller waiting for its lock, stepping round a short looped buffer for ever.
constexpr double largestStep = 1024;

} // namespace

Source::~Source() {
    for (Buffer* buffer : entries)
        if (buffer)
            buffer->removeUser();
}

void Source::play() {
    if (queuedFrames() == 0) {
        // Nothing to play: the source has played it all at once.
        sourceState = AL_STOPPED;
        pendingOffset.reset();
        return;
    }
    if (sourceState == AL_PAUSED) {
        sourceState = AL_PLAYING;
        return;
    }
    // Playing a playing source starts it again from the beginning, or from the offset set.
    position = {};
    if (pendingOffset)
        position = locate(pendingOffset->first, pendingOffset->second).value_or(Position{});
    pendingOffset.reset();
    sourceState = AL_PLAYING;
}

void Source::pause() {
    if (sourceState == AL_PLAYING)
        sourceState = AL_PAUSED;
}

void Source::stop() {
    if (sourceState != AL_INITIAL)
        sourceState = AL_STOPPED;
    position = {};
    pendingOffset.reset();
}

ALenum Source::setBuffer(Buffer* buffer) {
    if (sourceState == AL_PLAYING || sourceState == AL_PAUSED)
        return AL_INVALID_OPERATION;
    for (Buffer* entry : entries)
        if (entry)
            entry->removeUser();
    entries.clear();
    position = {};
    sourceType = AL_UNDETERMINED;
    if (!buffer)
        return AL_NO_ERROR;
    buffer->addUser();
    entries.push_back(buffer);
    sourceType = AL_STATIC;
    return AL_NO_ERROR;
}

ALenum Source::queue(const std::vector<Buffer*>& buffers) {
    if (sourceType == AL_STATIC)
        return AL_INVALID_OPERATION;
    // One queue plays one format; the mixer reads every entry alike.
    ALenum format = AL_NONE;
    for (const Buffer* buffer : entries)
        if (buffer && format == AL_NONE)
            format = buffer->format();
    for (const Buffer* buffer : buffers) {
        if (!buffer)
            continue;
        if (format != AL_NONE && buffer->format() != format)
            return AL_INVALID_OPERATION;
        format = buffer->format();
    }
    for (Buffer* buffer : buffers) {
        if (buffer)
            buffer->addUser();
        entries.push_back(buffer);
    }
    sourceType = AL_STREAMING;
    return AL_NO_ERROR;
}

ALenum Source::unqueue(ALsizei count, ALuint* names) {
    if (count < 0 || sourceType != AL_STREAMING || count > processed())
        return AL_INVALID_VALUE;
    for (ALsizei i = 0; i < count; ++i) {
        Buffer* buffer = entries[i];
        names[i] = buffer ? buffer->name() : 0;
        if (buffer)
            buffer->removeUser();
    }
    entries.erase(entries.begin(), entries.begin() + count);
    if (sourceState == AL_PLAYING || sourceState == AL_PAUSED)
        position.entry -= count;
    return AL_NO_ERROR;
}

// Buffers done with and free to unqueue. A looping queue is never done with; a stopped one is
// done with entirely.
ALint Source::processed() const {
    if (looping || sourceType != AL_STREAMING || sourceState == AL_INITIAL)
        return 0;
    if (sourceState == AL_STOPPED)
        return static_cast<ALint>(entries.size());
    return static_cast<ALint>(position.entry);
}

ALint Source::queuedFrames() const {
    ALint frames = 0;
    for (const Buffer* buffer : entries)
        frames += framesOf(buffer);
    return frames;
}

// Where the source stands from the head of its queue; a source that does not play stands at 0.
double Source::measure(Unit unit) const {
    if (sourceState != AL_PLAYING && sourceState != AL_PAUSED)
        return 0;
    double offset = 0;
    for (std::size_t i = 0; i <= position.entry && i < entries.size(); ++i) {
        const Buffer* buffer = entries[i];
        if (!buffer || buffer->frames() == 0)
            continue;
        const double frames = i < position.entry ? buffer->frames() : position.frame;
        if (unit == Unit::Seconds)
            offset += frames / buffer->frequency();
        else if (unit == Unit::Samples)
            offset += frames;
        else
            offset += std::floor(frames) * (buffer->size() / buffer->frames());
    }
    return offset;
}

std::optional<Source::Position> Source::locate(Unit unit, double offset) const {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Buffer* buffer = entries[i];
        if (!buffer || buffer->frames() == 0)
            continue;
        double framesPerUnit = 1;
        if (unit == Unit::Seconds)
            framesPerUnit = buffer->frequency();
        else if (unit == Unit::Bytes)
            framesPerUnit = 1.0 / (buffer->size() / buffer->frames());
        const double frames = offset * framesPerUnit;
        if (frames < buffer->frames())
            return Position{i, unit == Unit::Bytes ? std::floor(frames) : frames};
        offset -= buffer->frames() / framesPerUnit;
    }
    return std::nullopt;
}

ALenum Source::setOffset(Unit unit, double offset) {
    if (!(offset >= 0))
        return AL_INVALID_VALUE;
    if (sourceState != AL_PLAYING && sourceState != AL_PAUSED) {
        pendingOffset = {unit, offset};
        return AL_NO_ERROR;
    }
    const std::optional<Position> found = locate(unit, offset);
    if (!found)
        return AL_INVALID_VALUE;
    position = *found;
    return AL_NO_ERROR;
}

std::optional<Source::Unit> Source::offsetUnit(ALenum param) {
    switch (param) {
    case AL_SEC_OFFSET:
        return Unit::Seconds;
    case AL_SAMPLE_OFFSET:
        return Unit::Samples;
    case AL_BYTE_OFFSET:
        return Unit::Bytes;
    default:
        return std::nullopt;
    }
}

ALenum Source::setFloat(ALenum param, float value) {
    if (const auto unit = offsetUnit(param))
        return setOffset(*unit, value);
    if (!std::isfinite(value) || value < 0)
        return AL_INVALID_VALUE;
    switch (param) {
    case AL_PITCH:
        pitch = value;
        return AL_NO_ERROR;
    case AL_GAIN:
        gain = value;
        return AL_NO_ERROR;
    case AL_MIN_GAIN:
    case AL_MAX_GAIN:
        if (value > 1)
            return AL_INVALID_VALUE;
        (param == AL_MIN_GAIN ? minGain : maxGain) = value;
        return AL_NO_ERROR;
    case AL_REFERENCE_DISTANCE:
        referenceDistance = value;
        return AL_NO_ERROR;
    case AL_ROLLOFF_FACTOR:
        rolloffFactor = value;
        return AL_NO_ERROR;
    case AL_MAX_DISTANCE:
        maxDistance = value;
        return AL_NO_ERROR;
    default:
        return AL_INVALID_ENUM;
    }
}

ALenum Source::getFloat(ALenum param, float* value) const {
    if (const auto unit = offsetUnit(param)) {
        *value = static_cast<float>(measure(*unit));
        return AL_NO_ERROR;
    }
    switch (param) {
    case AL_PITCH:
        *value = pitch;
        return AL_NO_ERROR;
    case AL_GAIN:
        *value = gain;
        return AL_NO_ERROR;
    case AL_MIN_GAIN:
        *value = minGain;
        return AL_NO_ERROR;
    case AL_MAX_GAIN:
        *value = maxGain;
        return AL_NO_ERROR;
    case AL_REFERENCE_DISTANCE:
        *value = referenceDistance;
        return AL_NO_ERROR;
    case AL_ROLLOFF_FACTOR:
        *value = rolloffFactor;
        return AL_NO_ERROR;
    case AL_MAX_DISTANCE:
        *value = maxDistance;
        return AL_NO_ERROR;
    default:
        return AL_INVALID_ENUM;
    }
}

ALenum Source::setInt(ALenum param, ALint value) {
    // Offsets in samples or bytes are whole numbers a float could not always hold.
    if (const auto unit = offsetUnit(param))
        return setOffset(*unit, value);
    switch (param) {
    case AL_LOOPING:
    case AL_SOURCE_RELATIVE:
        if (value != AL_FALSE && value != AL_TRUE)
            return AL_INVALID_VALUE;
        (param == AL_LOOPING ? looping : relative) = value == AL_TRUE;
        return AL_NO_ERROR;
    default:
        return setFloat(param, static_cast<float>(value));
    }
}

ALenum Source::getInt(ALenum param, ALint* value) const {
    if (const auto unit = offsetUnit(param)) {
        *value = static_cast<ALint>(measure(*unit));
        return AL_NO_ERROR;
    }
    switch (param) {
    case AL_SOURCE_STATE:
        *value = sourceState;
        return AL_NO_ERROR;
    case AL_SOURCE_TYPE:
        *value = sourceType;
        return AL_NO_ERROR;
    case AL_BUFFERS_QUEUED:
        *value = static_cast<ALint>(entries.size());
        return AL_NO_ERROR;
    case AL_BUFFERS_PROCESSED:
        *value = processed();
        return AL_NO_ERROR;
    case AL_BUFFER: {
        // The buffer playing, or for a source that does not play the one it starts with.
        const std::size_t entry =
            sourceState == AL_PLAYING || sourceState == AL_PAUSED ? position.entry : 0;
        const Buffer* buffer = entry < entries.size() ? entries[entry] : nullptr;
        *value = buffer ? static_cast<ALint>(buffer->name()) : 0;
        return AL_NO_ERROR;
    }
    case AL_LOOPING:
        *value = looping ? AL_TRUE : AL_FALSE;
        return AL_NO_ERROR;
    case AL_SOURCE_RELATIVE:
        *value = relative ? AL_TRUE : AL_FALSE;
        return AL_NO_ERROR;
    default: {
        float asFloat = 0;
        const ALenum error = getFloat(param, &asFloat);
        if (error == AL_NO_ERROR)
            *value = static_cast<ALint>(asFloat);
        return error;
    }
    }
}

ALenum Source::setVector(ALenum param, const Vector3& value) {
    if (!finite(value))
        return AL_INVALID_VALUE;
    switch (param) {
    case AL_POSITION:
        place = value;
        return AL_NO_ERROR;
    case AL_VELOCITY:
        velocity = value;
        return AL_NO_ERROR;
    case AL_DIRECTION:
        direction = value;
        return AL_NO_ERROR;
    default:
        return AL_INVALID_ENUM;
    }
}

ALenum Source::getVector(ALenum param, Vector3* value) const {
    switch (param) {
    case AL_POSITION:
        *value = place;
        return AL_NO_ERROR;
    case AL_VELOCITY:
        *value = velocity;
        return AL_NO_ERROR;
    case AL_DIRECTION:
        *value = direction;
        return AL_NO_ERROR;
    default:
        return AL_INVALID_ENUM;
    }
}

// Steps past the entries the position has run through; false when the queue has run out.
// The queue holds at least one frame.
bool Source::moveToPlayableFrame() {
    for (;;) {
        const ALint frames = framesOf(entries[position.entry]);
        if (position.frame < frames)
            return true;
        position.frame -= frames;
        if (++position.entry == entries.size()) {
            if (!looping)
                return false;
            position.entry = 0;
        }
    }
}

// A frame of an entry, where the frame just past its end is the next entry's first, so that
// the interpolation runs smoothly from buffer to buffer and round a loop.
float Source::sampleAt(std::size_t entry, ALint frame, bool left) const {
    const Buffer* buffer = entries[entry];
    if (frame >= buffer->frames()) {
        std::size_t next = entry + 1;
        if (next == entries.size() && looping)
            next = 0;
        if (next < entries.size() && framesOf(entries[next]) > 0)
            return sampleAt(next, 0, left);
        frame = buffer->frames() - 1;
    }
    return left ? buffer->left(frame) : buffer->right(frame);
}

// The gains of the left and right output channels: the source's gain, for a mono buffer
// lessened by distance (inverse distance, clamped) and panned by the direction it is heard from.
void Source::stereoGains(const Listener& listener, float& left, float& right) const {
    const Buffer* first = nullptr;
    for (const Buffer* buffer : entries)
        if (buffer && !first)
            first = buffer;
    if (first && !first->isMono()) {
        left = right = std::clamp(gain, minGain, maxGain) * listener.gain;
        return;
    }
    // A relative position is already the listener's own view; others are turned into it.
    const Vector3 offset = relative ? place : minus(place, listener.position);
    const float distance = length(offset);
    float side = offset.x, ahead = -offset.z;
    if (!relative) {
        const Vector3 at = normalized(listener.at);
        const Vector3 rightHand = normalized(cross(at, normalized(listener.up)));
        side = dot(offset, rightHand);
        ahead = dot(offset, at);
    }
    const float clamped = std::min(std::max(distance, referenceDistance), maxDistance);
    const float denominator = referenceDistance + rolloffFactor * (clamped - referenceDistance);
    const float attenuation = denominator > 0 ? referenceDistance / denominator : 1;
    const float level = std::clamp(gain * attenuation, minGain, maxGain) * listener.gain;

    if (distance < 1e-6f) {
        side = 0;
        ahead = 1;
    } else {
        side /= distance;
        ahead /= distance;
    }
    left = level * std::clamp(0.5f * (1 - side) + frontLift * ahead, 0.0f, 1.0f);
    right = level * std::clamp(0.5f * (1 + side) + frontLift * ahead, 0.0f, 1.0f);
}

void Source::mix(float* out, int frames, int outputRate, const Listener& listener) {
    if (sourceState != AL_PLAYING)
        return;
    float leftGain = 0, rightGain = 0;
    stereoGains(listener, leftGain, rightGain);
    const bool empty = queuedFrames() == 0;
    for (int i = 0; i < frames; ++i) {
        if (empty || !moveToPlayableFrame()) {
            sourceState = AL_STOPPED;
            position = {};
            return;
        }
        const Buffer* buffer = entries[position.entry];
        const auto frame = static_cast<ALint>(position.frame);
        const auto fraction = static_cast<float>(position.frame - frame);
        const float leftNow = buffer->left(frame);
        const float leftNext = sampleAt(position.entry, frame + 1, true);
        const float leftSample = leftNow + (leftNext - leftNow) * fraction;
        float rightSample = leftSample;
        if (!buffer->isMono()) {
            const float rightNow = buffer->right(frame);
            rightSample =
                rightNow + (sampleAt(position.entry, frame + 1, false) - rightNow) * fraction;
        }
        out[2 * i] += leftSample * leftGain;
        out[2 * i + 1] += rightSample * rightGain;
        position.frame +=
            std::min(static_cast<double>(pitch) * buffer->frequency() / outputRate, largestStep);
    }
}

} // namespace tb::al
