// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// Plays the game's own sound files through SFML's audio module: an effect to its end with
// sf::Sound, then the music streamed by sf::Music, paused a while and played on. Prints which
// OpenAL served it and what SFML said, so that a test can run it on either library.
#include <thrimble/sfml/Mp3SoundFileReader.h>

#include <AL/al.h>
#include <SFML/Audio/Music.hpp>
#include <SFML/Audio/Sound.hpp>
#include <SFML/Audio/SoundBuffer.hpp>
#include <SFML/Audio/SoundRecorder.hpp>
#include <SFML/System/Sleep.hpp>

#include <cstdio>
#include <string>

namespace {

void waitWhilePlaying(const sf::SoundSource& source, const sf::Time limit) {
    for (sf::Time waited; waited < limit; waited += sf::milliseconds(5)) {
        if (source.getStatus() != sf::SoundSource::Playing)
            return;
        sf::sleep(sf::milliseconds(5));
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s EFFECT MUSIC\n", argv[0]);
        return 2;
    }
    tb::Mp3SoundFileReader::registerWithSfml();
    sf::SoundBuffer effect;
    if (!effect.loadFromFile(argv[1]))
        return 1;
    sf::Sound sound(effect);
    // SFML made its context when the buffer was made: the library's name can be asked now.
    const ALchar* renderer = alGetString(AL_RENDERER);
    std::printf("renderer %s\n", renderer ? renderer : "none");
    std::printf("effect-seconds %.4f\n", effect.getDuration().asSeconds());
    std::printf("effect-channels %u\n", effect.getChannelCount());
    std::printf("recorder-available %d\n", static_cast<int>(sf::SoundRecorder::isAvailable()));
    sf::sleep(sf::milliseconds(200));
    sound.play();
    waitWhilePlaying(sound, sf::seconds(10));
    std::printf("effect-status %d\n", static_cast<int>(sound.getStatus()));

    sf::sleep(sf::milliseconds(500));
    sf::Music music;
    if (!music.openFromFile(argv[2]))
        return 1;
    music.play();
    sf::sleep(sf::milliseconds(1500));
    music.pause();
    std::printf("music-status-paused %d\n", static_cast<int>(music.getStatus()));
    std::printf("music-offset-paused %.3f\n", music.getPlayingOffset().asSeconds());
    sf::sleep(sf::milliseconds(300));
    music.play();
    sf::sleep(sf::milliseconds(500));
    music.stop();
    std::printf("music-status-stopped %d\n", static_cast<int>(music.getStatus()));
    sf::sleep(sf::milliseconds(300));
    return 0;
}
