// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// Large sprite files, made by the test, loaded through loadSprite while every allocation of this
// program is counted: the reader may hold what the declared frames can use, a small multiple of
// it, and no more, however much the file holds beside them.
#include "TestSupport.h"
#include <thrimble/Frame.h>
#include <thrimble/LogManager.h>
#include <thrimble/ResourceManager.h>
#include <thrimble/Sprite.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <new>
#include <string>
#include <thread>

namespace {

// Every allocation carries its size in front of it, so that the live total is exact.
constexpr std::size_t prefix = alignof(std::max_align_t);
std::atomic<long long> liveBytes{0};
std::atomic<long long> peakBytes{0};

void* counted(std::size_t size) {
    void* block = std::malloc(size + prefix);
    if (!block)
        throw std::bad_alloc();
    *static_cast<std::size_t*>(block) = size;
    const long long now = liveBytes += static_cast<long long>(size);
    long long peak = peakBytes.load();
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
    }
    return static_cast<char*>(block) + prefix;
}

void uncounted(void* pointer) {
    if (!pointer)
        return;
    void* block = static_cast<char*>(pointer) - prefix;
    liveBytes -= static_cast<long long>(*static_cast<std::size_t*>(block));
    std::free(block);
}

} // namespace

void* operator new(std::size_t size) {
    return counted(size);
}
void* operator new[](std::size_t size) {
    return counted(size);
}
void operator delete(void* pointer) noexcept {
    uncounted(pointer);
}
void operator delete[](void* pointer) noexcept {
    uncounted(pointer);
}
void operator delete(void* pointer, std::size_t) noexcept {
    uncounted(pointer);
}
void operator delete[](void* pointer, std::size_t) noexcept {
    uncounted(pointer);
}

namespace {

constexpr long long megabyte = 1024 * 1024;
constexpr long long padding = 50 * megabyte;

// Appends whole copies of `line`, as many as fit in `count` bytes.
void writeRepeated(std::ofstream& file, const std::string& line, long long count) {
    std::string chunk;
    do
        chunk += line;
    while (static_cast<long long>(chunk.size() + line.size()) <= megabyte);
    for (; count >= static_cast<long long>(chunk.size()); count -= chunk.size())
        file.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    for (; count >= static_cast<long long>(line.size()); count -= line.size())
        file << line;
}

std::string header(int frames, int width, int height) {
    return "<HEADER>\nframes " + std::to_string(frames) + "\nwidth " + std::to_string(width) +
           "\nheight " + std::to_string(height) + "\nslowdown 1\ncolor red\n</HEADER>\n";
}

// Frames of width x height made of '#', each with its "end".
std::string frames(int count, int width, int height) {
    std::string frame;
    for (int row = 0; row < height; ++row)
        frame += std::string(static_cast<std::size_t>(width), '#') + "\n";
    frame += "end\n";
    std::string text;
    for (int i = 0; i < count; ++i)
        text += frame;
    return text;
}

std::string rows(int count, int width) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += std::string(static_cast<std::size_t>(width), '#') + "\n";
    return text;
}

struct LargeFile {
    const char* name;
    int frames; // declared, and the frames of width x height that the body holds first
    int width;
    int height;
    // What follows: `before` as it is, then 50 MB of `filler` repeated, then `after`.
    std::string before;
    std::string filler;
    std::string after;
    int drawnFrames; // frames that come out whole
    int frameCount;  // frames the sprite has; -1 when the file gives none
};

void PrintTo(const LargeFile& file, std::ostream* out) {
    *out << file.name;
}

// The longest line a sprite file may have.
const std::string longestRow((1 << 20), 'x');
const std::string longestComment = "#" + std::string((1 << 20) - 1, '-');

const LargeFile largeFiles[] = {
    // One small frame and a long body after it, which the reader passes over.
    {"LongBodyAfterOneFrame", 1, 1, 1, "<BODY>\n" + frames(1, 1, 1), "x\n", "</BODY>\n", 1, 1},
    // Rows as long as a line may be where a row of one character is due: the frame fails on
    // the first, and the rest are passed over.
    {"LongestRows", 1, 1, 1, "<BODY>\n", longestRow + "\n", "end\n</BODY>\n", 0, 1},
    // One row of 50 MB: the reading stops inside it, and the body holds no frame.
    {"OneHugeRow", 1, 1, 1, "<BODY>\n", "x", "\nend\n</BODY>\n", 0, 0},
    // Many frames, which the sprite keeps, and a long body after them.
    {"ManyFramesThenALongBody", 20000, 8, 4, "<BODY>\n" + frames(20000, 8, 4), "padding row\n",
     "</BODY>\n", 20000, 20000},
    // Frames that each take their rows and then find a row where their "end" is due: each fails
    // and leaves a message, after its rows were read.
    {"ManyFailingFramesThenALongBody", 20000, 8, 4, "<BODY>\n" + rows(80001, 8), "padding row\n",
     "</BODY>\n", 0, 20000},
    // A header of 50 MB of comment lines, of which nothing is kept.
    {"LongHeaderComment", 1, 1, 1, "", "# comment\n", "", 1, 1},
    // A header of comment lines as long as a line may be.
    {"LongestHeaderLines", 1, 1, 1, "", longestComment + "\n", "", 1, 1},
    // One header line of 50 MB: the reading stops inside it, and no sprite is made.
    {"OneHugeHeaderLine", 1, 1, 1, "", "#", "\n", 0, -1},
};

class SpriteFileMemoryTest : public ::testing::TestWithParam<LargeFile> {
protected:
    void SetUp() override { log.startUp(); }
    void TearDown() override {
        resources.shutDown();
        log.shutDown();
    }

    // The file's bytes: for the header cases the padding sits inside the header.
    std::string writeFile(const LargeFile& large, const std::string& path) {
        std::ofstream file(path, std::ios::binary);
        const std::string head = header(large.frames, large.width, large.height);
        const bool inHeader = large.before.empty();
        file << (inHeader ? head.substr(0, head.size() - std::string("</HEADER>\n").size())
                          : head + large.before);
        writeRepeated(file, large.filler, padding);
        file << large.after;
        if (inHeader)
            file << "</HEADER>\n<BODY>\n"
                 << frames(large.frames, large.width, large.height) << "</BODY>\n";
        return path;
    }

    tb::LogManager& log = tb::LogManager::getInstance();
    tb::ResourceManager& resources = tb::ResourceManager::getInstance();
};

// What the declared frames need: the sprite's frame slots and their characters.
long long frameNeed(const LargeFile& large) {
    const long long characters = static_cast<long long>(large.width) * large.height;
    return large.frames * (static_cast<long long>(sizeof(tb::Frame)) + characters);
}

TEST_P(SpriteFileMemoryTest, HoldsASmallMultipleOfWhatTheFramesNeed) {
    const LargeFile& large = GetParam();
    const std::string path = writeFile(large, std::string(large.name) + ".txt");
    peakBytes = liveBytes.load();
    const long long before = liveBytes.load();
    const auto start = std::chrono::steady_clock::now();

    const int loaded = resources.loadSprite(path, large.name);

    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long long peak = peakBytes.load() - before;
    const long long need = frameNeed(large);
    // The slack holds the file's buffer, the label, a row being read and the log's lines.
    const long long allowed = 3 * need + 256 * 1024;
    EXPECT_LE(peak, allowed) << "peak " << peak << " bytes for frames that need " << need;
    EXPECT_LT(seconds, 2.0) << "a load of 50 MB took " << seconds << " s";
    std::cout << large.name << ": peak " << peak << " bytes, the frames need " << need << ", "
              << seconds << " s\n";
    std::remove(path.c_str());
    const tb::Sprite* sprite = resources.getSprite(large.name);
    if (large.frameCount < 0) {
        EXPECT_EQ(loaded, -1);
        EXPECT_EQ(sprite, nullptr);
        return;
    }
    ASSERT_EQ(loaded, 0);
    ASSERT_NE(sprite, nullptr);
    ASSERT_EQ(sprite->getFrameCount(), large.frameCount);
    int drawn = 0;
    for (int i = 0; i < sprite->getFrameCount(); ++i)
        drawn += sprite->getFrame(i).isEmpty() ? 0 : 1;
    EXPECT_EQ(drawn, large.drawnFrames);
}

INSTANTIATE_TEST_SUITE_P(Files, SpriteFileMemoryTest, ::testing::ValuesIn(largeFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// A pipe cannot be measured before it is read, so the frame count is bounded only once its
// sections are; the long body must still pass through without being kept.
TEST_F(SpriteFileMemoryTest, APipeOfALongBodyIsPassedOverToo) {
    std::signal(SIGPIPE, SIG_IGN);
    const std::string fifo = "long-body.fifo";
    unlink(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string head = header(1, 1, 1) + "<BODY>\n" + frames(1, 1, 1);
    std::string chunk;
    while (static_cast<long long>(chunk.size()) < megabyte)
        chunk += "x\n";
    std::thread writer([&] {
        const int fd = open(fifo.c_str(), O_WRONLY);
        if (fd < 0)
            return;
        bool open = write(fd, head.data(), head.size()) > 0;
        for (long long sent = 0; open && sent < padding; sent += chunk.size())
            open = write(fd, chunk.data(), chunk.size()) == static_cast<ssize_t>(chunk.size());
        const std::string tail = "</BODY>\n";
        if (open)
            open = write(fd, tail.data(), tail.size()) > 0;
        close(fd);
    });
    peakBytes = liveBytes.load();
    const long long before = liveBytes.load();

    const int result = resources.loadSprite(fifo, "pipe");

    const long long peak = peakBytes.load() - before;
    writer.join();
    unlink(fifo.c_str());
    ASSERT_EQ(result, 0);
    EXPECT_LE(peak, 256 * 1024) << "peak " << peak << " bytes for one frame of one character";
    const tb::Sprite* sprite = resources.getSprite("pipe");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getFrameCount(), 1);
    EXPECT_EQ(sprite->getFrame(0).getCharacters(), "#");
}

} // namespace
