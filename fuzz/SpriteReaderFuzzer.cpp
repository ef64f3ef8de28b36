// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// Feeds arbitrary bytes to the sprite reader as a real file through loadSprite, with the log open,
// then steps an animation over the sprite and deletes it; the checker's explaining reading of the
// same bytes must agree with it. Sanitizers turn any slip into a crash.
#include <thrimble/Animation.h>
#include <thrimble/LogManager.h>
#include <thrimble/ResourceManager.h>
#include <thrimble/Sprite.h>
#include <thrimble/SpriteFileParser.h>
#include <thrimble/Vector.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

// The log and the input file live in a directory of their own, since the engine writes its log
// into the working directory and libFuzzer keeps its corpus paths relative to ours.
struct Scratch {
    std::string directory;
    std::string input;
    std::string home;
};

Scratch& scratch() {
    static Scratch place = [] {
        Scratch made;
        // A file system in memory, where there is one, spares every run a disk write.
        const bool inMemory = access("/dev/shm", W_OK) == 0;
        std::string pattern =
            std::string(inMemory ? "/dev/shm" : "/tmp") + "/thrimble-sprite-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data()))
            std::abort();
        made.directory = pattern;
        made.input = made.directory + "/input.txt";
        char here[4096];
        if (!getcwd(here, sizeof here))
            std::abort();
        made.home = here;
        return made;
    }();
    return place;
}

void removeScratch() {
    std::remove((scratch().directory + "/Debugthrimble.log").c_str());
    std::remove(scratch().input.c_str());
    rmdir(scratch().directory.c_str());
}

// Opens the log afresh (which empties it) in the scratch directory.
void restartLog() {
    tb::LogManager& log = tb::LogManager::getInstance();
    log.shutDown();
    if (chdir(scratch().directory.c_str()) != 0)
        std::abort();
    log.startUp();
    // Every message is still formatted and written; flushing each one would only slow the runs.
    log.setFlush(false);
    if (chdir(scratch().home.c_str()) != 0)
        std::abort();
}

void writeInput(const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(scratch().input.c_str(), "wb");
    if (!file)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);
}

// What every sprite the reader makes must hold, whatever the bytes were.
void checkSprite(const tb::Sprite& sprite, std::size_t fileSize) {
    if (sprite.getFrameCount() < 0 || sprite.getFrameCount() > sprite.getCapacity())
        std::abort();
    // Every frame needs at least an "end" line, so no file holds more than a quarter of its
    // bytes in frames; the capacity is allocated up front and must respect that.
    if (static_cast<std::size_t>(sprite.getCapacity()) > fileSize / 4)
        std::abort();
    for (int i = 0; i < sprite.getFrameCount(); ++i) {
        const tb::Frame& frame = sprite.getFrame(i);
        if (frame.isEmpty())
            continue;
        const long long cells = static_cast<long long>(frame.getWidth()) * frame.getHeight();
        if (frame.getWidth() != sprite.getWidth() || frame.getHeight() != sprite.getHeight() ||
            cells != static_cast<long long>(frame.getCharacters().size()))
            std::abort();
    }
}

tb::SpriteFileResult parsed(const std::string& bytes, tb::SpriteFileParser::Detail detail) {
    std::istringstream in(bytes);
    return tb::SpriteFileParser(detail).read(in, "fuzz", static_cast<long long>(bytes.size()),
                                             "input.txt");
}

// The checker's reading, with its explanations, must make of the bytes what the engine's does.
void checkExplainedReading(const std::string& bytes) {
    using Detail = tb::SpriteFileParser::Detail;
    const tb::SpriteFileResult plain = parsed(bytes, Detail::Messages);
    const tb::SpriteFileResult explained = parsed(bytes, Detail::Explained);
    if (plain.messages.size() != explained.messages.size() ||
        plain.linesRead != explained.linesRead || !plain.sprite != !explained.sprite)
        std::abort();
    for (std::size_t i = 0; i < plain.messages.size(); ++i)
        if (plain.messages[i].message != explained.messages[i].message ||
            plain.messages[i].line != explained.messages[i].line)
            std::abort();
    if (!plain.sprite)
        return;
    const tb::Sprite& a = *plain.sprite;
    const tb::Sprite& b = *explained.sprite;
    if (a.getFrameCount() != b.getFrameCount() || a.getColor() != b.getColor() ||
        a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight() ||
        static_cast<int>(explained.emptyFrameReasons.size()) != b.getFrameCount())
        std::abort();
    for (int i = 0; i < a.getFrameCount(); ++i)
        if (a.getFrame(i).getCharacters() != b.getFrame(i).getCharacters())
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The resource manager builds its sound records on OpenAL; no sound is played here.
    setenv("ALSOFT_DRIVERS", "null", 1);
    // Made before the handler is registered, so that it is destroyed only after the handler ran.
    restartLog();
    std::atexit(removeScratch);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Keeps the log from growing without end over millions of runs.
    static unsigned runs = 0;
    if (++runs % 4096 == 0)
        restartLog();

    writeInput(data, size);
    checkExplainedReading(std::string(reinterpret_cast<const char*>(data), size));
    tb::ResourceManager& resources = tb::ResourceManager::getInstance();
    if (resources.loadSprite(scratch().input, "fuzz") == 0) {
        tb::Sprite* sprite = resources.getSprite("fuzz");
        if (!sprite)
            std::abort();
        checkSprite(*sprite, size);
        // Without a window the frames are walked but nothing reaches the screen.
        tb::Animation animation;
        animation.setSprite(sprite);
        for (int draw = 0; draw < 3; ++draw)
            animation.draw(tb::Vector(60, 18));
    }
    resources.shutDown();
    return 0;
}
