/*
 * Splits the bytes of a sprite file into numbered lines, walks the header and then the body as the
 * reader would, and records each fault with its line. The constructor runs everything, and the
 * queries only return what it stored. Lines must be split before a section is walked, and the body
 * is looked for only where an intact header ended. Faults of the file go to the problems, while
 * reasons for empty frames go to a separate list with one entry per frame.
 */
#include "SpriteFileAnalysis.h"

#include <thrimble/Color.h>

#include <utility>

namespace {

// Matched as beginnings of a line, so text after a key does not matter here. Only "color "
// includes its blank: a bare "color" is reported as no key. A key added here must also go into
// keyList, which the message shows.
const char* const headerKeys[] = {"frames",   "width",        "height",
                                  "slowdown", "transparency", "color "};
const std::string keyList = "frames, width, height, slowdown, color and transparency";
const std::string colorList = "black, red, green, yellow, blue, magenta, cyan and white";

bool startsWith(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

std::string lostLastLine(const std::string& text) {
    return "the last line, " + quoted(text) +
           ", has no line feed at its end, and the reader loses a line without one: end the "
           "file with a line feed";
}

} // namespace

// The byte-order mark must be noted before the first walk, since sectionBroken uses it to word its
// message. A broken header ends the analysis, as there is then no known start for the body.
SpriteFileAnalysis::SpriteFileAnalysis(const std::string& bytes, const tb::Sprite* sprite) {
    byteOrderMark = startsWith(bytes, "\xEF\xBB\xBF");
    splitLines(bytes);
    std::vector<Line> header;
    const std::size_t afterHeader = walkSection(0, "HEADER", header);
    if (afterHeader == std::string::npos)
        return;
    for (const Line& line : header)
        checkHeaderLine(line);
    if (sprite)
        checkColor(header, *sprite);
    std::vector<Line> body;
    // Walked even without a sprite, so that a broken body is still reported; only the frame
    // reasons need the sprite's size and frame count.
    const std::size_t afterBody = walkSection(afterHeader, "BODY", body);
    if (!sprite)
        return;
    if (afterBody == std::string::npos) {
        // Every frame gets the same reason, so any frame index still finds a text.
        frameReasons.assign(static_cast<std::size_t>(sprite->getFrameCount()),
                            "the body could not be read (see above)");
        return;
    }
    // afterBody is one past the closing line, hence the step back to get that line's number.
    explainFrames(body, lines[afterBody - 1].number, *sprite);
}

// Empty text also answers an index out of range, and every index when no frames were explained.
std::string SpriteFileAnalysis::emptyFrameReason(int index) const {
    if (index < 0 || index >= static_cast<int>(frameReasons.size()))
        return "";
    return frameReasons[static_cast<std::size_t>(index)];
}

void SpriteFileAnalysis::splitLines(const std::string& bytes) {
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find('\n', start);
        const bool terminated = end != std::string::npos;
        std::string text = bytes.substr(start, terminated ? end - start : std::string::npos);
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        lines.push_back({static_cast<int>(lines.size()) + 1, std::move(text), terminated});
        start = terminated ? end + 1 : bytes.size();
    }
}

std::string SpriteFileAnalysis::readerText(std::size_t index) const {
    if (index >= lines.size() || !lines[index].terminated)
        return "";
    return lines[index].text;
}

// An empty reader text stands for an empty line, a lost last line or the end of the file, and each
// stops the walk, so the loop always ends. sectionBroken then tells the three apart.
std::size_t SpriteFileAnalysis::walkSection(std::size_t index, const std::string& name,
                                            std::vector<Line>& inside) {
    if (readerText(index) != "<" + name + ">") {
        sectionBroken(index, name, true);
        return std::string::npos;
    }
    const std::string closing = "</" + name + ">";
    for (++index; readerText(index) != closing; ++index) {
        if (readerText(index).empty()) {
            sectionBroken(index, name, false);
            return std::string::npos;
        }
        inside.push_back(lines[index]);
    }
    return index + 1;
}

// The order of the tests matters: once the first three have passed, a fault inside a section can
// only be an empty line.
void SpriteFileAnalysis::sectionBroken(std::size_t index, const std::string& name, bool opening) {
    const std::string section = name == "HEADER" ? "header" : "body";
    if (lines.empty()) {
        add(0, "the file is empty");
        return;
    }
    if (index >= lines.size()) {
        add(0, "the file ends " +
                   std::string(opening ? "before the line "
                                       : "inside the " + section + ", before its line ") +
                   quoted(opening ? "<" + name + ">" : "</" + name + ">"));
        return;
    }
    const Line& line = lines[index];
    if (!line.terminated) {
        add(line.number, lostLastLine(line.text));
        return;
    }
    if (!opening) {
        add(line.number, "an empty line inside the " + section + ": the reader drops the whole " +
                             section + " there");
        return;
    }
    // The mark is still part of the first line's text, so its three bytes are cut from the
    // quotation. The message then names the mark, as the quoted text may look just like the line
    // wanted.
    const bool marked = index == 0 && byteOrderMark;
    std::string text = quoted(marked ? line.text.substr(3) : line.text) + " stands where " +
                       quoted("<" + name + ">") + " must, alone on its line";
    if (marked)
        text += ", but the file begins with a byte-order mark (saved as \"UTF-8 with BOM\")";
    else if (startsWith(line.text, "<" + name + ">"))
        text += "; something follows it on the line";
    else if (line.text.empty())
        text += "; the line is empty";
    add(line.number, text);
}

void SpriteFileAnalysis::checkHeaderLine(const Line& line) {
    for (const char* key : headerKeys)
        if (startsWith(line.text, key))
            return;
    // The reader skips every line that belongs to no key; one that starts with # is a comment.
    if (startsWith(line.text, "#"))
        return;
    add(line.number, quoted(line.text) +
                         " is no header key, so the reader ignores the line; the "
                         "keys are " +
                         keyList);
}

// The sprite decides whether the colour is unknown; the header only supplies the line to blame,
// the first that begins with "color ". Without such a line nothing is reported.
void SpriteFileAnalysis::checkColor(const std::vector<Line>& header, const tb::Sprite& sprite) {
    if (sprite.getColor() != tb::Color::Undefined)
        return;
    for (const Line& line : header) {
        if (!startsWith(line.text, "color "))
            continue;
        const std::string name = line.text.substr(6);
        std::string text = quoted(name) +
                           " is no colour name, so the sprite is drawn white; the "
                           "names are " +
                           colorList + ", in any case";
        if (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
            text += " (this one ends in a blank)";
        add(line.number, text);
        return;
    }
}

// Frames share one position in the body. With width 3 and height 2, the lines "abc", "abc", "end"
// move it from 0 to 3, where the next frame starts. A frame that fails leaves it at the offending
// line, and the next frame is tried from there.
void SpriteFileAnalysis::explainFrames(const std::vector<Line>& body, int closingLine,
                                       const tb::Sprite& sprite) {
    const int width = sprite.getWidth();
    const int height = sprite.getHeight();
    const std::string bodyEnds = "the body ends at line " + std::to_string(closingLine);
    std::size_t next = 0;
    for (int frame = 0; frame < sprite.getFrameCount(); ++frame) {
        std::string reason;
        for (int row = 0; row < height && reason.empty(); ++row) {
            // As the reader does: with no lines left, rows of width 0 all match nothing.
            if (next >= body.size() && width == 0)
                break;
            if (next >= body.size()) {
                reason = "no line is left for row " + std::to_string(row + 1) + ": " + bodyEnds;
                break;
            }
            const Line& line = body[next];
            // Length alone makes a row: at width 3 even "end" passes as one, so a frame short of a
            // row is noticed only at the line after it.
            if (static_cast<int>(line.text.size()) != width) {
                reason = "line " + std::to_string(line.number) + ": row " +
                         std::to_string(row + 1) + " is " + std::to_string(line.text.size()) +
                         " characters long, the width is " + std::to_string(width);
                break;
            }
            ++next;
        }
        if (reason.empty() && (next >= body.size() || body[next].text != "end"))
            reason = next >= body.size()
                         ? "no \"end\" line follows its rows: " + bodyEnds
                         : "line " + std::to_string(body[next].number) + ": " +
                               quoted(body[next].text) + " stands where \"end\" must close it";
        if (reason.empty())
            ++next;
        // Pushed for good frames too, with empty text, to keep the list's indexes equal to the
        // frame numbers.
        frameReasons.push_back(reason);
    }
}
