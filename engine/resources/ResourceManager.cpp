// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include <thrimble/ResourceManager.h>

#include <thrimble/AudioDevice.h>
#include <thrimble/DisplayManager.h>
#include <thrimble/LogManager.h>
#include <thrimble/Platform.h>
#include <thrimble/Sprite.h>
#include <thrimble/SpriteFileParser.h>

#include <cstdio>

namespace tb {

// Keeps a game's sprites, sounds and musics in arrays of bounded size and finds each by a linear
// search on its label, so of two loaded under one label the earlier is found. A load fills the
// slot at the current count and raises the count only on success, so searches see loaded entries
// alone. Calls by label pass through soundOrSay or musicOrSay to withSource, which turns an
// unknown label into -1. Sprite files that could not be read are collected by report and named on
// standard error at the next getSprite or shutDown.
ResourceManager::ResourceManager()
    : sounds(std::make_unique<SoundResource[]>(maxSounds)),
      musics(std::make_unique<MusicResource[]>(maxMusics)),
      pausedByUs(std::make_unique<bool[]>(maxMusics)) {
    setType("ResourceManager");
}

ResourceManager::~ResourceManager() = default;

ResourceManager& ResourceManager::getInstance() {
    static ResourceManager instance;
    return instance;
}

int ResourceManager::startUp() {
    started = true;
    // Said at the first start, when the log is open; a game without a screen wants no sound.
    const detail::AudioDevice& device = audio();
    // Audio that uses no device gets no message. The flag is not reset by shutDown, so starting
    // again does not repeat the error.
    if (device.usesDevice() && !device.hasDevice() && !noDeviceSaid) {
        noDeviceSaid = true;
        LogManager::getInstance().writeError(
            "no sound device could be opened; playing without sound");
    }
    LogManager::getInstance().writeLog(0, "Resource Manager successfully started");
    return 0;
}

// Names any unread sprite files still waiting, then deletes the sprites. Pointers that getSprite
// handed out dangle from here on, while loaded sounds and musics stay in their slots.
void ResourceManager::shutDown() {
    started = false;
    sayUnreadSprites();
    for (int i = 0; i < spriteCount; ++i) {
        delete sprites[i];
        sprites[i] = nullptr;
    }
    // The deleted sprites can no longer be found.
    spriteCount = 0;
}

int ResourceManager::loadSprite(std::string fileName, std::string label) {
    LogManager& log = LogManager::getInstance();
    // Cleared first, so that a load refused because the sprites are full does not show the
    // previous file's count.
    linesRead = 0;
    if (spriteCount >= maxSprites) {
        log.writeLog(5, "Error: Cannot add more sprites, attemting sprite label: %s\n",
                     label.c_str());
        return -1;
    }
    // The log names the file as the game did, wherever it was found.
    SpriteFileResult result = SpriteFileParser().readFile(Platform::findData(fileName), label);
    linesRead = result.linesRead;
    // Reported before the sprite is checked: a file can give messages and still yield a sprite, as
    // one with an unknown colour name does.
    report(fileName, result);
    if (!result.sprite)
        return -1;
    // Ownership passes from the parser's unique_ptr to the raw pointer in the array, which
    // shutDown deletes.
    sprites[spriteCount++] = result.sprite.release();
    return 0;
}

Sprite* ResourceManager::getSprite(std::string label) const {
    // Done at lookup rather than at load, so that files which failed one after another are named
    // together in one notice.
    sayUnreadSprites();
    for (int i = 0; i < spriteCount; ++i) {
        if (sprites[i]->labelRef() == label)
            return sprites[i];
    }
    return nullptr;
}

// Opens the audio at the first call, whether that comes from startUp, hasSoundDevice or a load,
// and hands out the same device afterwards.
detail::AudioDevice& ResourceManager::audio() {
    if (!audioDevice)
        audioDevice = DisplayManager::getInstance().openAudio();
    return *audioDevice;
}

bool ResourceManager::hasSoundDevice() {
    return audio().hasDevice();
}

int ResourceManager::loadSound(std::string fileName, std::string label) {
    LogManager& log = LogManager::getInstance();
    if (soundCount >= maxSounds) {
        log.writeLog(3, "Attempted to add additional sound but resource manager was full\n");
        return -1;
    }
    if (sounds[soundCount].load(Platform::findData(fileName), audio()) == -1) {
        log.writeLog(3, "Failed to find sound with file name %s\n", fileName.c_str());
        return -1;
    }
    // The count rises only here, so a failed load leaves its slot to be filled by the next one.
    sounds[soundCount++].setLabel(std::move(label));
    return 0;
}

int ResourceManager::loadMusic(std::string fileName, std::string label) {
    LogManager& log = LogManager::getInstance();
    if (label.empty()) {
        log.writeLog(3, "Error: Attempted to add music with empty label\n");
        return -1;
    }
    if (musicCount >= maxMusics) {
        log.writeLog(3, "Attempted to add additional music but resource manager was full\n");
        return -1;
    }
    // Loads into the slot just past the counted ones. Until the count is raised below, findMusic
    // and the two loops over all musics do not reach it, so they meet no music whose load failed.
    if (musics[musicCount].load(Platform::findData(fileName), audio()) == -1) {
        log.writeLog(3, "Failed to find music with file name %s\n", fileName.c_str());
        return -1;
    }
    musics[musicCount++].setLabel(std::move(label));
    return 0;
}

detail::AudioSource* ResourceManager::findSound(const std::string& label) const {
    for (int i = 0; i < soundCount; ++i) {
        if (sounds[i].labelRef() == label)
            return sounds[i].getSource();
    }
    return nullptr;
}

detail::AudioSource* ResourceManager::findMusic(const std::string& label) const {
    for (int i = 0; i < musicCount; ++i) {
        if (musics[i].labelRef() == label)
            return musics[i].getSource();
    }
    return nullptr;
}

detail::AudioSource* ResourceManager::soundOrSay(const std::string& label) {
    detail::AudioSource* sound = findSound(label);
    // The insert succeeds only for a label not yet in the set, so a game that plays a misspelt
    // label 60 times a second gets one log line, not 60.
    if (!sound && unknownSoundsSaid.insert(label).second)
        LogManager::getInstance().writeLog(3, "No sound has the label %s\n", label.c_str());
    return sound;
}

detail::AudioSource* ResourceManager::musicOrSay(const std::string& label) {
    detail::AudioSource* music = findMusic(label);
    // Musics have a set of their own: a label unknown both as a sound and as a music is logged
    // once for each.
    if (!music && unknownMusicsSaid.insert(label).second)
        LogManager::getInstance().writeLog(3, "No music has the label %s\n", label.c_str());
    return music;
}

namespace {

// What every by-label call does: -1 for an unknown label, otherwise the action and 0.
template <typename Action> int withSource(detail::AudioSource* source, Action action) {
    if (!source)
        return -1;
    action(*source);
    return 0;
}

// Brings a volume into 0 to 100: -5 becomes 0, 150 becomes 100 and 40 stays 40.
float clampedVolume(float volume) {
    return volume < 0 ? 0 : volume > 100 ? 100 : volume;
}

} // namespace

int ResourceManager::playSound(std::string label) {
    // From its start, as a sound effect is heard each time it happens.
    return withSource(soundOrSay(label), [](detail::AudioSource& sound) {
        sound.stop();
        sound.play();
    });
}

int ResourceManager::stopSound(std::string label) {
    return withSource(soundOrSay(label), [](detail::AudioSource& sound) { sound.stop(); });
}

int ResourceManager::pauseSound(std::string label) {
    return withSource(soundOrSay(label), [](detail::AudioSource& sound) { sound.pause(); });
}

int ResourceManager::resumeSound(std::string label) {
    return withSource(soundOrSay(label), [](detail::AudioSource& sound) {
        // Only a paused sound plays on; one that was stopped or is already playing is left alone,
        // and the call still returns 0.
        if (sound.status() == detail::PlayStatus::Paused)
            sound.play();
    });
}

int ResourceManager::setSoundLoop(std::string label, bool loop) {
    return withSource(soundOrSay(label), [&](detail::AudioSource& sound) { sound.setLoop(loop); });
}

int ResourceManager::setSoundVolume(std::string label, float volume) {
    return withSource(soundOrSay(label),
                      [&](detail::AudioSource& sound) { sound.setVolume(clampedVolume(volume)); });
}

int ResourceManager::playMusic(std::string label) {
    return withSource(musicOrSay(label), [](detail::AudioSource& music) {
        // Stopped first so that it begins again from its start, even when it is paused or already
        // playing.
        music.stop();
        music.play();
    });
}

int ResourceManager::stopMusic(std::string label) {
    return withSource(musicOrSay(label), [](detail::AudioSource& music) { music.stop(); });
}

int ResourceManager::pauseMusic(std::string label) {
    return withSource(musicOrSay(label), [](detail::AudioSource& music) { music.pause(); });
}

int ResourceManager::resumeMusic(std::string label) {
    return withSource(musicOrSay(label), [](detail::AudioSource& music) {
        if (music.status() == detail::PlayStatus::Paused)
            music.play();
    });
}

int ResourceManager::setMusicLoop(std::string label, bool loop) {
    return withSource(musicOrSay(label), [&](detail::AudioSource& music) { music.setLoop(loop); });
}

int ResourceManager::setMusicVolume(std::string label, float volume) {
    return withSource(musicOrSay(label),
                      [&](detail::AudioSource& music) { music.setVolume(clampedVolume(volume)); });
}

// Searches with findMusic instead of musicOrSay, so asking about an unknown label gives false and
// logs nothing.
bool ResourceManager::isMusicPlaying(std::string label) const {
    const detail::AudioSource* music = findMusic(label);
    return music && music->status() == detail::PlayStatus::Playing;
}

void ResourceManager::pauseMusic() {
    for (int i = 0; i < musicCount; ++i) {
        detail::AudioSource& music = *musics[i].getSource();
        // Remembers which musics this call pauses. One the game had paused or stopped by label is
        // marked false, so resumeMusic() will not start it.
        pausedByUs[i] = music.status() == detail::PlayStatus::Playing;
        if (pausedByUs[i])
            music.pause();
    }
}

void ResourceManager::resumeMusic() {
    for (int i = 0; i < musicCount; ++i) {
        if (!pausedByUs[i])
            continue;
        // Cleared as it is used, so a second resumeMusic() without a pause between does nothing.
        pausedByUs[i] = false;
        // A paused stream plays on from where it stood.
        detail::AudioSource& music = *musics[i].getSource();
        // The game may have stopped or restarted this music by label since the pause; then it is
        // no longer paused and is left as it is.
        if (music.status() == detail::PlayStatus::Paused)
            music.play();
    }
}

Color ResourceManager::colorFromName(std::string name) {
    return SpriteFileParser::colorFromName(std::move(name));
}

void ResourceManager::report(const std::string& fileName, const SpriteFileResult& result) {
    LogManager& log = LogManager::getInstance();
    // The message goes in as an argument to "%s", because it can hold file names and labels whose
    // percent signs would otherwise be read as format directives.
    for (const SpriteDiagnostic& diagnostic : result.messages)
        log.writeLog(5, "%s", diagnostic.message.c_str());
    // Set only when the file itself could not be read. A file that was read but has a broken
    // header gives messages alone and is not named on standard error.
    if (!result.unreadable.empty())
        unreadSprites.emplace_back(fileName, result.unreadable);
}

void ResourceManager::sayUnreadSprites() const {
    if (unreadSprites.empty())
        return;
    // Enough to see what is wrong; the log names every one.
    constexpr std::size_t mostNamed = 10;
    const std::size_t count = unreadSprites.size();
    // Each file is in the log already, so this is said on standard error alone.
    const char* const program = Platform::programName();
    if (count == 1) {
        std::fprintf(stderr,
                     "%s: a sprite file could not be read, so nothing that shows it is drawn: %s "
                     "(%s)\n",
                     program, unreadSprites[0].first.c_str(), unreadSprites[0].second.c_str());
    } else {
        std::fprintf(stderr,
                     "%s: %zu sprite files could not be read, so nothing that shows them is "
                     "drawn:\n",
                     program, count);
        // With 12 unread files, this names the first 10 and the line after the loop says "and 2
        // more".
        for (std::size_t i = 0; i < count && i < mostNamed; ++i)
            std::fprintf(stderr, "  %s (%s)\n", unreadSprites[i].first.c_str(),
                         unreadSprites[i].second.c_str());
        if (count > mostNamed)
            std::fprintf(stderr, "  and %zu more, each named in %s\n", count - mostNamed,
                         LogManager::getInstance().getFileName());
    }
    std::fflush(stderr);
    // Emptied so that each failure is said once; getSprite calls this at every lookup.
    unreadSprites.clear();
}

} // namespace tb
