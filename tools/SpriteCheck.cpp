// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// thrimble-sprite-check FILE...: reads each sprite file with the engine's own reader and shows
// the sprite it makes, every message the reader gives the log, and each fault at its line.
// Exits with 1 when any file gives no sprite, an empty frame or another problem.
#include <thrimble/SpriteFileParser.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const colorNames[] = {"black", "red",     "green", "yellow",
                                  "blue",  "magenta", "cyan",  "white"};

std::string colorName(tb::Color color) {
    const int code = static_cast<int>(color);
    return code >= 0 && code < 8 ? colorNames[code] : "undefined (drawn white)";
}

std::string transparencyText(char transparency) {
    if (transparency == 0)
        return "none";
    const int code = static_cast<unsigned char>(transparency);
    std::string text = std::to_string(code);
    if (code > 32 && code < 127)
        text += std::string(" '") + transparency + "'";
    else if (code == 32)
        text += " (space)";
    return text;
}

// What is read of a pipe or a device at most: no sprite file is near it, and one that never
// ends (/dev/zero) must not fill the memory before the reader sees its first line.
constexpr std::size_t mostBytes = 64u << 20;

// The file's bytes, up to mostBytes; `cut` tells whether more followed.
std::string readAll(const fs::path& path, bool& cut) {
    std::ifstream file(path, std::ios::binary);
    std::string bytes;
    char chunk[1 << 16];
    cut = false;
    while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
        const std::size_t got = static_cast<std::size_t>(file.gcount());
        if (bytes.size() + got > mostBytes) {
            bytes.append(chunk, mostBytes - bytes.size());
            cut = true;
            break;
        }
        bytes.append(chunk, got);
    }
    return bytes;
}

// A byte-order mark that begins a file is no part of its first line, as the reader skips it.
std::size_t markLength(const char* bytes, std::size_t size) {
    const char mark[] = "\xEF\xBB\xBF";
    return size >= 3 && std::equal(mark, mark + 3, bytes) ? 3 : 0;
}

// Lines of bytes, a last one without its line feed included.
int lineCount(const std::string& bytes) {
    const auto start =
        bytes.begin() + static_cast<std::ptrdiff_t>(markLength(bytes.data(), bytes.size()));
    const auto feeds = std::count(start, bytes.end(), '\n');
    const bool cutShort = start != bytes.end() && bytes.back() != '\n';
    return static_cast<int>(feeds) + (cutShort ? 1 : 0);
}

// The same of a stream, of which nothing is kept.
int lineCount(std::istream& in) {
    long long lines = 0;
    char last = '\n';
    char chunk[1 << 16];
    bool first = true;
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        const auto got = static_cast<std::size_t>(in.gcount());
        const std::size_t skip = first ? markLength(chunk, got) : 0;
        first = false;
        if (got == skip)
            continue;
        lines += std::count(chunk + skip, chunk + got, '\n');
        last = chunk[got - 1];
    }
    return static_cast<int>(lines + (last != '\n' ? 1 : 0));
}

void printFrame(const tb::Frame& frame) {
    // Bars show where each row begins and ends, since rows often end in blanks.
    for (int row = 0; row < frame.getHeight(); ++row)
        std::cout << "    |"
                  << frame.getCharacters().substr(static_cast<std::size_t>(row) * frame.getWidth(),
                                                  frame.getWidth())
                  << "|\n";
}

// Prints the sprite; false when one of its frames is empty.
bool printSprite(const tb::Sprite& sprite, const std::vector<std::string>& emptyFrameReasons) {
    std::cout << "  size " << sprite.getWidth() << " x " << sprite.getHeight() << ", "
              << sprite.getFrameCount() << " frame(s), colour " << colorName(sprite.getColor())
              << ", slowdown " << sprite.getSlowdown() << ", transparency "
              << transparencyText(sprite.getTransparency()) << "\n";
    bool allDrawn = true;
    for (int i = 0; i < sprite.getFrameCount(); ++i) {
        const tb::Frame& frame = sprite.getFrame(i);
        if (frame.isEmpty()) {
            const std::size_t index = static_cast<std::size_t>(i);
            const std::string reason =
                index < emptyFrameReasons.size() ? emptyFrameReasons[index] : "";
            std::cout << "  frame " << i + 1 << ": EMPTY (it draws nothing)"
                      << (reason.empty() ? "" : ": " + reason) << "\n";
            allDrawn = false;
            continue;
        }
        std::cout << "  frame " << i + 1 << ":\n";
        printFrame(frame);
    }
    return allDrawn;
}

void printProblem(const tb::SpriteDiagnostic& finding) {
    std::cout << "  ";
    if (finding.line > 0)
        std::cout << "line " << finding.line << ": ";
    std::cout << finding.message << "\n";
}

// The reader's message as the log gets it, with the line it is about.
void printMessage(const tb::SpriteDiagnostic& diagnostic) {
    std::string text = diagnostic.message;
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    std::cout << "  log: " << text;
    if (diagnostic.line > 0)
        std::cout << " (line " << diagnostic.line << ")";
    std::cout << "\n";
}

// The engine reads a file by its name; a pipe can be read only once, so its bytes are read here
// and given to the same reader as a file of those bytes would be. `lines`: how many the file
// has; `cut`: a pipe or device went on past the most that is read of one.
tb::SpriteFileResult readSpriteFile(const fs::path& path, int& lines, bool& cut) {
    const tb::SpriteFileParser parser(tb::SpriteFileParser::Detail::Explained);
    const std::string label = path.string();
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    lines = 0;
    cut = false;
    if (fs::is_regular_file(status) || fs::is_directory(status) || !fs::exists(status)) {
        tb::SpriteFileResult result = parser.readFile(path.string(), label);
        std::ifstream file(path, std::ios::binary);
        if (result.unreadable.empty())
            lines = lineCount(file);
        return result;
    }
    std::string bytes = readAll(path, cut);
    lines = lineCount(bytes);
    // Read where they lie: a string stream would copy them.
    struct Bytes : std::streambuf {
        explicit Bytes(std::string& text) {
            setg(text.data(), text.data(), text.data() + text.size());
        }
    } buffer(bytes);
    std::istream in(&buffer);
    return parser.read(in, label, static_cast<long long>(bytes.size()), path.string());
}

// Checks one file; false when it gives no sprite, an empty frame or another problem.
bool checkFile(const fs::path& path) {
    int lines = 0;
    bool cut = false;
    const tb::SpriteFileResult result = readSpriteFile(path, lines, cut);
    const tb::Sprite* sprite = result.sprite.get();

    std::cout << path.string() << ": " << (sprite ? "sprite" : "NO SPRITE") << "\n";
    if (cut)
        std::cout << "  only its first " << (mostBytes >> 20)
                  << " MiB were read: it goes on past them, as no sprite file does\n";
    for (const tb::SpriteDiagnostic& problem : result.faults)
        printProblem(problem);
    const bool drawn = sprite && printSprite(*sprite, result.emptyFrameReasons);
    const bool good = drawn && result.faults.empty() && !cut;
    if (!sprite && result.unreadable.empty())
        std::cout << "  reading stopped after line " << result.linesRead << " of " << lines << "\n";
    for (const tb::SpriteDiagnostic& message : result.messages)
        printMessage(message);
    return good;
}

void printUsage(std::ostream& out) {
    out << "usage: thrimble-sprite-check FILE...\n"
           "\n"
           "Reads each sprite file with the engine's own reader and shows the sprite it makes:\n"
           "its size, frame count, colour, slowdown and transparency, and every frame between\n"
           "bars. Every message the reader logs is shown with its line, and each fault is named\n"
           "by its line: a row of the wrong length, a frame without its \"end\" line, a header\n"
           "line that is no key (lines beginning with # are comments), a colour name the engine\n"
           "does not know, more frames declared than the body holds, a line longer than 1 MiB\n"
           "(the reader stops there). Files as editors save them read the same: with a\n"
           "byte-order mark, with CR LF line ends, without a line feed after the last line.\n"
           "A pipe may stand for a file; at most 64 MiB of one are read.\n"
           "\n"
           "Exit status: 0 when every file gives a sprite without problems, 1 when any does\n"
           "not, 2 when the checker cannot run.\n";
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        printUsage(std::cerr);
        return 2;
    }
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--help" || word == "-h") {
            printUsage(std::cout);
            return 0;
        }
    }
    int failed = 0;
    for (int i = 1; i < argc; ++i)
        failed += checkFile(fs::absolute(argv[i])) ? 0 : 1;
    std::cout << argc - 1 << " file(s) checked, " << failed << " with problems\n";
    return failed == 0 ? 0 : 1;
}
