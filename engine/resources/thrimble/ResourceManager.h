// Keeps every sprite, sound and music of the game under a label, and reads sprite files.
// The single instance owns the sprites (deleted at shutDown) and the sound and music records.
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
    sf::Sound* getSound(std::string label);

    // Opens a music file for streaming under a non-empty label; -1 on failure.
    int loadMusic(std::string fileName, std::string label);
    sf::Music* getMusic(std::string label);

    // Plays the sound under the label from its start, once; -1 (said once a label in the log)
    // when no sound has it. Without a sound device it plays nothing and returns 0.
    int playSound(std::string label);

    // Pauses every music that is playing, and later plays on from where each stood the ones
    // that this paused; the game manager does both with a paused game.
    void pauseMusic();
    void resumeMusic();

    // Whether a sound device opened. Without one, sounds and music are kept under their labels
    // but play nothing, the audio library's reports of each failed call are dropped, and no
    // music stream is opened, since a stream without its device spins a core.
    bool hasSoundDevice() const { return soundDevice; }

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
    // Looked for before the sound records are made: making them opens the device.
    bool soundDevice = false;
    bool noDeviceSaid = false;
    std::unique_ptr<SoundResource[]> sounds;
    int soundCount = 0;
    std::unique_ptr<MusicResource[]> musics;
    int musicCount = 0;
    std::unique_ptr<bool[]> pausedByUs;
    std::set<std::string> unknownSoundsSaid;
    int linesRead = 0;
    // Sprite files that could not be read, with why, not yet said on standard error: said at
    // the first lookup after the loads (when the game begins to use its sprites) or at shutDown.
    mutable std::vector<std::pair<std::string, std::string>> unreadSprites;
};

} // namespace tb
