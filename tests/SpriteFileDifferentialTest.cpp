// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// The sprite file reader takes the body's frames as its lines come and drops what no frame can
// use; here it is held against the plain reading, which gathers each whole section into a list
// of lines first and then takes the frames from its front. Seeded random files, small enough to
// hit every rule often, must give both the same messages in the same order and the same sprite.
#include "TestSupport.h"
#include <thrimble/LogManager.h>
#include <thrimble/ResourceManager.h>
#include <thrimble/SpriteFileParser.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <list>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The sprite the plain rules expect, held as bare values so that expectSame can set them beside
// the getters of a tb::Sprite. A frame that failed and a whole frame with no rows both stand here
// as "".
struct PlainSprite {
    int width = 0;
    int height = 0;
    int capacity = 0;
    int color = 0;
    int slowdown = 0;
    int transparency = 0;
    std::vector<std::string> frames; // each frame's characters; "" for an empty frame
};

// Messages and sprite do not exclude each other: an unknown colour or a failed frame leaves a
// message and still gives a sprite. Without a value in `sprite`, the reading gave up on the header
// or on the frame count.
struct PlainResult {
    std::vector<std::string> messages;
    std::optional<PlainSprite> sprite;
};

// No line may be longer; the reading stops at one that is.
constexpr std::size_t longestLine = 1 << 20;

// The formats passed here take two ints. Text beyond 199 characters would be cut off by snprintf.
std::string printed(const char* format, int a, int b = 0) {
    char text[200];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// The reading rules, step by step, on whole sections held as lists of lines.
class PlainReader {
public:
    // The stream is held by reference and must outlive the reader. A negative size means that the
    // length is not known beforehand.
    PlainReader(std::istream& in, std::string label, long long size, std::string fileName)
        : in(in), label(std::move(label)), size(size), fileName(std::move(fileName)) {}

    // Order matters throughout, since the messages are compared in order. The keys are all taken
    // first, then checked one after another, and the first check that fails ends the reading
    // before the body is touched, so a bad header yields no messages about the body.
    PlainResult read() {
        skipByteOrderMark();
        std::list<std::string> header = readSection("HEADER");
        const int frames = findIntKey(header, "frames");
        const int width = findIntKey(header, "width");
        const int height = findIntKey(header, "height");
        const int slowdown = findIntKey(header, "slowdown");
        int transparency = findIntKey(header, "transparency");
        // Without a colour line the sprite is white, silently.
        std::string colorName = findColorKey(header).value_or("white");
        const int colorLine = colorLineNumber;
        // The shortest frame is a line "end" with its line feed, 4 bytes, so a file of 40 bytes
        // can declare at most 10 frames. With the size unknown the limit is out of reach here, and
        // the count is checked again once the body is read.
        const long long most = size >= 0 ? size / 4 : std::numeric_limits<long long>::max();
        // -1 stands for a missing key, so a written "frames -1" gets this message too, while
        // "frames -5" goes on to fits() and is reported as out of range.
        if (frames == -1) {
            say("Error: Filed to parse frame count of sprite with label " + label + "\n");
            return result;
        }
        if (!fits(frames, most))
            return result;
        if (slowdown == -1) {
            say("Error: Filed to parse slowdown of sprite with label " + label + "\n");
            return result;
        }
        if (width == -1) {
            say("Error: Failed to parse width of sprite with label " + label + "\n");
            return result;
        }
        if (height == -1) {
            say("Error: Failed to parse height of sprite with label " + label + "\n");
            return result;
        }
        // Only a line "color " with nothing after it gets here; a header without such a line
        // already holds "white".
        if (colorName.empty()) {
            say("Error: Failed to parse color of sprite with label " + label +
                ", set to default color white\n");
            colorName = "white";
        } else if (tb::SpriteFileParser::colorFromName(colorName) == tb::Color::Undefined) {
            // The name is not replaced here, unlike the empty one above, so the sprite carries the
            // value of Color::Undefined.
            say("Error: Unknown color \"" + colorName + "\" at line " + std::to_string(colorLine) +
                " of sprite file " + fileName + ", drawn white\n");
        }
        if (transparency == -1)
            transparency = 0;
        std::list<std::string> body = readSection("BODY");
        // bytesRead now covers both sections with their line ends. Messages from reading the body
        // therefore come before this one when the size is unknown.
        if (size < 0 && !fits(frames, bytesRead / 4))
            return result;
        PlainSprite sprite;
        sprite.width = width;
        sprite.height = height;
        sprite.color = static_cast<int>(tb::SpriteFileParser::colorFromName(colorName));
        sprite.slowdown = slowdown;
        // Only the low byte is kept: 291 is 0x123 and becomes 0x23, which is 35. The generator
        // offers both numbers for this reason.
        sprite.transparency = static_cast<unsigned char>(transparency & 0xff);
        // A frame needs a line left for it; one that fails without taking any line leaves the
        // next the same line and the same fate, so the body holds no more.
        for (int i = 0; i < frames && !body.empty(); ++i) {
            // Take width 2, height 2, three frames declared and the body "##", "end". The first
            // frame takes "##" and fails on "end", which has 3 characters; the second fails on the
            // same "end" without taking a line, and the loop stops with two empty frames held.
            const std::size_t before = body.size();
            bool whole = false;
            sprite.frames.push_back(nextFrame(body, width, height, whole));
            if (!whole && body.size() == before)
                break;
        }
        const int held = static_cast<int>(sprite.frames.size());
        if (held < frames)
            say("Error: Sprite with label " + label + " declares " + std::to_string(frames) +
                " frames but its body holds " + std::to_string(held) + "; no more are made\n");
        // The capacity follows the frames really made, not the declared count.
        sprite.capacity = held;
        result.sprite = sprite;
        return result;
    }

private:
    void say(std::string message) { result.messages.push_back(std::move(message)); }

    // The three bytes of a byte-order mark at the very start belong to no line.
    void skipByteOrderMark() {
        // At most one mark is skipped. A second one stays in front of "<HEADER>", and the section
        // is then not recognised.
        char start[3] = {};
        in.read(start, sizeof start);
        if (in.gcount() == 3 && std::string(start, 3) == "\xEF\xBB\xBF") {
            bytesRead += 3;
            return;
        }
        // A file of fewer than three bytes leaves the stream at its end and failed, and seekg does
        // nothing on a failed stream, so the state is cleared first. Going back needs a stream
        // that can seek, as a string stream can.
        in.clear();
        in.seekg(0);
    }

    // Zero frames fit; a negative count does not, and both ends of the range share one message.
    bool fits(int frames, long long most) {
        if (frames >= 0 && frames <= most)
            return true;
        say("Error: Frame count " + std::to_string(frames) + " of sprite with label " + label +
            " is out of range\n");
        return false;
    }

    // Returns the line without its line end. An empty line, a failed read and a line that is too
    // long all come back as "", which readSection takes as the end of a section gone wrong; the
    // last two have left their own message by then.
    std::string readLine() {
        std::string line;
        std::getline(in, line);
        ++lineNumber;
        // A last line is a line whether a line feed ends it or the end of the file does.
        const bool ended = !in.fail();
        // Counted before the carriage return is dropped, so that it is included. At the end of the
        // file no line feed was read, hence the 0.
        if (ended)
            bytesRead += static_cast<long long>(line.size()) + (in.eof() ? 0 : 1);
        // One carriage return is dropped before the length is measured, so 1048576 characters
        // followed by CR LF still pass.
        if (ended && !line.empty() && line.back() == '\r')
            line.pop_back();
        // Even a carriage return after them would leave too many characters.
        if (line.size() > longestLine + (ended ? 0 : 1)) {
            say("Error: Line " + std::to_string(lineNumber) + " of sprite file " + fileName +
                " is longer than 1048576 characters; the file is read no further\n");
            // The bad state makes each later read fail, so a caller that goes on reading gets
            // "Error getting line" and nothing more of the file.
            in.setstate(std::ios::badbit);
            return "";
        }
        if (!ended) {
            say("Error getting line\n");
            return "";
        }
        return line;
    }

    // The opening line must be the very next one; nothing is skipped to look for it. On failure
    // the section is empty, which the header checks then see as missing keys and the frame loop as
    // a body without frames.
    std::list<std::string> readSection(const std::string& name) {
        if (readLine() != "<" + name + ">") {
            say("Error reading data beginning with delimiter " + name + "\n");
            return {};
        }
        std::list<std::string> lines;
        lineNumbers.clear();
        for (std::string line = readLine(); line != "</" + name + ">"; line = readLine()) {
            // One empty line discards the lines gathered before it as well. This also means that
            // no line in a returned list is empty, which nextFrame relies on.
            if (line.empty()) {
                say("Error reading data ending with delimiter " + name + "\n");
                lineNumbers.clear();
                return {};
            }
            lines.push_back(line);
            lineNumbers.push_back(lineNumber);
        }
        return lines;
    }

    // Takes the first line that begins with the key and removes it; a repeated key stays in the
    // list unused. Gives -1 when no line matches.
    int findIntKey(std::list<std::string>& lines, const std::string& key) {
        auto number = lineNumbers.begin();
        for (auto line = lines.begin(); line != lines.end(); ++line, ++number) {
            if (line->compare(0, key.size(), key) != 0)
                continue;
            // Whatever single character follows the key is skipped unread. "frames=3" and "frames
            // 3" both give 3, but "frames3" loses its digit and gives 0, and "frames-1" gives 1. A
            // key with nothing after it gives 0, not the -1 of a missing key.
            const std::size_t start = key.size() + 1;
            const int value = std::atoi(line->size() > start ? line->substr(start).c_str() : "");
            lines.erase(line);
            // Both lists lose the same position, so that findColorKey still finds the right number
            // beside its line.
            lineNumbers.erase(number);
            return value;
        }
        return -1;
    }

    // The space belongs to the match, so "colour green" is passed over. nullopt means no such
    // line, "" a line that names no colour; read() treats the two differently.
    std::optional<std::string> findColorKey(std::list<std::string>& lines) {
        auto number = lineNumbers.begin();
        for (auto line = lines.begin(); line != lines.end(); ++line, ++number) {
            if (line->compare(0, 6, "color ") != 0)
                continue;
            std::string name = line->substr(6);
            // The number itself stays in lineNumbers, as no later search of the header needs it.
            colorLineNumber = *number;
            lines.erase(line);
            return name;
        }
        return std::nullopt;
    }

    // Takes one frame from the front of the list. `whole` tells the caller about success, because
    // the returned text cannot: a frame of height 0 that is only "end" is whole and yet "".
    std::string nextFrame(std::list<std::string>& lines, int width, int height, bool& whole) {
        whole = false;
        // An exhausted list reads as "", which no held line equals, so a missing row is reported
        // as 0 characters received and a missing "end" like a wrong one.
        const auto front = [&] { return lines.empty() ? std::string() : lines.front(); };
        std::string characters;
        for (int row = 0; row < height; ++row) {
            if (lines.empty() && width == 0)
                break;
            const std::string line = front();
            // The row that does not fit stays in the list and is the first line the next frame
            // sees; rows already taken are gone. Only the length is checked, so with width 3 a
            // line "end" passes as a row.
            if (static_cast<int>(line.size()) != width) {
                say(printed("Error matching frame, expected: %d, recevied: %d\n", width,
                            static_cast<int>(line.size())));
                return "";
            }
            lines.pop_front();
            // Rows are joined without a separator: a 2 x 2 frame gives 4 characters.
            characters += line;
        }
        // The match is exact, so "end " fails, and the line found instead is left for the next
        // frame.
        if (front() != "end") {
            say(printed("Error parsing frame with width %d and height %d (Could not find end "
                        "token)\n",
                        width, height));
            return "";
        }
        if (!lines.empty())
            lines.pop_front();
        whole = true;
        return characters;
    }

    std::istream& in;
    const std::string label;
    const long long size;
    const std::string fileName;
    PlainResult result;
    // Counts from 1, byte-order mark or not, and goes up for a failed read too.
    int lineNumber = 0;
    long long bytesRead = 0;
    std::list<int> lineNumbers; // of the lines of the section last read, beside them
    int colorLineNumber = 0;
};

// Random sprite files near the valid ones: every key, section line and frame row can go wrong.
class SpriteFileMaker {
public:
    // A seed gives the same file again with the same standard library; the distributions and
    // std::shuffle may draw differently in another.
    explicit SpriteFileMaker(unsigned seed) : random(seed) {}

    // All draws come from one generator in a fixed order, so adding or removing one changes the
    // rest of the file for a given seed, and the counts the first test expects with it.
    std::string make() {
        const int frames = pick({-5, -1, 0, 1, 2, 3, 4, 7});
        const int width = pick({-1, 0, 1, 2, 3, 5});
        const int height = pick({-1, 0, 1, 2, 3});
        std::vector<std::string> header;
        addKey(header, "frames", frames);
        addKey(header, "width", width);
        addKey(header, "height", height);
        addKey(header, "slowdown", pick({-1, 0, 1, 4}));
        if (chance(0.5))
            addKey(header, "transparency", pick({-1, 0, 35, 291}));
        if (chance(0.8))
            header.push_back("color " + pickText({"red", "RED", "Green", "gren", "white ", "",
                                                  "cyan", "orange", "blue"}));
        if (chance(0.3))
            header.push_back(pickText({"# a comment", "colour green", "framez 2", "x"}));
        if (chance(0.01))
            header.push_back(longLine('#'));
        // Keys may come in any order, and of a doubled key either line may end up first and so be
        // the one that is read.
        std::shuffle(header.begin(), header.end(), random);

        std::string text = section("<HEADER>", header, "</HEADER>");
        // An empty line here takes the place of the line "<BODY>" and spoils the body section.
        if (chance(0.05))
            text += "\n";
        std::vector<std::string> body;
        // Half the picks are 0 and match the declared count; the others leave the body a frame
        // short or give it one or two too many. A negative count becomes an empty body.
        const int bodyFrames = std::max(0, frames + pick({-1, 0, 0, 0, 1, 2}));
        for (int f = 0; f < bodyFrames; ++f) {
            for (int r = 0; r < std::max(height, 0); ++r)
                body.push_back(row(std::max(width, 0)));
            body.push_back(chance(0.9) ? "end" : pickText({"fin", "end ", "abc", "en"}));
        }
        if (chance(0.2))
            body.push_back(row(std::max(width, 0)));
        // The test for an empty body must come first, since size() - 1 would wrap round to a huge
        // index.
        if (chance(0.01) && !body.empty())
            body[std::uniform_int_distribution<std::size_t>(0, body.size() - 1)(random)] =
                longLine('O');
        text += section("<BODY>", body, "</BODY>");
        if (chance(0.2))
            text += "after the body\n";
        return damaged(text);
    }

private:
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; }
    // A value listed twice is drawn twice as often. The list must not be empty.
    int pick(std::initializer_list<int> values) {
        std::uniform_int_distribution<std::size_t> index(0, values.size() - 1);
        return *(values.begin() + index(random));
    }
    std::string pickText(std::initializer_list<const char*> values) {
        std::uniform_int_distribution<std::size_t> index(0, values.size() - 1);
        return *(values.begin() + index(random));
    }

    void addKey(std::vector<std::string>& header, const std::string& key, int value) {
        if (chance(0.06))
            return;
        // Each odd separator tries the rule that one character after the key is skipped; with ""
        // that character is the first of the number.
        const std::string separator = chance(0.9) ? " " : pickText({"", "=", "  ", "\t"});
        header.push_back(key + separator + std::to_string(value));
        // The second line has another value, so that taking the wrong one of the two shows.
        if (chance(0.05))
            header.push_back(key + " " + std::to_string(value + 1));
    }

    // A line as long as a line may be, or one or two characters longer.
    std::string longLine(char filler) {
        return std::string(longestLine + static_cast<std::size_t>(pick({0, 1, 2})), filler);
    }

    std::string row(int width) {
        int length = width;
        if (chance(0.08))
            length = std::max(0, width + pick({-1, 1, 2}));
        std::string text;
        // The index stays within the five characters of the literal. The space among them makes
        // rows that begin or end with one, which must not be trimmed.
        for (int i = 0; i < length; ++i)
            text += "#O X."[std::uniform_int_distribution<int>(0, 4)(random)];
        // An empty row is a line the body cannot hold.
        return text;
    }

    // A space after the opening makes it unrecognisable. Without its closing line a header runs on
    // through the body's lines until the input ends, which gives both the line message and the
    // section message.
    std::string section(const std::string& opening, const std::vector<std::string>& lines,
                        const std::string& closing) {
        std::string text = (chance(0.03) ? opening + " " : opening) + "\n";
        for (const std::string& line : lines)
            text += line + (chance(0.03) ? "\r\n" : "\n");
        if (chance(0.97))
            text += closing + "\n";
        return text;
    }

    // Now and then saved as Notepad saves (CR LF line ends, a byte-order mark, no line feed
    // after the last line, each on its own), a byte-order mark twice over, or a cut-off file.
    std::string damaged(std::string text) {
        // The carriage returns are added before any cutting, and the final line feed goes before
        // the final carriage return, so a file can end in CR LF, in CR alone or in neither. The
        // cut comes last and can fall anywhere, even inside the mark or at 0.
        if (chance(0.15))
            text = withCarriageReturns(text);
        if (chance(0.15))
            text = "\xEF\xBB\xBF" + text;
        if (chance(0.01))
            text = "\xEF\xBB\xBF" + text;
        if (chance(0.15) && !text.empty() && text.back() == '\n')
            text.pop_back();
        if (chance(0.02) && !text.empty() && text.back() == '\r')
            text.pop_back();
        if (chance(0.05))
            text.resize(std::uniform_int_distribution<std::size_t>(0, text.size())(random));
        return text;
    }

    static std::string withCarriageReturns(const std::string& text) {
        std::string ended;
        for (std::size_t at = 0; at < text.size(); ++at) {
            // A line feed that already has its carriage return gets no second one, for readLine
            // drops only one.
            if (text[at] == '\n' && (at == 0 || text[at - 1] != '\r'))
                ended += '\r';
            ended += text[at];
        }
        return ended;
    }

    std::mt19937 random;
};

// Only the text and the order are compared, not what else a diagnostic may carry.
std::vector<std::string> messagesOf(const tb::SpriteFileResult& result) {
    std::vector<std::string> messages;
    for (const tb::SpriteDiagnostic& diagnostic : result.messages)
        messages.push_back(diagnostic.message);
    return messages;
}

// The ASSERT checks guard what follows them: the first keeps a null sprite from being used, the
// later one keeps the frame index within both lists. They leave only this function, so the tests
// look at HasFailure() themselves.
void expectSame(const tb::SpriteFileResult& got, const PlainResult& plain) {
    EXPECT_EQ(messagesOf(got), plain.messages);
    ASSERT_EQ(got.sprite != nullptr, plain.sprite.has_value());
    if (!got.sprite)
        return;
    const tb::Sprite& sprite = *got.sprite;
    EXPECT_EQ(sprite.getWidth(), plain.sprite->width);
    EXPECT_EQ(sprite.getHeight(), plain.sprite->height);
    EXPECT_EQ(sprite.getCapacity(), plain.sprite->capacity);
    EXPECT_EQ(static_cast<int>(sprite.getColor()), plain.sprite->color);
    EXPECT_EQ(sprite.getSlowdown(), plain.sprite->slowdown);
    EXPECT_EQ(static_cast<unsigned char>(sprite.getTransparency()), plain.sprite->transparency);
    ASSERT_EQ(sprite.getFrameCount(), static_cast<int>(plain.sprite->frames.size()));
    for (int i = 0; i < sprite.getFrameCount(); ++i)
        EXPECT_EQ(sprite.getFrame(i).getCharacters(), plain.sprite->frames[i]) << "frame " << i;
}

// Each reading gets a stream of its own and so starts at the first byte. Label and file name must
// be the same here and in parsed(), as both appear in the messages.
PlainResult plainReading(const std::string& bytes, long long size) {
    std::istringstream in(bytes);
    return PlainReader(in, "label", size, "file.txt").read();
}

tb::SpriteFileResult parsed(const std::string& bytes, long long size,
                            tb::SpriteFileParser::Detail detail) {
    std::istringstream in(bytes);
    return tb::SpriteFileParser(detail).read(in, "label", size, "file.txt");
}

// What the random files made the plain rules say and make, so that a generator that drifted
// away from some rule cannot pass unnoticed.
struct Coverage {
    std::set<std::string> messageKinds;
    int sprites = 0;
    int drawnFrames = 0;
    int emptyFrames = 0;
    // Files saved in each of the ways Notepad saves them that gave a drawn frame.
    int drawnWithMark = 0;
    int drawnWithCarriageReturns = 0;
    int drawnWithoutLastFeed = 0;

    // Called for each reading, so a file read with and without its size can count twice; the
    // totals are out of 8000 readings, not 4000 files.
    void count(const std::string& bytes, const PlainResult& plain) {
        // A kind is the message up to its first digit, minus sign, bracket or quote, as in "Error:
        // Frame count ". The label used must therefore hold none of these characters.
        for (const std::string& message : plain.messages)
            messageKinds.insert(message.substr(0, message.find_first_of("-0123456789(\"")));
        if (!plain.sprite)
            return;
        ++sprites;
        for (const std::string& frame : plain.sprite->frames)
            ++(frame.empty() ? emptyFrames : drawnFrames);
        const auto drawn = [](const std::string& frame) { return !frame.empty(); };
        if (std::none_of(plain.sprite->frames.begin(), plain.sprite->frames.end(), drawn))
            return;
        // The mark must stand directly before "<HEADER>", so a file with two marks is not counted.
        drawnWithMark += bytes.rfind("\xEF\xBB\xBF<HEADER>", 0) == 0 ? 1 : 0;
        // section() ends its opening and closing lines with a bare line feed, so this sequence
        // shows that the whole file was converted, not just a line here and there.
        drawnWithCarriageReturns +=
            bytes.find("</HEADER>\r\n<BODY>\r\n") != std::string::npos ? 1 : 0;
        drawnWithoutLastFeed += !bytes.empty() && bytes.back() != '\n' ? 1 : 0;
    }
};

TEST(SpriteFileDifferentialTest, RandomFilesReadAsThePlainRulesReadThem) {
    using Detail = tb::SpriteFileParser::Detail;
    Coverage coverage;
    for (unsigned seed = 1; seed <= 4000; ++seed) {
        const std::string bytes = SpriteFileMaker(seed).make();
        SCOPED_TRACE("seed " + std::to_string(seed) + ":\n" + bytes);
        const long long size = static_cast<long long>(bytes.size());
        // As a file, whose size is known before it is read, and as a pipe, whose is not.
        for (const long long known : {size, -1LL}) {
            const PlainResult plain = plainReading(bytes, known);
            coverage.count(bytes, plain);
            expectSame(parsed(bytes, known, Detail::Messages), plain);
            expectSame(parsed(bytes, known, Detail::Explained), plain);
        }
        // Stops at the first seed that fails, whose trace holds the whole file, and leaves out the
        // coverage checks, which would mean little after a part of the seeds.
        if (HasFailure())
            return;
    }
    // The texts repeat the messages letter for letter, spelling included. A kind that is not
    // listed here does not fail the test.
    const std::set<std::string> everyKind = {
        "Error getting line\n",
        "Error reading data beginning with delimiter HEADER\n",
        "Error reading data ending with delimiter HEADER\n",
        "Error reading data beginning with delimiter BODY\n",
        "Error reading data ending with delimiter BODY\n",
        "Error: Filed to parse frame count of sprite with label label\n",
        "Error: Filed to parse slowdown of sprite with label label\n",
        "Error: Failed to parse width of sprite with label label\n",
        "Error: Failed to parse height of sprite with label label\n",
        "Error: Failed to parse color of sprite with label label, set to default color white\n",
        "Error: Unknown color ",
        "Error: Frame count ",
        "Error matching frame, expected: ",
        "Error parsing frame with width ",
        "Error: Line ",
        "Error: Sprite with label label declares ",
    };
    for (const std::string& kind : everyKind)
        EXPECT_EQ(coverage.messageKinds.count(kind), 1u) << "no random file gave: " << kind;
    EXPECT_GT(coverage.sprites, 2000);
    EXPECT_GT(coverage.drawnFrames, 1000);
    EXPECT_GT(coverage.emptyFrames, 1000);
    EXPECT_GT(coverage.drawnWithMark, 50);
    EXPECT_GT(coverage.drawnWithCarriageReturns, 50);
    EXPECT_GT(coverage.drawnWithoutLastFeed, 50);
}

// The same through the resource manager and real files: its log holds exactly the messages.
TEST(SpriteFileDifferentialTest, LoadSpriteLogsWhatThePlainRulesSay) {
    tb::LogManager& log = tb::LogManager::getInstance();
    tb::ResourceManager& resources = tb::ResourceManager::getInstance();
    // These seeds do not overlap those of the test above, so the files are drawn afresh.
    for (unsigned seed = 10001; seed <= 10300; ++seed) {
        const std::string bytes = SpriteFileMaker(seed).make();
        SCOPED_TRACE("seed " + std::to_string(seed) + ":\n" + bytes);
        testsupport::writeFile("random.txt", bytes);
        std::istringstream in(bytes);
        const PlainResult plain =
            PlainReader(in, "random", static_cast<long long>(bytes.size()), "random.txt").read();
        // The log is started for each seed, and its opening line is therefore expected before the
        // messages of the one load.
        log.startUp();
        const int loaded = resources.loadSprite("random.txt", "random");
        std::vector<std::string> expected = {"LOG MANAGER STARTED\n"};
        expected.insert(expected.end(), plain.messages.begin(), plain.messages.end());
        EXPECT_EQ(testsupport::readLogMessages(), expected);
        EXPECT_EQ(loaded, plain.sprite ? 0 : -1);
        const tb::Sprite* sprite = resources.getSprite("random");
        ASSERT_EQ(sprite != nullptr, plain.sprite.has_value());
        if (sprite) {
            // The count is enough here; the frames' characters are compared in the test above.
            EXPECT_EQ(sprite->getFrameCount(), static_cast<int>(plain.sprite->frames.size()));
        }
        // The next seed loads under the same label and may expect no sprite, so this one must be
        // gone by then.
        resources.shutDown();
        log.shutDown();
        if (HasFailure())
            return;
    }
}

} // namespace
