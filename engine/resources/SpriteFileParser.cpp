// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include <thrimble/SpriteFileParser.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <istream>
#include <limits>
#include <optional>

namespace tb {

namespace {

const std::string headerName = "HEADER";
const std::string bodyName = "BODY";
const std::string endToken = "end";
const std::string byteOrderMark = "\xEF\xBB\xBF";

// The header keys, in the order the reader looks them up; no key begins another, so a line
// belongs to one key at most.
enum Key { Frames, Width, Height, Slowdown, Transparency, ColorName, keyCount };
const std::string keyNames[keyCount] = {"frames",   "width",        "height",
                                        "slowdown", "transparency", "color "};
const std::string keyList = "frames, width, height, slowdown, color and transparency";
const std::string colorList = "black, red, green, yellow, blue, magenta, cyan and white";

// A header line's value is read from its first this many characters, so that no line, however
// long, is held whole.
constexpr std::size_t headerKeep = 4096;
// Enough of a body line to tell the section's closing line or "end" from any other line.
constexpr std::size_t tokenKeep = 16;
// No line of a sprite file is longer, a frame row included: at a longer one the reader stops, so
// that an endless line (a device, a pipe) ends the reading instead of the reading never ending.
constexpr long long longestLine = 1 << 20;
constexpr std::size_t keepAll = std::numeric_limits<std::size_t>::max();
// Before a pipe has been read, no count that is not negative can be ruled out.
constexpr long long anyFrameCount = std::numeric_limits<long long>::max();

std::string formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string formatted(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    std::va_list again;
    va_copy(again, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);
    std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
    if (length > 0)
        std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    return text;
}

bool startsWith(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}

std::string inQuotes(const std::string& text) {
    return "\"" + text + "\"";
}

// Every frame needs at least its "end" line and line feed, so a file can hold no more than this.
long long mostFramesIn(long long bytes) {
    return bytes / 4;
}

// One line as the file holds it, and what the reader makes of it.
struct Line {
    int number = 0;
    std::string text;       // its first characters, without the line feed and one carriage return
    long long length = 0;   // of the whole line, counted the same way
    bool extracted = false; // anything at all was taken from the file, a line feed at least
    // A line the reader gets: ended by a line feed, or by the end of the file, as editors such
    // as Notepad leave the last line.
    bool good = false;
    bool tooLong = false; // longer than any line may be: the reader stopped inside it

    bool is(const std::string& token) const {
        return good && length == static_cast<long long>(token.size()) && text == token;
    }
    // Sections end at a line that the reader gets as empty text.
    bool emptyForReader() const { return !good || length == 0; }
};

// Takes lines from a stream one at a time, holding no more of each than asked for.
class LineSource {
public:
    explicit LineSource(std::istream& in) : buffer(in.rdbuf()) {}

    Line next(std::size_t keep) {
        if (lineNumber == 0)
            skipByteOrderMark();
        Line line;
        line.number = ++lineNumber;
        char last = 0;
        bool fed = false;
        while (at < end || refill()) {
            line.extracted = true;
            const char* const start = chunk + at;
            const char* const feed = static_cast<const char*>(std::memchr(start, '\n', end - at));
            const std::size_t count = static_cast<std::size_t>((feed ? feed : chunk + end) - start);
            if (count > 0) {
                line.length += static_cast<long long>(count);
                last = start[count - 1];
                // One more than asked for, so that a carriage return at the end can be dropped.
                if (line.text.size() <= keep) {
                    const std::size_t room = keep - line.text.size();
                    line.text.append(start, room >= count ? count : room + 1);
                }
            }
            at += count;
            if (feed) {
                ++at;
                fed = true;
                break;
            }
            // Past the longest line even if a carriage return came next.
            if (line.length > longestLine + 1) {
                stop(line);
                break;
            }
        }
        line.good = line.extracted && !line.tooLong;
        if (line.extracted) {
            ++linesRead;
            bytesRead += line.length + (fed ? 1 : 0);
        }
        if (last == '\r' && !line.tooLong) {
            --line.length;
            if (static_cast<long long>(line.text.size()) > line.length)
                line.text.pop_back();
        }
        if (line.good && line.length > longestLine)
            stop(line);
        if (line.text.size() > keep)
            line.text.resize(keep);
        return line;
    }

    int linesRead = 0;
    long long bytesRead = 0;

private:
    // Notepad saves "UTF-8 with BOM" with three bytes before the first line that belong to no
    // line. Only matching bytes are taken, so that a file beginning with one or two of them
    // still has them in its first line.
    void skipByteOrderMark() {
        using traits = std::char_traits<char>;
        try {
            while (buffer && end < byteOrderMark.size()) {
                const traits::int_type next = buffer->sgetc();
                if (traits::eq_int_type(next, traits::eof()) ||
                    traits::to_char_type(next) != byteOrderMark[end])
                    break;
                chunk[end++] = traits::to_char_type(buffer->sbumpc());
            }
        } catch (...) {
            buffer = nullptr;
        }
        if (end < byteOrderMark.size())
            return;
        bytesRead += static_cast<long long>(end);
        end = 0;
    }

    // Nothing more is taken from the file: to the reader it ends inside this line.
    void stop(Line& line) {
        line.tooLong = true;
        line.good = false;
        buffer = nullptr;
        at = 0;
        end = 0;
    }

    // Takes what the stream has ready, waiting only when it has nothing (as a pipe may).
    bool refill() {
        using traits = std::char_traits<char>;
        at = 0;
        end = 0;
        if (!buffer)
            return false;
        // A file buffer throws when a read fails (a directory, a lost disk); to the reader that
        // is where the file ends, as it is to a stream's getline.
        try {
            if (traits::eq_int_type(buffer->sgetc(), traits::eof()))
                return false;
            const std::streamsize ready = std::max<std::streamsize>(buffer->in_avail(), 1);
            const std::streamsize got =
                buffer->sgetn(chunk, std::min<std::streamsize>(ready, sizeof chunk));
            end = got > 0 ? static_cast<std::size_t>(got) : 0;
        } catch (...) {
            buffer = nullptr;
        }
        return end > 0;
    }

    std::streambuf* buffer;
    int lineNumber = 0;
    char chunk[4096];
    std::size_t at = 0;
    std::size_t end = 0;
};

// The frames of a body, read as its lines come, one line in front at a time: each frame takes
// height rows of exactly width characters and an "end" line. The body holds a frame while a line
// is left for it. A frame that fails leaves the line it failed on in front, so one that fails
// before taking any line leaves every later frame the same front and the same fate: those, like
// the frames for which no line is left, are more than the body holds, and are only counted.
class FrameReading {
public:
    // The frames' messages go to the end of messages, where they stay unless taken back.
    FrameReading(int width, int height, int frames, bool explain,
                 std::vector<SpriteDiagnostic>& messages)
        : width(width), height(height), explain(explain), messages(messages),
          firstMessage(messages.size()) {
        restart(frames);
    }

    // Takes back the messages of the frames read so far, as when the reader drops the body.
    void dropMessages() {
        const auto first = messages.begin() + static_cast<std::ptrdiff_t>(firstMessage);
        messages.erase(first, first + static_cast<std::ptrdiff_t>(messageCount));
        messageCount = 0;
    }

    // Starts again over no lines at all, as when the reader dropped the body.
    void restart(int frameCount) {
        left = std::max(frameCount, 0);
        made = {};
        dropMessages();
        firstMessage = messages.size();
        reasons.clear();
        beyondBody = 0;
        startNext();
    }

    // A sprite of the frames the body held, with room for those alone.
    std::unique_ptr<Sprite> takeSprite() {
        auto sprite = std::make_unique<Sprite>(static_cast<int>(made.size()));
        for (; !made.empty(); made.pop_front())
            sprite->addFrame(std::move(made.front()));
        return sprite;
    }

    int framesMade() const { return static_cast<int>(made.size()); }

    bool wantsLines() const { return left > 0; }

    void take(const Line& line) {
        while (left > 0) {
            if (row < height) {
                if (line.length != width) {
                    fail(line.number, rowMismatch(static_cast<int>(line.length)),
                         explain
                             ? "line " + std::to_string(line.number) + ": row " +
                                   std::to_string(row + 1) + " is " + std::to_string(line.length) +
                                   " characters long, the width is " + std::to_string(width)
                             : "");
                    continue;
                }
                characters += line.text;
                ++row;
                tookLine = true;
                return;
            }
            if (line.is(endToken)) {
                complete();
                return;
            }
            fail(line.number, missingEnd(),
                 explain ? "line " + std::to_string(line.number) + ": " + inQuotes(line.text) +
                               " stands where \"end\" must close it"
                         : "");
        }
    }

    // No lines are left: closingLine is the body's closing line, or 0 when there was no body.
    void finish(int closingLine) {
        const std::string bodyEnds = "the body ends at line " + std::to_string(closingLine);
        while (left > 0) {
            if (row == 0 && !tookLine) {
                beyondBody = left;
                left = 0;
                return;
            }
            // With no lines left, rows of width 0 all match the nothing in front.
            if (row < height && width != 0) {
                fail(closingLine, rowMismatch(0),
                     "no line is left for row " + std::to_string(row + 1) + ": " + bodyEnds);
                continue;
            }
            fail(closingLine, missingEnd(), "no \"end\" line follows its rows: " + bodyEnds);
        }
    }

    // Why each frame is empty, in order; empty text for a frame that is not.
    std::vector<std::string> reasons;
    // The declared frames after those made, which the body did not hold.
    long long beyondBody = 0;

private:
    std::string rowMismatch(int received) const {
        return formatted("Error matching frame, expected: %d, recevied: %d\n", width, received);
    }
    std::string missingEnd() const {
        return formatted(
            "Error parsing frame with width %d and height %d (Could not find end token)\n", width,
            height);
    }

    void fail(int lineNumber, std::string message, std::string reason) {
        store(Frame());
        messages.push_back({lineNumber, std::move(message)});
        ++messageCount;
        if (explain)
            reasons.push_back(std::move(reason));
        --left;
        const bool tookNothing = !tookLine;
        startNext();
        if (tookNothing) {
            beyondBody = left;
            left = 0;
        }
    }

    void complete() {
        store(Frame(width, height, std::move(characters)));
        if (explain)
            reasons.emplace_back();
        --left;
        startNext();
    }

    void store(Frame frame) { made.push_back(std::move(frame)); }

    void startNext() {
        row = 0;
        characters.clear();
        tookLine = false;
    }

    const int width;
    const int height;
    const bool explain;
    std::vector<SpriteDiagnostic>& messages;
    std::size_t firstMessage;
    std::size_t messageCount = 0;
    long long left = 0;
    int row = 0;
    std::string characters;
    bool tookLine = false;
    // Kept apart until the body is done, so that the sprite's room is only what they need; in
    // blocks that are never copied as they grow, and freed as the sprite takes them.
    std::deque<Frame> made;
};

// One reading of one file: what the reader's rules make of it, line by line.
class Reading {
public:
    Reading(std::istream& in, const std::string& label, long long size, const std::string& fileName,
            bool explain)
        : source(in), label(label), size(size), fileName(fileName), explain(explain) {}

    SpriteFileResult run() {
        readHeader();
        const int frames = findIntKey(Frames);
        const int width = findIntKey(Width);
        const int height = findIntKey(Height);
        const int slowdown = findIntKey(Slowdown);
        int transparency = findIntKey(Transparency);
        std::string colorText = findColorKey();
        const bool sizeKnown = size >= 0;
        if (!headerIsComplete(frames, width, height, slowdown,
                              sizeKnown ? mostFramesIn(size) : anyFrameCount)) {
            result.linesRead = source.linesRead;
            // The reader stops here; the checker still wants to hear of a broken body.
            if (explain && headerRead) {
                FrameReading none(0, 0, 0, false, result.messages);
                readBody(none, 0, false);
            }
            return std::move(result);
        }
        colorText = checkedColor(std::move(colorText));
        if (transparency == -1)
            transparency = 0;

        FrameReading body(width, height, frames, explain, result.messages);
        const bool bodyRead = readBody(body, width, true);
        result.linesRead = source.linesRead;
        // A pipe's length is known only once it has been read: its frames can lie only in what
        // the header and the body took from it.
        if (!sizeKnown && !frameCountFits(frames, mostFramesIn(source.bytesRead))) {
            body.dropMessages();
            return std::move(result);
        }
        if (bodyRead) {
            body.finish(closingLine);
        } else {
            body.restart(frames);
            body.finish(0);
        }
        sayBeyondBody(frames, body, bodyRead);

        std::unique_ptr<Sprite> sprite = body.takeSprite();
        sprite->setWidth(width);
        sprite->setHeight(height);
        sprite->setTransparency(static_cast<char>(transparency & 0xff));
        sprite->setSlowdown(slowdown);
        sprite->setColor(SpriteFileParser::colorFromName(colorText));
        sprite->setLabel(label);
        if (explain)
            result.emptyFrameReasons = std::move(body.reasons);
        result.sprite = std::move(sprite);
        return std::move(result);
    }

private:
    void message(int line, std::string text) { result.messages.push_back({line, std::move(text)}); }
    void fault(int line, std::string text) {
        if (explain)
            result.faults.push_back({line, std::move(text)});
    }

    Line readSpriteLine(std::size_t keep, bool logged) {
        Line line = source.next(explain ? keepAll : keep);
        if (!logged || line.good)
            return line;
        if (line.tooLong)
            message(line.number,
                    formatted("Error: Line %d of sprite file %s is longer than %lld characters; "
                              "the file is read no further\n",
                              line.number, fileName.c_str(), longestLine));
        else
            message(line.number, "Error getting line\n");
        return line;
    }

    void readHeader() {
        const Line opening = readSpriteLine(headerKeep, true);
        if (!opening.is("<" + headerName + ">")) {
            message(opening.number, formatted("Error reading data beginning with delimiter %s\n",
                                              headerName.c_str()));
            sectionBroken(opening, headerName, true);
            return;
        }
        const std::string closing = "</" + headerName + ">";
        std::vector<SpriteDiagnostic> notKeys;
        std::optional<Line> found[keyCount];
        for (Line line = readSpriteLine(headerKeep, true); !line.is(closing);
             line = readSpriteLine(headerKeep, true)) {
            if (line.emptyForReader()) {
                message(line.number, formatted("Error reading data ending with delimiter %s\n",
                                               headerName.c_str()));
                sectionBroken(line, headerName, false);
                return;
            }
            const int key = keyOf(line.text);
            if (key == keyCount) {
                // Lines that belong to no key are skipped; one that starts with # is a comment.
                if (explain && !startsWith(line.text, "#"))
                    notKeys.push_back({line.number, inQuotes(line.text) +
                                                        " is no header key, so the reader ignores "
                                                        "the line; the keys are " +
                                                        keyList});
                continue;
            }
            // Every line for a key after its first is ignored.
            if (!found[key])
                found[key] = std::move(line);
        }
        headerRead = true;
        for (int key = 0; key < keyCount; ++key)
            keys[key] = std::move(found[key]);
        for (SpriteDiagnostic& notKey : notKeys)
            fault(notKey.line, std::move(notKey.message));
    }

    static int keyOf(const std::string& text) {
        for (int key = 0; key < keyCount; ++key)
            if (startsWith(text, keyNames[key]))
                return key;
        return keyCount;
    }

    // What the reader gets of a header line's value.
    std::string valueOf(Key key) const {
        const std::string& text = keys[key]->text;
        return text.substr(0, headerKeep).substr(keyNames[key].size());
    }

    int findIntKey(Key key) const {
        if (!keys[key])
            return -1;
        // The character after the key is a separator, whatever it is.
        const std::string value = valueOf(key);
        return std::atoi(value.size() > 1 ? value.c_str() + 1 : "");
    }

    // The colour is optional: without its line the sprite is white, and nothing is said.
    std::string findColorKey() const { return keys[ColorName] ? valueOf(ColorName) : "white"; }

    int keyLine(Key key) const { return keys[key] ? keys[key]->number : 0; }

    bool headerIsComplete(int frames, int width, int height, int slowdown, long long mostFrames) {
        if (frames == -1) {
            message(0, formatted("Error: Filed to parse frame count of sprite with label %s\n",
                                 label.c_str()));
            return false;
        }
        if (!frameCountFits(frames, mostFrames))
            return false;
        if (slowdown == -1) {
            message(0, formatted("Error: Filed to parse slowdown of sprite with label %s\n",
                                 label.c_str()));
            return false;
        }
        if (width == -1) {
            message(0, formatted("Error: Failed to parse width of sprite with label %s\n",
                                 label.c_str()));
            return false;
        }
        if (height == -1) {
            message(0, formatted("Error: Failed to parse height of sprite with label %s\n",
                                 label.c_str()));
            return false;
        }
        return true;
    }

    // The count becomes the sprite's capacity, so a negative one or one that the file could not
    // hold is refused before anything is allocated from it.
    bool frameCountFits(int frames, long long mostFrames) {
        if (frames >= 0 && frames <= mostFrames)
            return true;
        message(keyLine(Frames),
                formatted("Error: Frame count %d of sprite with label %s is out of range\n", frames,
                          label.c_str()));
        return false;
    }

    // The colour name the sprite gets; a name that is none is drawn white, and said so once.
    std::string checkedColor(std::string name) {
        if (name.empty()) {
            message(keyLine(ColorName),
                    formatted("Error: Failed to parse color of sprite with label %s, set to "
                              "default color white\n",
                              label.c_str()));
            return "white";
        }
        if (SpriteFileParser::colorFromName(name) != Color::Undefined)
            return name;
        const int line = keyLine(ColorName);
        message(line, formatted("Error: Unknown color \"%s\" at line %d of sprite file %s, drawn "
                                "white\n",
                                name.c_str(), line, fileName.c_str()));
        const std::string& whole = keys[ColorName]->text;
        std::string text = inQuotes(whole.substr(keyNames[ColorName].size())) +
                           " is no colour name, so the sprite is drawn white; the names are " +
                           colorList + ", in any case";
        const char last = whole.back();
        if (last == ' ' || last == '\t')
            text += " (this one ends in a blank)";
        fault(line, text);
        return name;
    }

    // Reads the body's lines into the frames; false when the reader drops the body. Unlogged,
    // it only looks for the faults of a body that the reader would not have read.
    bool readBody(FrameReading& frames, int width, bool logged) {
        const Line opening = readSpriteLine(tokenKeep, logged);
        if (!opening.is("<" + bodyName + ">")) {
            if (logged)
                message(opening.number,
                        formatted("Error reading data beginning with delimiter %s\n",
                                  bodyName.c_str()));
            sectionBroken(opening, bodyName, true);
            return false;
        }
        const std::string closing = "</" + bodyName + ">";
        const std::size_t rowKeep =
            std::max(static_cast<std::size_t>(std::max(width, 0)), tokenKeep);
        for (;;) {
            // Lines after the last frame's are passed over: read, looked at and dropped.
            const Line line = readSpriteLine(frames.wantsLines() ? rowKeep : tokenKeep, logged);
            if (line.is(closing)) {
                closingLine = line.number;
                return true;
            }
            if (line.emptyForReader()) {
                if (logged)
                    message(line.number, formatted("Error reading data ending with delimiter %s\n",
                                                   bodyName.c_str()));
                sectionBroken(line, bodyName, false);
                return false;
            }
            frames.take(line);
        }
    }

    // The declared frames that the body did not hold are not made: said once, not once each.
    void sayBeyondBody(int frames, const FrameReading& body, bool bodyRead) {
        if (body.beyondBody == 0)
            return;
        const int made = body.framesMade();
        message(keyLine(Frames),
                formatted("Error: Sprite with label %s declares %d frames but its body holds %d; "
                          "no more are made\n",
                          label.c_str(), frames, made));
        fault(keyLine(Frames), "the header declares " + std::to_string(frames) + " frames, but " +
                                   (bodyRead ? "the body holds " + std::to_string(made)
                                             : "the body could not be read (see above)") +
                                   ", so the sprite has " + std::to_string(made));
    }

    // Why a section was dropped, in words for the sprite's author.
    void sectionBroken(const Line& line, const std::string& name, bool opening) {
        if (!explain)
            return;
        const std::string section = name == headerName ? "header" : "body";
        const std::string openingLine = "<" + name + ">";
        if (!line.extracted && line.number == 1) {
            fault(0, "the file is empty");
            return;
        }
        if (!line.extracted) {
            fault(0, "the file ends " + (opening ? "before the line " + inQuotes(openingLine)
                                                 : "inside the " + section + ", before its line " +
                                                       inQuotes("</" + name + ">")));
            return;
        }
        if (line.tooLong) {
            fault(line.number, "the line is longer than " + std::to_string(longestLine) +
                                   " characters, which no line of a sprite file may be: the "
                                   "reader stops there");
            return;
        }
        if (!opening) {
            fault(line.number, "an empty line inside the " + section +
                                   ": the reader drops the whole " + section + " there");
            return;
        }
        // One at the very start of the file is skipped; this is another, as when files saved
        // with one are joined.
        const bool marked = startsWith(line.text, byteOrderMark);
        std::string text = inQuotes(marked ? line.text.substr(byteOrderMark.size()) : line.text) +
                           " stands where " + inQuotes(openingLine) + " must, alone on its line";
        if (marked)
            text +=
                ", but a byte-order mark stands before it: only the one that begins the file is "
                "skipped";
        else if (startsWith(line.text, openingLine))
            text += "; something follows it on the line";
        else if (line.text.empty())
            text += "; the line is empty";
        fault(line.number, text);
    }

    LineSource source;
    const std::string& label;
    const long long size;
    const std::string& fileName;
    const bool explain;
    SpriteFileResult result;
    std::optional<Line> keys[keyCount];
    bool headerRead = false;
    int closingLine = 0;
};

std::string reasonFor(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return "no such file";
    case EACCES:
    case EPERM:
        return "permission denied";
    case EISDIR:
        return "is a directory";
    default:
        break;
    }
    std::string text = error != 0 ? std::strerror(error) : "could not be opened";
    if (!text.empty())
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

SpriteFileResult unreadableFile(const std::string& fileName, int error) {
    SpriteFileResult result;
    result.unreadable = reasonFor(error);
    // A file that is not there keeps the message the engine has always given it.
    if (error == ENOENT || error == ENOTDIR)
        result.messages.push_back(
            {0, formatted("RESOURCE MANAGER ERROR: COULD NOT FIND FILE %s\n", fileName.c_str())});
    else
        result.messages.push_back(
            {0, formatted("RESOURCE MANAGER ERROR: COULD NOT READ FILE %s (%s)\n", fileName.c_str(),
                          result.unreadable.c_str())});
    return result;
}

} // namespace

SpriteFileResult SpriteFileParser::readFile(const std::string& fileName,
                                            const std::string& label) const {
    errno = 0;
    // A UTF-8 name on every system: Windows' narrow calls read the ANSI code page.
    const std::filesystem::path path = std::filesystem::u8path(fileName);
    std::ifstream file(path);
    if (!file.is_open())
        return unreadableFile(fileName, errno);
    SpriteFileResult result = read(file, label, streamSize(file), fileName);
    // A directory opens like a file here and gives no line at all, as an empty file does.
    std::error_code ignored;
    if (result.linesRead == 0 && std::filesystem::is_directory(path, ignored))
        return unreadableFile(fileName, EISDIR);
    return result;
}

SpriteFileResult SpriteFileParser::read(std::istream& in, const std::string& label, long long size,
                                        const std::string& fileName) const {
    return Reading(in, label, size, fileName, detail == Detail::Explained).run();
}

Color SpriteFileParser::colorFromName(std::string name) {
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

long long SpriteFileParser::streamSize(std::istream& in) {
    const std::streampos start = in.tellg();
    if (start < 0) {
        in.clear();
        return -1;
    }
    in.seekg(0, std::ios::end);
    const std::streampos end = in.tellg();
    in.clear();
    in.seekg(start);
    return end < 0 ? -1 : static_cast<long long>(end);
}

} // namespace tb
