// What a sprite author needs beside the engine's own messages: each fault of a sprite file named
// by the line where it stands. A plain value made from the file's bytes and the sprite that the
// engine's reader made of them; it keeps its own copy of the lines and points at nothing.
#pragma once

#include <thrimble/Sprite.h>

#include <string>
#include <vector>

struct SpriteFinding {
    int line; // 0 when the finding is about the whole file
    std::string text;
};

class SpriteFileAnalysis {
public:
    // sprite: what the engine's reader made of the same bytes, or null when it made none.
    SpriteFileAnalysis(const std::string& bytes, const tb::Sprite* sprite);
    // Nothing to analyse: a file that could not be read at all.
    SpriteFileAnalysis() = default;

    // Faults that make the sprite other than its author meant; each counts as a problem.
    const std::vector<SpriteFinding>& getProblems() const { return problems; }
    // Why the frame at index came out empty; empty text when it did not.
    std::string emptyFrameReason(int index) const;
    int getLineCount() const { return static_cast<int>(lines.size()); }

private:
    struct Line {
        int number;
        std::string text; // without its line feed and one carriage return before it
        bool terminated;  // ended by a line feed
    };

    void splitLines(const std::string& bytes);
    // The text the reader gets for the line at index: a line without its line feed is lost, and
    // past the end of the file there is nothing.
    std::string readerText(std::size_t index) const;
    // Walks a section from its opening line at index; the index after its closing line, or
    // npos when the reader drops the section (with the reason added to the problems).
    std::size_t walkSection(std::size_t index, const std::string& name, std::vector<Line>& inside);
    void sectionBroken(std::size_t index, const std::string& name, bool opening);
    void checkHeaderLine(const Line& line);
    void checkColor(const std::vector<Line>& header, const tb::Sprite& sprite);
    void explainFrames(const std::vector<Line>& body, int closingLine, const tb::Sprite& sprite);
    void add(int line, std::string text) { problems.push_back({line, std::move(text)}); }

    std::vector<Line> lines;
    bool byteOrderMark = false;
    std::vector<SpriteFinding> problems;
    std::vector<std::string> frameReasons;
};
