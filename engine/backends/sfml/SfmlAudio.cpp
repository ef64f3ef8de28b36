// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include "SfmlAudio.h"

#include <thrimble/Platform.h>
#include <thrimble/sfml/Mp3SoundFileReader.h>

#include <SFML/System/Err.hpp>

namespace tb {
namespace detail {

namespace {

PlayStatus statusOf(sf::SoundSource::Status status) {
    switch (status) {
    case sf::SoundSource::Playing:
        return PlayStatus::Playing;
    case sf::SoundSource::Paused:
        return PlayStatus::Paused;
    default:
        return PlayStatus::Stopped;
    }
}

} // namespace

SfmlSound::~SfmlSound() {
    // The sound must let go of the buffer before the buffer is destroyed.
    sound.resetBuffer();
}

bool SfmlSound::load(const std::string& fileName) {
    FileStream file;
    if (!file.open(fileName) || !buffer.loadFromStream(file))
        return false;
    sound.setBuffer(buffer);
    return true;
}

PlayStatus SfmlSound::status() const {
    return statusOf(sound.getStatus());
}

PlayStatus SfmlMusic::status() const {
    return statusOf(music.getStatus());
}

SfmlAudio::SfmlAudio() : device(Platform::soundDeviceOpens()) {
    Mp3SoundFileReader::registerWithSfml();
    // Without a device the audio library would report every call it makes.
    if (!device)
        sf::err().rdbuf(nullptr);
}

std::unique_ptr<AudioSource> SfmlAudio::loadSound(const std::string& fileName,
                                                  std::string& failure) {
    if (!device) {
        // Decoded all the same, so that a game without sound finds the same files bad; the
        // source that plays it hears nothing.
        bool decoded = false;
        Platform::withQuietStandardError([&] {
            FileStream file;
            sf::SoundBuffer check;
            decoded = file.open(fileName) && check.loadFromStream(file);
        });
        if (!decoded) {
            failure = "cannot be decoded";
            return nullptr;
        }
        return makeSilentAudio()->loadSound(fileName, failure);
    }
    auto sound = std::make_unique<SfmlSound>();
    if (!sound->load(fileName)) {
        failure = "cannot be decoded";
        return nullptr;
    }
    return sound;
}

std::unique_ptr<AudioSource> SfmlAudio::openMusic(const std::string& fileName,
                                                  std::string& failure) {
    // Without a device a stream would only spin a core: the silent device checks the file.
    if (!device)
        return makeSilentAudio()->openMusic(fileName, failure);
    auto music = std::make_unique<SfmlMusic>();
    if (!music->open(fileName)) {
        failure = "cannot be opened";
        return nullptr;
    }
    return music;
}

std::unique_ptr<AudioDevice> makeSfmlAudio() {
    return std::make_unique<SfmlAudio>();
}

} // namespace detail
} // namespace tb
