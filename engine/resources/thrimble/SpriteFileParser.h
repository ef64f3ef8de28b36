// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// Reads one sprite file into a sprite and the list of what the reading met, each at its line:
// the one set of rules that both the resource manager (which logs the messages) and the sprite
// checker (which shows them beside its explanations) use. A result owns its sprite until taken.
#pragma once

#include <thrimble/Sprite.h>

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace tb {

struct SpriteDiagnostic {
    int line;            // the file's line it is about, from 1; 0 when it is about the whole file
    std::string message; // as the log gets it, line feed included
};

struct SpriteFileResult {
    std::unique_ptr<Sprite> sprite; // null when the file gave no sprite
    // The reader's messages in the order it met them; the log gets exactly these.
    std::vector<SpriteDiagnostic> messages;
    // Why the file could not be read at all ("no such file", "permission denied", ...); empty
    // when it could.
    std::string unreadable;
    // Lines taken from the file before the reader stopped.
    int linesRead = 0;

    // Only when explanations were asked for: faults in words for the sprite's author (a line
    // that is no header key, a colour name that is none, a broken section), and for each frame
    // why it came out empty (empty text for a frame that did not).
    std::vector<SpriteDiagnostic> faults;
    std::vector<std::string> emptyFrameReasons;
};

class SpriteFileParser {
public:
    enum class Detail {
        Messages,  // what the engine needs; memory bounded by what the declared frames can use
        Explained, // also the faults and the empty frames' reasons, for the sprite checker
    };

    explicit SpriteFileParser(Detail detail = Detail::Messages) : detail(detail) {}

    // Opens and reads the named file; label names the sprite and the messages.
    SpriteFileResult readFile(const std::string& fileName, const std::string& label) const;

    // Reads from a stream already open. size is the number of bytes the stream holds, or -1
    // when that cannot be known before it is read (a pipe); fileName only names the file in
    // messages.
    SpriteFileResult read(std::istream& in, const std::string& label, long long size,
                          const std::string& fileName) const;

    // The engine colour of a colour name, in any case; Color::Undefined for any other text.
    static Color colorFromName(std::string name);

    // Bytes of the stream, or -1 when the stream cannot tell (a pipe); the read position is kept.
    static long long streamSize(std::istream& in);

private:
    Detail detail;
};

} // namespace tb
