// Keeps every sprite, sound and music of the game under a label, and reads sprite files.
// The single instance owns the sprites (deleted at shutDown) and the sound and music records.
#pragma once

#include <thrimble/Color.h>
#include <thrimble/Manager.h>
#include <thrimble/MusicResource.h>
#include <thrimble/SoundResource.h>

#include <fstream>
#include <list>
#include <string>

namespace tb {

class Frame;
class Sprite;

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

    // The sprite reader's steps, used by loadSprite and by the sprite checker.
    std::string readSpriteLine(std::ifstream& file);
    std::list<std::string> readSection(std::ifstream& file, std::string name);
    int findIntKey(std::list<std::string>& lines, std::string key);
    std::string findColorKey(std::list<std::string>& lines);
    Frame nextFrame(std::list<std::string>& lines, int width, int height);
    Color colorFromName(std::string name);

    // Reads a whole sprite from an open file and closes it; null when the header fails.
    Sprite* readSprite(std::ifstream& file, std::string label);

    // Lines that the last sprite load took from its file, so a checker can say where it stopped.
    int getLinesRead() const { return linesRead; }

private:
    ResourceManager();

    // Checks the required header values in their fixed order, logging the first one that fails.
    bool headerIsComplete(int frames, int width, int height, int slowdown, const std::string& label,
                          long long mostFrames);
    // Whether a frame count is one that a file of that many frames at most can hold; logs why not.
    bool frameCountFits(int frames, long long mostFrames, const std::string& label);

    const std::string headerToken = "HEADER";
    const std::string bodyToken = "BODY";
    const std::string endToken = "end";

    Sprite* sprites[maxSprites] = {};
    int spriteCount = 0;
    SoundResource sounds[maxSounds];
    int soundCount = 0;
    MusicResource musics[maxMusics];
    int musicCount = 0;
    int linesRead = 0;
    long long bytesRead = 0;
};

} // namespace tb
