#include <thrimble/ResourceManager.h>

#include <thrimble/LogManager.h>
#include <thrimble/Mp3SoundFileReader.h>
#include <thrimble/Platform.h>
#include <thrimble/Sprite.h>
#include <thrimble/SpriteFileParser.h>

#include <SFML/System/Err.hpp>

#include <cstdio>

namespace tb {

ResourceManager::ResourceManager() : soundDevice(Platform::soundDeviceOpens()) {
    setType("ResourceManager");
    Mp3SoundFileReader::registerWithSfml();
    const auto makeRecords = [this] {
        sounds = std::make_unique<SoundResource[]>(maxSounds);
        musics = std::make_unique<MusicResource[]>(maxMusics);
        pausedByUs = std::make_unique<bool[]>(maxMusics);
    };
    if (soundDevice) {
        makeRecords();
        return;
    }
    // The audio library would report every call that finds no device, on every sound played.
    sf::err().rdbuf(nullptr);
    Platform::withQuietStandardError(makeRecords);
}

ResourceManager::~ResourceManager() = default;

ResourceManager& ResourceManager::getInstance() {
    static ResourceManager instance;
    return instance;
}

int ResourceManager::startUp() {
    started = true;
    // Said at the first start, when the log is open, however early the records were made.
    if (!soundDevice && !noDeviceSaid) {
        noDeviceSaid = true;
        LogManager::getInstance().writeError(
            "no sound device could be opened; playing without sound");
    }
    LogManager::getInstance().writeLog(0, "Resource Manager successfully started");
    return 0;
}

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
    linesRead = 0;
    if (spriteCount >= maxSprites) {
        log.writeLog(5, "Error: Cannot add more sprites, attemting sprite label: %s\n",
                     label.c_str());
        return -1;
    }
    SpriteFileResult result = SpriteFileParser().readFile(fileName, label);
    linesRead = result.linesRead;
    report(fileName, result);
    if (!result.sprite)
        return -1;
    sprites[spriteCount++] = result.sprite.release();
    return 0;
}

Sprite* ResourceManager::getSprite(std::string label) const {
    sayUnreadSprites();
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
    // Without a device a stream would only spin; its label stays, and it plays nothing.
    if (soundDevice && musics[musicCount].load(fileName) == -1) {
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

int ResourceManager::playSound(std::string label) {
    sf::Sound* sound = getSound(label);
    if (!sound) {
        if (unknownSoundsSaid.insert(label).second)
            LogManager::getInstance().writeLog(3, "No sound has the label %s\n", label.c_str());
        return -1;
    }
    if (!soundDevice)
        return 0;
    sound->setLoop(false);
    sound->play();
    return 0;
}

void ResourceManager::pauseMusic() {
    for (int i = 0; i < musicCount; ++i) {
        sf::Music& music = *musics[i].getMusic();
        pausedByUs[i] = music.getStatus() == sf::SoundSource::Playing;
        if (pausedByUs[i])
            music.pause();
    }
}

void ResourceManager::resumeMusic() {
    for (int i = 0; i < musicCount; ++i) {
        if (!pausedByUs[i])
            continue;
        pausedByUs[i] = false;
        // A paused stream plays on from where it stood.
        if (musics[i].getMusic()->getStatus() == sf::SoundSource::Paused)
            musics[i].getMusic()->play();
    }
}

Color ResourceManager::colorFromName(std::string name) {
    return SpriteFileParser::colorFromName(std::move(name));
}

void ResourceManager::report(const std::string& fileName, const SpriteFileResult& result) {
    LogManager& log = LogManager::getInstance();
    for (const SpriteDiagnostic& diagnostic : result.messages)
        log.writeLog(5, "%s", diagnostic.message.c_str());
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
        for (std::size_t i = 0; i < count && i < mostNamed; ++i)
            std::fprintf(stderr, "  %s (%s)\n", unreadSprites[i].first.c_str(),
                         unreadSprites[i].second.c_str());
        if (count > mostNamed)
            std::fprintf(stderr, "  and %zu more, each named in %s\n", count - mostNamed,
                         LogManager::getInstance().getFileName());
    }
    std::fflush(stderr);
    unreadSprites.clear();
}

} // namespace tb
