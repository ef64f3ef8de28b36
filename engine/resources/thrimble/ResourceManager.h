// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// Keeps every sprite, sound and music of the game under a label, reads sprite files, and plays
// sounds and music by label. The single instance owns the sprites (deleted at shutDown), the
// sound and music records and the sound device they play through.
#pragma once

#include <thrimble/Color.h>
#include <thrimble/Manager.h>
#include <thrimble/MusicResource.h>
#include <thrimble/SoundResource.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tb {

class Sprite;
struct SpriteFileResult;

namespace detail {
class AudioDevice;
class AudioSource;
} // namespace detail

constexpr int maxSprites = 500;
constexpr int maxSounds = 50;
constexpr int maxMusics = 50;

class ResourceManager : public Manager {
public:
    static ResourceManager& getInstance();
    ~ResourceManager() override;

    int startUp() override;
    // Deletes every sprite; sounds and music stay until the program exits.
    void shutDown() override;

    // Reads a sprite file and registers the sprite under the label; -1 when none was made.
    int loadSprite(std::string fileName, std::string label);
    Sprite* getSprite(std::string label) const;

    // Decodes a sound file under the label; -1 on failure or a full registry.
    int loadSound(std::string fileName, std::string label);
    // Opens a music file for streaming under a non-empty label; -1 on failure.
    int loadMusic(std::string fileName, std::string label);

    // Sounds by label. Each call returns -1 (said once a label in the log) when no sound has
    // the label; without a sound device they play nothing and return 0. playSound plays from
    // the start, once unless setSoundLoop said otherwise; resumeSound plays on from a pause.
    // A volume goes from 0 (silent) to 100 (as recorded, the default).
    int playSound(std::string label);
    int stopSound(std::string label);
    int pauseSound(std::string label);
    int resumeSound(std::string label);
    int setSoundLoop(std::string label, bool loop);
    int setSoundVolume(std::string label, float volume);

    // Music by label, the same way: playMusic starts it from the start (looping when
    // setMusicLoop said so), resumeMusic plays on from a pause.
    int playMusic(std::string label);
    int stopMusic(std::string label);
    int pauseMusic(std::string label);
    int resumeMusic(std::string label);
    int setMusicLoop(std::string label, bool loop);
    int setMusicVolume(std::string label, float volume);
    // Whether the music under the label is playing now (false without a sound device).
    bool isMusicPlaying(std::string label) const;

    // Pauses every music that is playing, and later plays on from where each stood the ones
    // that this paused; the game manager does both with a paused game.
    void pauseMusic();
    void resumeMusic();

    // Whether a sound device opened. Without one, sounds and music are kept under their labels
    // and their files checked, but play nothing, and the audio library says nothing.
    bool hasSoundDevice();

    // The engine's own: the source of a sound or a music, for the backends' own headers.
    detail::AudioSource* findSound(const std::string& label) const;
    detail::AudioSource* findMusic(const std::string& label) const;

    int getSpriteCount() const { return spriteCount; }
    int getSoundCount() const { return soundCount; }
    int getMusicCount() const { return musicCount; }

    // The engine colour of a colour name in a sprite file; Color::Undefined for any other text.
    Color colorFromName(std::string name);

    // Lines that the last sprite load took from its file, so a checker can say where it stopped.
    int getLinesRead() const { return linesRead; }

private:
    ResourceManager();

    // Logs what a sprite file's reading met; keeps the file for the notice when it was unreadable.
    void report(const std::string& fileName, const SpriteFileResult& result);
    // Says once on standard error which sprite files could not be read since it was last said.
    void sayUnreadSprites() const;

    Sprite* sprites[maxSprites] = {};
    int spriteCount = 0;
    // The sound device, made from the display's chosen backend when first needed.
    detail::AudioDevice& audio();
    // The source under the label, or null with the line said once for that label.
    detail::AudioSource* soundOrSay(const std::string& label);
    detail::AudioSource* musicOrSay(const std::string& label);

    std::unique_ptr<detail::AudioDevice> audioDevice;
    bool noDeviceSaid = false;
    std::unique_ptr<SoundResource[]> sounds;
    int soundCount = 0;
    std::unique_ptr<MusicResource[]> musics;
    int musicCount = 0;
    std::unique_ptr<bool[]> pausedByUs;
    std::set<std::string> unknownSoundsSaid;
    std::set<std::string> unknownMusicsSaid;
    int linesRead = 0;
    // Sprite files that could not be read, with why, not yet said on standard error: said at
    // the first lookup after the loads (when the game begins to use its sprites) or at shutDown.
    mutable std::vector<std::pair<std::string, std::string>> unreadSprites;
};

} // namespace tb
