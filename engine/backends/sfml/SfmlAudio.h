// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// Sounds and music through SFML's audio (OpenAL underneath), MP3 files read by the engine's own
// reader. The resource manager owns the device and every source; a source owns its SFML object.
#pragma once

#include <thrimble/AudioDevice.h>
#include <thrimble/sfml/FileStream.h>

#include <SFML/Audio/Music.hpp>
#include <SFML/Audio/Sound.hpp>
#include <SFML/Audio/SoundBuffer.hpp>

#include <memory>
#include <string>

namespace tb {
namespace detail {

// A sound decoded whole into its own buffer.
class SfmlSound : public AudioSource {
public:
    SfmlSound() = default;
    ~SfmlSound() override;

    bool load(const std::string& fileName);

    void play() override { sound.play(); }
    void pause() override { sound.pause(); }
    void stop() override { sound.stop(); }
    void setLoop(bool loop) override { sound.setLoop(loop); }
    void setVolume(float volume) override { sound.setVolume(volume); }
    PlayStatus status() const override;

    sf::Sound& getSound() { return sound; }
    const sf::SoundBuffer& getBuffer() const { return buffer; }

private:
    sf::SoundBuffer buffer;
    sf::Sound sound;
};

// A music streamed from its file.
class SfmlMusic : public AudioSource {
public:
    // By the engine's own file, which opens any UTF-8 path (SFML's opens by the narrow one).
    bool open(const std::string& fileName) {
        return stream.open(fileName) && music.openFromStream(stream);
    }

    void play() override { music.play(); }
    void pause() override { music.pause(); }
    void stop() override { music.stop(); }
    void setLoop(bool loop) override { music.setLoop(loop); }
    void setVolume(float volume) override { music.setVolume(volume); }
    PlayStatus status() const override;

    sf::Music& getMusic() { return music; }

private:
    // Before the music, which reads it until it is destroyed.
    FileStream stream;
    sf::Music music;
};

class SfmlAudio : public AudioDevice {
public:
    SfmlAudio();

    bool hasDevice() const override { return device; }
    std::unique_ptr<AudioSource> loadSound(const std::string& fileName,
                                           std::string& failure) override;
    std::unique_ptr<AudioSource> openMusic(const std::string& fileName,
                                           std::string& failure) override;

private:
    // Looked for before any source is made: making one opens the device.
    bool device = false;
};

} // namespace detail
} // namespace tb
