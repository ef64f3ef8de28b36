// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include "OpenAlSource.h"

#include <AL/al.h>

#include <algorithm>

namespace tb {
namespace detail {

// Plays one decoded sound through a single OpenAL source with a single buffer. The constructor
// uploads the samples and attaches the buffer; the other methods steer that source and ask OpenAL
// for its state instead of keeping their own.
OpenAlSource::OpenAlSource(const std::vector<std::int16_t>& samples, unsigned channels,
                           unsigned rate) {
    alGenBuffers(1, &buffer);
    alBufferData(buffer, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples.data(),
                 static_cast<ALsizei>(samples.size() * sizeof(std::int16_t)),
                 static_cast<ALsizei>(rate));
    alGenSources(1, &source);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
}

OpenAlSource::~OpenAlSource() {
    alSourceStop(source);
    // OpenAL refuses to delete a buffer that is still attached to a source.
    alSourcei(source, AL_BUFFER, 0);
    alDeleteSources(1, &source);
    alDeleteBuffers(1, &buffer);
}

void OpenAlSource::play() {
    // OpenAL resumes a paused source where it was and starts any other from the beginning.
    alSourcePlay(source);
}

void OpenAlSource::pause() {
    if (status() == PlayStatus::Playing)
        alSourcePause(source);
}

void OpenAlSource::stop() {
    alSourceStop(source);
}

void OpenAlSource::setLoop(bool loop) {
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void OpenAlSource::setVolume(float volume) {
    // Volume runs from 0 to 100, gain from 0 to 1: 50 gives 0.5, and 150 is held at 1.
    alSourcef(source, AL_GAIN, std::clamp(volume, 0.0f, 100.0f) / 100.0f);
}

PlayStatus OpenAlSource::status() const {
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING)
        return PlayStatus::Playing;
    // A source never played is in AL_INITIAL, which counts as stopped.
    return state == AL_PAUSED ? PlayStatus::Paused : PlayStatus::Stopped;
}

} // namespace detail
} // namespace tb
