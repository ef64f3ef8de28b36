#include <thrimble/ResourceManager.h>

#include <thrimble/Frame.h>
#include <thrimble/LogManager.h>
#include <thrimble/Mp3SoundFileReader.h>
#include <thrimble/Sprite.h>

#include <cctype>
#include <cstdlib>
#include <limits>

namespace tb {

ResourceManager::ResourceManager() {
    setType("ResourceManager");
    Mp3SoundFileReader::registerWithSfml();
}

ResourceManager::~ResourceManager() = default;

ResourceManager& ResourceManager::getInstance() {
    static ResourceManager instance;
    return instance;
}

int ResourceManager::startUp() {
    started = true;
    LogManager::getInstance().writeLog(0, "Resource Manager successfully started");
    return 0;
}

void ResourceManager::shutDown() {
    started = false;
    for (int i = 0; i < spriteCount; ++i) {
        delete sprites[i];
        sprites[i] = nullptr;
    }
    // The deleted sprites can no longer be found.
    spriteCount = 0;
}

int ResourceManager::loadSprite(std::string fileName, std::string label) {
    LogManager& log = LogManager::getInstance();
    linesRead = 0;
    if (spriteCount >= maxSprites) {
        log.writeLog(5, "Error: Cannot add more sprites, attemting sprite label: %s\n",
                     label.c_str());
        return -1;
    }
    std::ifstream file(fileName);
    if (!file.is_open()) {
        log.writeLog(5, "RESOURCE MANAGER ERROR: COULD NOT FIND FILE %s\n", fileName.c_str());
        return -1;
    }
    Sprite* sprite = readSprite(file, std::move(label));
    if (!sprite)
        return -1;
    sprites[spriteCount++] = sprite;
    return 0;
}

Sprite* ResourceManager::getSprite(std::string label) const {
    for (int i = 0; i < spriteCount; ++i) {
        if (sprites[i]->labelRef() == label)
            return sprites[i];
    }
    return nullptr;
}

int ResourceManager::loadSound(std::string fileName, std::string label) {
    LogManager& log = LogManager::getInstance();
    if (soundCount >= maxSounds) {
        log.writeLog(3, "Attempted to add additional sound but resource manager was full\n");
        return -1;
    }
    if (sounds[soundCount].load(fileName) == -1) {
        log.writeLog(3, "Failed to find sound with file name %s\n", fileName.c_str());
        return -1;
    }
    sounds[soundCount++].setLabel(std::move(label));
    return 0;
}

sf::Sound* ResourceManager::getSound(std::string label) {
    for (int i = 0; i < soundCount; ++i) {
        if (sounds[i].labelRef() == label)
            return sounds[i].getSound();
    }
    return nullptr;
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
    if (musics[musicCount].load(fileName) == -1) {
        log.writeLog(3, "Failed to find music with file name %s\n", fileName.c_str());
        return -1;
    }
    musics[musicCount++].setLabel(std::move(label));
    return 0;
}

sf::Music* ResourceManager::getMusic(std::string label) {
    for (int i = 0; i < musicCount; ++i) {
        if (musics[i].labelRef() == label)
            return musics[i].getMusic();
    }
    return nullptr;
}

std::string ResourceManager::readSpriteLine(std::ifstream& file) {
    std::string line;
    std::getline(file, line);
    // getline fails only when it took nothing, so this counts a cut-short last line too.
    if (!file.fail()) {
        ++linesRead;
        bytesRead += static_cast<long long>(line.size()) + (file.eof() ? 0 : 1);
    }
    // A line that the end of the file cut short is lost, as is a failed read.
    if (!file.good()) {
        LogManager::getInstance().writeLog(5, "Error getting line\n");
        return "";
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

std::list<std::string> ResourceManager::readSection(std::ifstream& file, std::string name) {
    LogManager& log = LogManager::getInstance();
    const std::string opening = "<" + name + ">";
    const std::string closing = "</" + name + ">";
    if (readSpriteLine(file) != opening) {
        log.writeLog(5, "Error reading data beginning with delimiter %s\n", name.c_str());
        return {};
    }
    std::list<std::string> lines;
    for (std::string line = readSpriteLine(file); line != closing; line = readSpriteLine(file)) {
        if (line.empty()) {
            log.writeLog(5, "Error reading data ending with delimiter %s\n", name.c_str());
            return {};
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

int ResourceManager::findIntKey(std::list<std::string>& lines, std::string key) {
    for (auto line = lines.begin(); line != lines.end(); ++line) {
        if (line->compare(0, key.size(), key) != 0)
            continue;
        // The character after the key is a separator, whatever it is.
        const std::size_t valueStart = key.size() + 1;
        const std::string valueText = line->size() > valueStart ? line->substr(valueStart) : "";
        const int value = std::atoi(valueText.c_str());
        lines.erase(line);
        return value;
    }
    return -1;
}

std::string ResourceManager::findColorKey(std::list<std::string>& lines) {
    const std::string key = "color ";
    for (auto line = lines.begin(); line != lines.end(); ++line) {
        if (line->compare(0, key.size(), key) != 0)
            continue;
        std::string name = line->substr(key.size());
        lines.erase(line);
        return name;
    }
    LogManager::getInstance().writeLog(5, "Unable to find token %s\n", key.c_str());
    return "";
}

Frame ResourceManager::nextFrame(std::list<std::string>& lines, int width, int height) {
    LogManager& log = LogManager::getInstance();
    const auto front = [&lines]() { return lines.empty() ? std::string() : lines.front(); };
    const auto dropFront = [&lines]() {
        if (!lines.empty())
            lines.pop_front();
    };
    std::string characters;
    for (int row = 0; row < height; ++row) {
        // With no lines left every further row of width 0 would match the same nothing, so the
        // outcome is already known; stopping keeps a huge height from looping for ever.
        if (lines.empty() && width == 0)
            break;
        const std::string line = front();
        if (static_cast<int>(line.size()) != width) {
            log.writeLog(5, "Error matching frame, expected: %d, recevied: %d\n", width,
                         static_cast<int>(line.size()));
            return Frame();
        }
        dropFront();
        characters += line;
    }
    if (front() != endToken) {
        log.writeLog(5,
                     "Error parsing frame with width %d and height %d (Could not find end "
                     "token)\n",
                     width, height);
        return Frame();
    }
    dropFront();
    return Frame(width, height, std::move(characters));
}

Color ResourceManager::colorFromName(std::string name) {
    for (char& letter : name)
        letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    static const char* const names[] = {"black", "red",     "green", "yellow",
                                        "blue",  "magenta", "cyan",  "white"};
    for (int code = 0; code < 8; ++code) {
        if (name == names[code])
            return static_cast<Color>(code);
    }
    return Color::Undefined;
}

namespace {

constexpr long long unknownSize = -1;
// Before a pipe has been read, no count that is not negative can be ruled out.
constexpr long long anyFrameCount = std::numeric_limits<long long>::max();

// Bytes in the whole file, or unknownSize when the stream cannot tell (a pipe); the read position
// is kept.
long long fileSize(std::ifstream& file) {
    const std::streampos start = file.tellg();
    if (start < 0) {
        file.clear();
        return unknownSize;
    }
    file.seekg(0, std::ios::end);
    const std::streampos end = file.tellg();
    file.clear();
    file.seekg(start);
    return end < 0 ? unknownSize : static_cast<long long>(end);
}

// Every frame needs at least its "end" line and line feed, so a file can hold no more than this.
long long mostFramesIn(long long bytes) {
    return bytes / 4;
}

} // namespace

Sprite* ResourceManager::readSprite(std::ifstream& file, std::string label) {
    LogManager& log = LogManager::getInstance();
    linesRead = 0;
    bytesRead = 0;
    const long long bytes = fileSize(file);
    const bool sizeKnown = bytes != unknownSize;
    std::list<std::string> header = readSection(file, headerToken);
    const int frames = findIntKey(header, "frames");
    const int width = findIntKey(header, "width");
    const int height = findIntKey(header, "height");
    const int slowdown = findIntKey(header, "slowdown");
    int transparency = findIntKey(header, "transparency");
    std::string colorName = findColorKey(header);
    const long long mostFrames = sizeKnown ? mostFramesIn(bytes) : anyFrameCount;
    if (!headerIsComplete(frames, width, height, slowdown, label, mostFrames)) {
        file.close();
        return nullptr;
    }
    if (colorName.empty()) {
        log.writeLog(5,
                     "Error: Failed to parse color of sprite with label %s, set to default "
                     "color white\n",
                     label.c_str());
        colorName = "white";
    }
    if (transparency == -1)
        transparency = 0;
    std::list<std::string> body = readSection(file, bodyToken);
    // A pipe's length is known only once it has been read: its frames can lie only in what the
    // header and the body took from it, so the count is bounded by that before it is allocated.
    if (!sizeKnown && !frameCountFits(frames, mostFramesIn(bytesRead), label)) {
        file.close();
        return nullptr;
    }
    Sprite* sprite = new Sprite(frames);
    sprite->setWidth(width);
    sprite->setHeight(height);
    sprite->setTransparency(static_cast<char>(transparency & 0xff));
    sprite->setSlowdown(slowdown);
    sprite->setColor(colorFromName(colorName));
    sprite->setLabel(label);
    for (int i = 0; i < frames; ++i)
        sprite->addFrame(nextFrame(body, width, height));
    file.close();
    return sprite;
}

bool ResourceManager::headerIsComplete(int frames, int width, int height, int slowdown,
                                       const std::string& label, long long mostFrames) {
    LogManager& log = LogManager::getInstance();
    if (frames == -1) {
        log.writeLog(5, "Error: Filed to parse frame count of sprite with label %s\n",
                     label.c_str());
        return false;
    }
    if (!frameCountFits(frames, mostFrames, label))
        return false;
    if (slowdown == -1) {
        log.writeLog(5, "Error: Filed to parse slowdown of sprite with label %s\n", label.c_str());
        return false;
    }
    if (width == -1) {
        log.writeLog(5, "Error: Failed to parse width of sprite with label %s\n", label.c_str());
        return false;
    }
    if (height == -1) {
        log.writeLog(5, "Error: Failed to parse height of sprite with label %s\n", label.c_str());
        return false;
    }
    return true;
}

bool ResourceManager::frameCountFits(int frames, long long mostFrames, const std::string& label) {
    // The count becomes the sprite's capacity, so a negative one or one that the file could not
    // hold is refused before anything is allocated from it.
    if (frames >= 0 && frames <= mostFrames)
        return true;
    LogManager::getInstance().writeLog(
        5, "Error: Frame count %d of sprite with label %s is out of range\n", frames,
        label.c_str());
    return false;
}

} // namespace tb
