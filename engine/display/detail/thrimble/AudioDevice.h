// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// What the engine needs of a sound system: sounds decoded whole and music streamed from its
// file, each played, paused, stopped, looped and made louder or softer by the engine's own calls.
// The resource manager owns the device in use and every source it makes. Private to the engine.
#pragma once

#include <memory>
#include <string>

namespace tb {
namespace detail {

enum class PlayStatus { Stopped, Paused, Playing };

// One sound or one music.
class AudioSource {
public:
    virtual ~AudioSource() = default;
    // Plays from the start, or on from where a pause left it.
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual void setLoop(bool loop) = 0;
    // 0 (silent) to 100 (as recorded).
    virtual void setVolume(float volume) = 0;
    virtual PlayStatus status() const = 0;
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // Whether a sound device plays what the sources are told; without one every source is
    // kept and told, and nothing is heard.
    virtual bool hasDevice() const = 0;
    // Whether it means to play through a sound device, so that a missing one is worth saying;
    // false for the silent device, which a game without a screen chose.
    virtual bool usesDevice() const { return true; }
    // A sound decoded from its file; null with the reason when the file cannot be read.
    virtual std::unique_ptr<AudioSource> loadSound(const std::string& fileName,
                                                   std::string& failure) = 0;
    // A music opened on its file for streaming; null with the reason.
    virtual std::unique_ptr<AudioSource> openMusic(const std::string& fileName,
                                                   std::string& failure) = 0;
};

// A device that hears nothing: every file is still checked and every call answered, so that a
// game behaves the same without sound.
std::unique_ptr<AudioDevice> makeSilentAudio();

// The desktop's sound (SFML's audio) where the engine is built with it, for any backend that
// plays through the machine's sound device; otherwise the silent device.
std::unique_ptr<AudioDevice> makeDesktopAudio();

} // namespace detail
} // namespace tb
