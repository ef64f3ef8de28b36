// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// Reading sprite files: every row is a real file, read through loadSprite, with the exact log
// entries the read must leave and the sprite it must (or must not) register.
#include "TestSupport.h"
#include <thrimble/LogManager.h>
#include <thrimble/Platform.h>
#include <thrimble/ResourceManager.h>
#include <thrimble/Sprite.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::string fixtureDir = THRIMBLE_SOURCE_DIR "/tests/data/sprites/";

// The example sprite's file, from which most generated rows are made by replacing one line.
const std::string example = "<HEADER>\n"
                            "frames 2\n"
                            "width 3\n"
                            "height 2\n"
                            "color red\n"
                            "slowdown 4\n"
                            "transparency 35\n"
                            "</HEADER>\n"
                            "<BODY>\n"
                            "#O#\n"
                            "O#O\n"
                            "end\n"
                            "#X#\n"
                            "X#X\n"
                            "end\n"
                            "</BODY>\n";

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    if (at == std::string::npos)
        throw std::logic_error("the example has no line " + from);
    return text.replace(at, from.size(), to);
}

std::string exampleWith(const std::string& line, const std::string& replacement) {
    return replaced(example, line + "\n", replacement.empty() ? "" : replacement + "\n");
}

int openFileCount() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A FIFO in the working directory, fed the bytes by a thread of its own once a reader opens it.
class FifoFeed {
public:
    FifoFeed(std::string name, std::string bytes) : where(std::move(name)) {
        // A reader that stops before the end must not end the test with SIGPIPE.
        std::signal(SIGPIPE, SIG_IGN);
        unlink(where.c_str());
        if (mkfifo(where.c_str(), 0600) != 0)
            ADD_FAILURE() << "mkfifo " << where << ": " << std::strerror(errno);
        writer = std::thread([this, bytes = std::move(bytes)] {
            const int fd = open(where.c_str(), O_WRONLY);
            if (fd < 0)
                return;
            for (std::size_t done = 0; done < bytes.size();) {
                const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
                if (put <= 0)
                    break;
                done += static_cast<std::size_t>(put);
            }
            close(fd);
        });
    }
    ~FifoFeed() {
        finish();
        unlink(where.c_str());
    }
    FifoFeed(const FifoFeed&) = delete;
    FifoFeed& operator=(const FifoFeed&) = delete;

    const std::string& path() const { return where; }

    // Waits for the writer. A reader end opened and drained here releases a writer that no
    // reader met, or one that is still writing what the reader left.
    void finish() {
        if (!writer.joinable())
            return;
        const int fd = open(where.c_str(), O_RDONLY | O_NONBLOCK);
        if (fd >= 0) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            char sink[4096];
            while (read(fd, sink, sizeof sink) > 0) {
            }
        }
        writer.join();
        if (fd >= 0)
            close(fd);
    }

private:
    std::string where;
    std::thread writer;
};

struct ExpectedSprite {
    int width;
    int height;
    tb::Color color;
    int slowdown;
    char transparency;
    std::vector<std::string> frames; // each frame's characters; "" for an empty frame
};

const ExpectedSprite exampleSprite{3, 2, tb::Color::Red, 4, '#', {"#O#O#O", "#X#X#X"}};

ExpectedSprite exampleSpriteWith(std::vector<std::string> frames) {
    ExpectedSprite sprite = exampleSprite;
    sprite.frames = std::move(frames);
    return sprite;
}

struct SpriteFileCase {
    std::string name;    // also the label
    std::string fixture; // a committed file under tests/data/sprites, or empty
    std::string content; // otherwise the file's bytes, written by the test
    std::vector<std::string> messages;
    std::optional<ExpectedSprite> sprite; // none: loadSprite must refuse the file
    bool sameThroughPipe = false; // read from a FIFO, the bytes give the same log and sprite
};

// Names the row in test output instead of dumping its bytes.
void PrintTo(const SpriteFileCase& row, std::ostream* out) {
    *out << row.name;
}

// A sprite of height-0 frames over an empty body, padded after the body to exactly `bytes`.
std::string paddedSprite(int frames, std::size_t bytes) {
    std::string text = "<HEADER>\nframes " + std::to_string(frames) +
                       "\nwidth 1\nheight 0\nslowdown 0\ncolor red\n</HEADER>\n<BODY>\n</BODY>\n";
    text.resize(bytes, '#');
    return text;
}

const std::string rowOfNothing = "Error matching frame, expected: 3, recevied: 0\n";

// The one message for the declared frames that the body did not hold.
std::string beyondBody(const std::string& label, int declared, int held) {
    return "Error: Sprite with label " + label + " declares " + std::to_string(declared) +
           " frames but its body holds " + std::to_string(held) + "; no more are made\n";
}

constexpr std::size_t longestLine = 1 << 20;

std::string tooLong(int line, const std::string& file) {
    return "Error: Line " + std::to_string(line) + " of sprite file " + file +
           " is longer than 1048576 characters; the file is read no further\n";
}

// A header of the example sprite's keys for `frames` frames, with comment lines of 64 KiB
// enough to make the file `bytes` long, over an empty body.
std::string emptyBodyOfSize(int frames, std::size_t bytes) {
    const std::string head = "<HEADER>\nframes " + std::to_string(frames) +
                             "\nwidth 3\nheight 2\nslowdown 4\ncolor red\n";
    const std::string tail = "</HEADER>\n<BODY>\n</BODY>\n";
    std::string text = head;
    const std::string comment = "#" + std::string(65535, '-') + "\n";
    while (text.size() + comment.size() + tail.size() <= bytes)
        text += comment;
    text += "#" + std::string(bytes - text.size() - tail.size() - 2, '-') + "\n";
    return text + tail;
}

std::vector<SpriteFileCase> cases() {
    const auto badFirstLine = [](const std::string& label) {
        return std::vector<std::string>{"Error reading data beginning with delimiter HEADER\n",
                                        "Error: Filed to parse frame count of sprite with label " +
                                            label + "\n"};
    };
    ExpectedSprite transparent0 = exampleSprite;
    transparent0.transparency = 0;
    ExpectedSprite white = exampleSprite;
    white.color = tb::Color::White;
    ExpectedSprite undefined = exampleSprite;
    undefined.color = tb::Color::Undefined;

    std::vector<SpriteFileCase> rows = {
        {"Example", "example.txt", "", {}, exampleSprite, true},
        {"CarriageReturns", "example-crlf.txt", "", {}, exampleSprite, true},
        {"OtherOrderWithComment",
         "",
         "<HEADER>\n# drawn by hand\ntransparency 35\nslowdown 4\ncolor red\nheight 2\n"
         "width 3\nwidth 9\nframes 2\n</HEADER>\n<BODY>\n#O#\nO#O\nend\n#X#\nX#X\nend\n"
         "</BODY>\nnever read\n",
         {},
         exampleSprite,
         true},
        // Saved as "UTF-8 with BOM": the mark is no part of the first line.
        {"ByteOrderMark", "bom.txt", "", {}, exampleSprite, true},
        {"TrailingBlankOnFirstLine", "trailing-blank.txt", "",
         badFirstLine("TrailingBlankOnFirstLine"), std::nullopt},
        {"EmptyLineInHeader",
         "",
         replaced(example, "width 3\n", "width 3\n\n"),
         {"Error reading data ending with delimiter HEADER\n",
          "Error: Filed to parse frame count of sprite with label EmptyLineInHeader\n"},
         std::nullopt},
        // The first frame fails on the first row without taking it, and so would every later
        // one: the body holds one frame.
        {"KeyFollowedByDigit",
         "",
         exampleWith("width 3", "width3"),
         {"Error matching frame, expected: 0, recevied: 3\n",
          beyondBody("KeyFollowedByDigit", 2, 1)},
         ExpectedSprite{0, 2, tb::Color::Red, 4, '#', {""}}},
        {"TransparencyAbsent", "", exampleWith("transparency 35", ""), {}, transparent0},
        {"TransparencyZero",
         "",
         exampleWith("transparency 35", "transparency 0"),
         {},
         transparent0},
        {"TransparencyMinusOne",
         "",
         exampleWith("transparency 35", "transparency -1"),
         {},
         transparent0},
        {"TransparencyLow8Bits",
         "",
         exampleWith("transparency 35", "transparency 291"),
         {},
         exampleSprite},
        {"ColorInCapitals", "", exampleWith("color red", "color RED"), {}, exampleSprite},
        {"ColorCapitalised", "", exampleWith("color red", "color Red"), {}, exampleSprite},
        // A name that is none is drawn white, and the log says so once, with file and line.
        {"ColorWithTrailingBlank",
         "",
         exampleWith("color red", "color red "),
         {"Error: Unknown color \"red \" at line 5 of sprite file ColorWithTrailingBlank.txt, "
          "drawn white\n"},
         undefined},
        {"ColorUnknown",
         "",
         exampleWith("color red", "color orange"),
         {"Error: Unknown color \"orange\" at line 5 of sprite file ColorUnknown.txt, drawn "
          "white\n"},
         undefined},
        // The colour is optional: left out, it is white, and that is no error.
        {"ColorMissing", "", exampleWith("color red", ""), {}, white},
        {"ColorEmpty",
         "",
         exampleWith("color red", "color "),
         {"Error: Failed to parse color of sprite with label ColorEmpty, set to default color "
          "white\n"},
         white},
        // The end of the file ends the last line as a line feed would.
        {"LastLineWithoutLineFeed", "no-final-lf.txt", "", {}, exampleSprite, true},
        // A body that could not be read holds no frame.
        {"EndsInsideTheBody",
         "",
         replaced(example, "X#X\nend\n</BODY>\n", "X#X"),
         {"Error getting line\n", "Error reading data ending with delimiter BODY\n",
          beyondBody("EndsInsideTheBody", 2, 0)},
         exampleSpriteWith({}),
         true},
        {"BlankLineBeforeBody",
         "blank-between.txt",
         "",
         {"Error reading data beginning with delimiter BODY\n",
          beyondBody("BlankLineBeforeBody", 2, 0)},
         exampleSpriteWith({})},
        {"NoFrames", "", exampleWith("frames 2", "frames 0"), {}, exampleSpriteWith({})},
        {"MoreFramesInBody",
         "",
         exampleWith("frames 2", "frames 1"),
         {},
         exampleSpriteWith({"#O#O#O"})},
        // Frames the body does not hold are not made, and said once.
        {"FewerFramesInBody",
         "",
         exampleWith("frames 2", "frames 3"),
         {beyondBody("FewerFramesInBody", 3, 2)},
         exampleSpriteWith({"#O#O#O", "#X#X#X"}),
         true},
        {"FewerFramesOfHeightZero",
         "",
         "<HEADER>\nframes 2\nwidth 3\nheight 0\nslowdown 4\ncolor red\n</HEADER>\n<BODY>\nend\n"
         "</BODY>\n",
         {beyondBody("FewerFramesOfHeightZero", 2, 1)},
         ExpectedSprite{3, 0, tb::Color::Red, 4, 0, {""}}},
        // A frame that took its rows and then failed was held by the body; the one after it
        // starts at the closing line.
        {"LastFrameCutShort",
         "",
         replaced(exampleWith("frames 2", "frames 3"), "X#X\nend\n", "X#X\nend\n#Y#\n"),
         {rowOfNothing},
         exampleSpriteWith({"#O#O#O", "#X#X#X", ""})},
        {"RowOfWrongLengthStaysInFront",
         "",
         replaced(example, "O#O\n", "O#\n"),
         {"Error matching frame, expected: 3, recevied: 2\n",
          "Error matching frame, expected: 3, recevied: 2\n"},
         exampleSpriteWith({"", ""})},
        {"MissingEndToken",
         "",
         replaced(example, "O#O\nend\n", "O#O\nfin\n"),
         {"Error parsing frame with width 3 and height 2 (Could not find end token)\n",
          "Error parsing frame with width 3 and height 2 (Could not find end token)\n"},
         exampleSpriteWith({"", ""})},
        // Each required key missing, and every key after it too, shows that the checks run in
        // the order frames, slowdown, width, height.
        {"FramesMissing",
         "",
         exampleWith("frames 2", ""),
         {"Error: Filed to parse frame count of sprite with label FramesMissing\n"},
         std::nullopt},
        {"FramesMinusOne",
         "",
         exampleWith("frames 2", "frames -1"),
         {"Error: Filed to parse frame count of sprite with label FramesMinusOne\n"},
         std::nullopt},
        {"SlowdownWidthHeightMissing",
         "",
         replaced(exampleWith("slowdown 4", ""), "width 3\nheight 2\n", ""),
         {"Error: Filed to parse slowdown of sprite with label SlowdownWidthHeightMissing\n"},
         std::nullopt},
        {"WidthHeightMissing",
         "",
         replaced(example, "width 3\nheight 2\n", ""),
         {"Error: Failed to parse width of sprite with label WidthHeightMissing\n"},
         std::nullopt},
        {"HeightMissing",
         "",
         exampleWith("height 2", ""),
         {"Error: Failed to parse height of sprite with label HeightMissing\n"},
         std::nullopt},
        // A frame count is the sprite's capacity; these must be refused, not allocated.
        {"FramesBelowMinusOne",
         "",
         exampleWith("frames 2", "frames -5"),
         {"Error: Frame count -5 of sprite with label FramesBelowMinusOne is out of range\n"},
         std::nullopt,
         true},
        {"FramesMoreThanTheFileHolds",
         "",
         exampleWith("frames 2", "frames 2000000000"),
         {"Error: Frame count 2000000000 of sprite with label FramesMoreThanTheFileHolds is out "
          "of range\n"},
         std::nullopt,
         true},
        // 160 bytes hold at most 40 frames.
        {"FramesOneMoreThanTheFileHolds",
         "",
         paddedSprite(41, 160),
         {"Error: Frame count 41 of sprite with label FramesOneMoreThanTheFileHolds is out of "
          "range\n"},
         std::nullopt},
    };

    // Width 0 and a huge height over an empty body: every missing row would look like a match.
    rows.push_back({"WidthZeroHugeHeight",
                    "",
                    "<HEADER>\nframes 20\nwidth 0\nheight 2000000000\nslowdown 1\n"
                    "color red\n# padding, so that the file could hold 20 frames\n"
                    "</HEADER>\n<BODY>\n</BODY>\n",
                    {beyondBody("WidthZeroHugeHeight", 20, 0)},
                    ExpectedSprite{0, 2000000000, tb::Color::Red, 1, 0, {}}});
    // Width 0 over a body that has lines: the first row already fails.
    rows.push_back(
        {"WidthZeroHugeHeightWithRows",
         "",
         replaced(replaced(example, "width 3", "width 0"), "height 2", "height 2000000000"),
         {"Error matching frame, expected: 0, recevied: 3\n",
          beyondBody("WidthZeroHugeHeightWithRows", 2, 1)},
         ExpectedSprite{0, 2000000000, tb::Color::Red, 4, '#', {""}}});
    rows.push_back({"FramesAsManyAsTheFileHolds",
                    "",
                    paddedSprite(40, 160),
                    {beyondBody("FramesAsManyAsTheFileHolds", 40, 0)},
                    ExpectedSprite{1, 0, tb::Color::Red, 0, 0, {}}});
    // 16 MiB of header over an empty body, declaring nearly a quarter of its bytes in frames:
    // none is made, and one message says so.
    rows.push_back({"FramesFromAnEmptyBodyOf16MiB",
                    "",
                    emptyBodyOfSize(4194288, 16 << 20),
                    {beyondBody("FramesFromAnEmptyBodyOf16MiB", 4194288, 0)},
                    exampleSpriteWith({})});
    rows.back().sprite->transparency = 0;

    // Lines as long as a line may be, with a carriage return too, are read; one character
    // more, and the reading stops at that line.
    const std::string longest(longestLine - 1, '-');
    rows.push_back({"HeaderLineAsLongAsALineMayBe",
                    "",
                    replaced(example, "<HEADER>\n", "<HEADER>\n#" + longest + "\r\n"),
                    {},
                    exampleSprite,
                    true});
    rows.push_back({"HeaderLineLongerThanAnyLine",
                    "",
                    replaced(example, "<HEADER>\n", "<HEADER>\n#-" + longest + "\n"),
                    {tooLong(2, "HeaderLineLongerThanAnyLine.txt"),
                     "Error reading data ending with delimiter HEADER\n",
                     "Error: Filed to parse frame count of sprite with label "
                     "HeaderLineLongerThanAnyLine\n"},
                    std::nullopt});
    rows.push_back({"RowLongerThanAnyLine",
                    "",
                    replaced(example, "O#O\n", "O#O" + longest + "\n"),
                    {tooLong(11, "RowLongerThanAnyLine.txt"),
                     "Error reading data ending with delimiter BODY\n",
                     beyondBody("RowLongerThanAnyLine", 2, 0)},
                    exampleSpriteWith({})});
    return rows;
}

// How Notepad saves a file: CR LF line ends, a byte-order mark when saved as "UTF-8 with BOM",
// and no line end after the last line unless one was typed.
struct NotepadSaving {
    bool mark;
    bool carriageReturns;
    bool lastLineEnded;
};

std::string savedAs(const std::string& text, NotepadSaving saving) {
    std::string bytes = saving.mark ? "\xEF\xBB\xBF" : "";
    for (const char c : text) {
        if (c == '\n' && saving.carriageReturns)
            bytes += '\r';
        bytes += c;
    }
    if (saving.lastLineEnded)
        return bytes;
    bytes.pop_back();
    if (saving.carriageReturns)
        bytes.pop_back();
    return bytes;
}

// Sprite files as Notepad saves them, written byte for byte: each way reads as the file with
// line feeds alone does, good files and faulty ones alike.
std::vector<SpriteFileCase> notepadCases() {
    std::vector<SpriteFileCase> rows;
    for (const bool mark : {false, true})
        for (const bool carriageReturns : {false, true})
            for (const bool lastLineEnded : {false, true}) {
                const NotepadSaving saving{mark, carriageReturns, lastLineEnded};
                if (!mark && !carriageReturns && lastLineEnded)
                    continue;
                const std::string name = std::string(mark ? "Mark" : "NoMark") +
                                         (carriageReturns ? "CrLf" : "Lf") +
                                         (lastLineEnded ? "LastLineEnded" : "LastLineOpen");
                rows.push_back({name, "", savedAs(example, saving), {}, exampleSprite, true});
            }
    const NotepadSaving notepad{true, true, false};
    ExpectedSprite white = exampleSprite;
    white.color = tb::Color::White;
    rows.push_back({"NotepadWithoutColor",
                    "",
                    savedAs(exampleWith("color red", ""), notepad),
                    {},
                    white,
                    true});
    // The faults are still faults, said as they are in any other file.
    rows.push_back({"NotepadEmptyColor",
                    "",
                    savedAs(exampleWith("color red", "color "), notepad),
                    {"Error: Failed to parse color of sprite with label NotepadEmptyColor, set "
                     "to default color white\n"},
                    white,
                    true});
    rows.push_back({"NotepadShortRow",
                    "",
                    savedAs(replaced(example, "O#O\n", "O#\n"), notepad),
                    {"Error matching frame, expected: 3, recevied: 2\n",
                     "Error matching frame, expected: 3, recevied: 2\n"},
                    exampleSpriteWith({"", ""}),
                    true});
    rows.push_back({"NotepadEndsInsideTheBody",
                    "",
                    savedAs(replaced(example, "end\n</BODY>\n", ""), notepad),
                    {"Error getting line\n", "Error reading data ending with delimiter BODY\n",
                     beyondBody("NotepadEndsInsideTheBody", 2, 0)},
                    exampleSpriteWith({}),
                    true});
    // Only the mark that begins the file is skipped: a second one, as when two files saved with
    // one are joined, stands before the opening line.
    rows.push_back({"MarkTwice",
                    "",
                    "\xEF\xBB\xBF" + savedAs(example, notepad),
                    {"Error reading data beginning with delimiter HEADER\n",
                     "Error: Filed to parse frame count of sprite with label MarkTwice\n"},
                    std::nullopt,
                    true});
    rows.push_back({"MarkBeforeTheBody",
                    "",
                    replaced(example, "<BODY>", "\xEF\xBB\xBF<BODY>"),
                    {"Error reading data beginning with delimiter BODY\n",
                     beyondBody("MarkBeforeTheBody", 2, 0)},
                    exampleSpriteWith({}),
                    true});
    // A new file saved with nothing typed: the mark alone, which is an empty file.
    rows.push_back({"MarkAlone",
                    "",
                    "\xEF\xBB\xBF",
                    {"Error getting line\n", "Error reading data beginning with delimiter HEADER\n",
                     "Error: Filed to parse frame count of sprite with label MarkAlone\n"},
                    std::nullopt,
                    true});
    // Part of a mark is no mark: those bytes stay on the first line.
    rows.push_back({"MarkCutShort",
                    "",
                    "\xEF\xBB" + example,
                    {"Error reading data beginning with delimiter HEADER\n",
                     "Error: Filed to parse frame count of sprite with label MarkCutShort\n"},
                    std::nullopt,
                    true});
    // A lone carriage return at the very end is the last line's end too.
    rows.push_back({"LastLineEndsInCarriageReturn",
                    "",
                    example.substr(0, example.size() - 1) + "\r",
                    {},
                    exampleSprite,
                    true});
    return rows;
}

class SpriteFileTest : public ::testing::TestWithParam<SpriteFileCase> {
protected:
    void SetUp() override { log.startUp(); }
    void TearDown() override {
        resources.shutDown();
        log.shutDown();
    }

    // Loads on a helper thread so that a read that never ends fails the test instead of hanging.
    int loadWithin(const std::string& path, const std::string& label, std::chrono::seconds limit) {
        std::future<int> result =
            std::async(std::launch::async, [&] { return resources.loadSprite(path, label); });
        if (result.wait_for(limit) != std::future_status::ready) {
            std::cerr << "loadSprite(" << path << ") did not finish within " << limit.count()
                      << " s\n";
            std::_Exit(1);
        }
        return result.get();
    }

    // The log the read left and the sprite it registered (or refused), as the row describes.
    void expectOutcome(const SpriteFileCase& row, int result, long peakBefore) {
        EXPECT_LT(peakKilobytes() - peakBefore, 64 * 1024) << "the read allocated far too much";
        std::vector<std::string> expectedLog = {"LOG MANAGER STARTED\n"};
        expectedLog.insert(expectedLog.end(), row.messages.begin(), row.messages.end());
        EXPECT_EQ(testsupport::readLogMessages(), expectedLog);

        tb::Sprite* sprite = resources.getSprite(row.name);
        if (!row.sprite) {
            EXPECT_EQ(result, -1);
            EXPECT_EQ(sprite, nullptr);
            EXPECT_EQ(resources.getSpriteCount(), 0);
            return;
        }
        ASSERT_EQ(result, 0);
        ASSERT_NE(sprite, nullptr);
        const ExpectedSprite& expected = *row.sprite;
        EXPECT_EQ(sprite->getLabel(), row.name);
        EXPECT_EQ(sprite->getWidth(), expected.width);
        EXPECT_EQ(sprite->getHeight(), expected.height);
        EXPECT_EQ(sprite->getColor(), expected.color);
        EXPECT_EQ(sprite->getSlowdown(), expected.slowdown);
        EXPECT_EQ(sprite->getTransparency(), expected.transparency);
        const int frameCount = static_cast<int>(expected.frames.size());
        EXPECT_EQ(sprite->getCapacity(), frameCount);
        ASSERT_EQ(sprite->getFrameCount(), frameCount);
        for (int i = 0; i < frameCount; ++i) {
            SCOPED_TRACE("frame " + std::to_string(i));
            const tb::Frame& frame = sprite->getFrame(i);
            EXPECT_EQ(frame.getCharacters(), expected.frames[i]);
            if (!expected.frames[i].empty()) {
                EXPECT_EQ(frame.getWidth(), expected.width);
                EXPECT_EQ(frame.getHeight(), expected.height);
            }
        }
    }

    tb::LogManager& log = tb::LogManager::getInstance();
    tb::ResourceManager& resources = tb::ResourceManager::getInstance();
};

class SpriteFilePipeTest : public SpriteFileTest {};

std::vector<SpriteFileCase> pipeCases() {
    std::vector<SpriteFileCase> rows;
    for (const std::vector<SpriteFileCase>& table : {cases(), notepadCases()})
        for (const SpriteFileCase& row : table)
            if (row.sameThroughPipe)
                rows.push_back(row);
    return rows;
}

TEST_P(SpriteFileTest, ReadsAsDescribed) {
    const SpriteFileCase& row = GetParam();
    std::string path = fixtureDir + row.fixture;
    if (row.fixture.empty()) {
        path = row.name + ".txt";
        testsupport::writeFile(path, row.content);
    }
    const int filesBefore = openFileCount();
    const long peakBefore = peakKilobytes();

    const int result = loadWithin(path, row.name, std::chrono::seconds(20));

    EXPECT_EQ(openFileCount(), filesBefore) << "the sprite file was left open";
    expectOutcome(row, result, peakBefore);
}

// The same bytes from a FIFO, whose size cannot be measured before it is read.
TEST_P(SpriteFilePipeTest, ReadsTheSameThroughAPipe) {
    const SpriteFileCase& row = GetParam();
    const std::string bytes =
        row.fixture.empty() ? row.content : testsupport::readFile(fixtureDir + row.fixture);
    const int filesBefore = openFileCount();
    const long peakBefore = peakKilobytes();
    FifoFeed feed(row.name + ".fifo", bytes);

    const int result = loadWithin(feed.path(), row.name, std::chrono::seconds(20));

    feed.finish();
    EXPECT_EQ(openFileCount(), filesBefore) << "the pipe was left open";
    expectOutcome(row, result, peakBefore);
}

// A pipe's frames can only lie in what its header and body took from it; what follows the body
// is never read, however long it is.
TEST_F(SpriteFileTest, APipeBoundsTheFrameCountByWhatItsSectionsHeld) {
    const auto sections = [](int frames) {
        return "<HEADER>\nframes " + std::to_string(frames) +
               "\nwidth 1\nheight 0\nslowdown 0\ncolor red\n</HEADER>\n<BODY>\n</BODY>\n";
    };
    const int most = static_cast<int>(sections(99).size() / 4);
    const std::string padding(200000, '#');
    {
        FifoFeed feed("most.fifo", sections(most) + padding);
        EXPECT_EQ(loadWithin(feed.path(), "most", std::chrono::seconds(20)), 0);
        feed.finish();
        const tb::Sprite* sprite = resources.getSprite("most");
        ASSERT_NE(sprite, nullptr);
        // The count is allowed, but the empty body holds none of its frames.
        EXPECT_EQ(sprite->getFrameCount(), 0);
        EXPECT_EQ(testsupport::readLogMessages().back(), beyondBody("most", most, 0));
    }
    FifoFeed feed("more.fifo", sections(most + 1) + padding);
    EXPECT_EQ(loadWithin(feed.path(), "more", std::chrono::seconds(20)), -1);
    feed.finish();
    EXPECT_EQ(resources.getSprite("more"), nullptr);
    EXPECT_EQ(testsupport::readLogMessages().back(),
              "Error: Frame count " + std::to_string(most + 1) +
                  " of sprite with label more is out of range\n");
}

// A line without end, as a device gives it: the reading stops at the longest line, and the
// log says so once.
TEST_F(SpriteFileTest, AnEndlessLineEndsTheReadingAtTheLongestLine) {
    const long peakBefore = peakKilobytes();
    EXPECT_EQ(loadWithin("/dev/zero", "zero", std::chrono::seconds(20)), -1);
    EXPECT_LT(peakKilobytes() - peakBefore, 64 * 1024);
    EXPECT_EQ(resources.getSprite("zero"), nullptr);
    EXPECT_EQ(testsupport::readLogMessages(),
              (std::vector<std::string>{"LOG MANAGER STARTED\n", tooLong(1, "/dev/zero"),
                                        "Error reading data beginning with delimiter HEADER\n",
                                        "Error: Filed to parse frame count of sprite with label "
                                        "zero\n"}));
}

INSTANTIATE_TEST_SUITE_P(Files, SpriteFileTest, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(NotepadFiles, SpriteFileTest, ::testing::ValuesIn(notepadCases()),
                         [](const auto& info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(Pipes, SpriteFilePipeTest, ::testing::ValuesIn(pipeCases()),
                         [](const auto& info) { return info.param.name; });

TEST(SpriteFileMissing, NamesTheFileOnceAndClosesNothing) {
    tb::LogManager& log = tb::LogManager::getInstance();
    tb::ResourceManager& resources = tb::ResourceManager::getInstance();
    log.startUp();
    const int filesBefore = openFileCount();
    EXPECT_EQ(resources.loadSprite("Sprites/none such.txt", "none"), -1);
    EXPECT_EQ(openFileCount(), filesBefore);
    EXPECT_EQ(testsupport::readLogMessages(),
              (std::vector<std::string>{"LOG MANAGER STARTED\n",
                                        "RESOURCE MANAGER ERROR: COULD NOT FIND FILE Sprites/none "
                                        "such.txt\n"}));
    EXPECT_EQ(resources.getSpriteCount(), 0);
    log.shutDown();
}

// Files that cannot be read at all: the log names each once with why, and standard error says
// once which they were. Root reads a file of mode 000, so as root the loads run in a child that
// has become nobody; a child that cannot become nobody, or still reads the file, skips the test.
class UnreadableSpriteFiles : public ::testing::Test {
protected:
    void SetUp() override {
        log.startUp();
        // Whatever earlier tests left unsaid is said now, outside what is compared here.
        resources.shutDown();
        char pattern[] = "/tmp/thrimble-unreadable-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        chmod(dir.c_str(), 0755);
    }
    void TearDown() override {
        resources.shutDown();
        log.shutDown();
        chmod((dir + "/locked.txt").c_str(), 0600);
        std::filesystem::remove_all(dir);
    }

    tb::LogManager& log = tb::LogManager::getInstance();
    tb::ResourceManager& resources = tb::ResourceManager::getInstance();
    std::string dir;
    // The notice begins with the program's name, as every line the engine says there does.
    const std::string program = tb::Platform::programName();
};

TEST_F(UnreadableSpriteFiles, EachIsLoggedOnceWithWhyAndAllAreSaidOnceOnStandardError) {
    struct Unreadable {
        std::string path;
        std::string logged;
        std::string why;
    };
    testsupport::writeFile(dir + "/good.txt", example);
    testsupport::writeFile(dir + "/locked.txt", example);
    ASSERT_EQ(chmod((dir + "/locked.txt").c_str(), 0), 0);
    std::filesystem::create_directory(dir + "/a-directory.txt");
    const std::vector<Unreadable> files = {
        {dir + "/missing.txt", "COULD NOT FIND FILE " + dir + "/missing.txt", "no such file"},
        {dir + "/a-directory.txt",
         "COULD NOT READ FILE " + dir + "/a-directory.txt (is a directory)", "is a directory"},
        {dir + "/locked.txt", "COULD NOT READ FILE " + dir + "/locked.txt (permission denied)",
         "permission denied"},
        {dir + "/good.txt/sprite.txt", "COULD NOT FIND FILE " + dir + "/good.txt/sprite.txt",
         "no such file"},
    };
    const std::string errors = "unreadable-stderr.txt";
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int error = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (error < 0 || dup2(error, STDERR_FILENO) < 0)
            _exit(2);
        if (geteuid() == 0) {
            const passwd* nobody = getpwnam("nobody");
            if (!nobody || setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 ||
                setuid(nobody->pw_uid) != 0) {
                std::fprintf(stderr, "cannot become the user nobody\n");
                _exit(77);
            }
        }
        const int locked = open((dir + "/locked.txt").c_str(), O_RDONLY);
        if (locked >= 0 || errno != EACCES) {
            std::fprintf(stderr, "a file of mode 000 can be read here\n");
            _exit(77);
        }
        // The child never returns into the test program, whatever happens in it.
        try {
            int loaded = 0;
            for (const Unreadable& file : files)
                loaded += resources.loadSprite(file.path, "unreadable") == 0 ? 1 : 0;
            loaded += resources.loadSprite(dir + "/good.txt", "good") == 0 ? 1 : 0;
            std::fprintf(stderr, "-- loaded %d\n", loaded);
            resources.getSprite("good");
            resources.getSprite("unreadable");
            std::fprintf(stderr, "-- looked up\n");
            resources.shutDown();
            log.shutDown();
        } catch (const std::exception& thrown) {
            std::fprintf(stderr, "thrown: %s\n", thrown.what());
            _exit(3);
        }
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    const std::string said = testsupport::readFile(errors);
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << said;
    ASSERT_EQ(WEXITSTATUS(status), 0) << said;

    std::string notice = program + ": 4 sprite files could not be read, so nothing that shows them "
                                   "is drawn:\n";
    for (const Unreadable& file : files)
        notice += "  " + file.path + " (" + file.why + ")\n";
    // Nothing while loading, the notice at the first lookup, nothing after it.
    EXPECT_EQ(said, "-- loaded 1\n" + notice + "-- looked up\n");
    const std::string logText = testsupport::readLog();
    for (const Unreadable& file : files)
        EXPECT_EQ(testsupport::countOccurrences(
                      logText, "Message: RESOURCE MANAGER ERROR: " + file.logged + "\n"),
                  1)
            << file.logged;
    EXPECT_EQ(testsupport::countOccurrences(logText, "RESOURCE MANAGER ERROR"), 4);
}

// How the notice reads for one file and for many, and that one never given at a lookup is given
// when the resources shut down.
TEST_F(UnreadableSpriteFiles, TheNoticeNamesTenAtMostAndComesAtTheLookupOrAtShutDown) {
    struct Case {
        int missing;
        bool lookUp;
        std::string said;
    };
    const auto named = [this](int from, int to) {
        std::string text;
        for (int i = from; i <= to; ++i)
            text += "  " + dir + "/" + std::to_string(i) + ".txt (no such file)\n";
        return text;
    };
    const std::vector<Case> cases = {
        {0, true, ""},
        {1, true,
         program + ": a sprite file could not be read, so nothing that shows it is drawn: " + dir +
             "/1.txt (no such file)\n"},
        {10, false,
         program + ": 10 sprite files could not be read, so nothing that shows them is drawn:\n" +
             named(1, 10)},
        {12, true,
         program + ": 12 sprite files could not be read, so nothing that shows them is drawn:\n" +
             named(1, 10) + "  and 2 more, each named in Debugthrimble.log\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.missing) + (c.lookUp ? " looked up" : " shut down"));
        testing::internal::CaptureStderr();
        for (int i = 1; i <= c.missing; ++i)
            resources.loadSprite(dir + "/" + std::to_string(i) + ".txt", "missing");
        const std::string whileLoading = testing::internal::GetCapturedStderr();
        testing::internal::CaptureStderr();
        if (c.lookUp)
            resources.getSprite("missing");
        resources.shutDown();
        resources.getSprite("missing");
        EXPECT_EQ(whileLoading, "");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said);
    }
}

} // namespace
