// Keeps every sprite, sound and music of the game under a label, and reads sprite files.
// The single instance owns the sprites (deleted at shutDown) and the sound and music records.
#pragma once

#include <thrimble/Frame.h>
#include <thrimble/Manager.h>
#include <thrimble/MusicResource.h>
#include <thrimble/SoundResource.h>
#include <thrimble/Sprite.h>
#include <thrimble/SpriteFileParser.h>

#include <string>
#include <utility>
#include <vector>

namespace tb {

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
    SoundResource sounds[maxSounds];
    int soundCount = 0;
    MusicResource musics[maxMusics];
    int musicCount = 0;
    int linesRead = 0;
    // Sprite files that could not be read, with why, not yet said on standard error: said at
    // the first lookup after the loads (when the game begins to use its sprites) or at shutDown.
    mutable std::vector<std::pair<std::string, std::string>> unreadSprites;
};

} // namespace tb
