// thrimble-sprite-check FILE...: reads each sprite file with the engine's own reader and shows
// the sprite it makes, every message the reader gives the log, and each fault at its line.
// Exits with 1 when any file gives no sprite, an empty frame or another problem.
#include <thrimble/SpriteFileParser.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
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

std::string readAll(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

int lineCount(const std::string& bytes) {
    const auto feeds = std::count(bytes.begin(), bytes.end(), '\n');
    const bool cutShort = !bytes.empty() && bytes.back() != '\n';
    return static_cast<int>(feeds) + (cutShort ? 1 : 0);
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
// and given to the same reader as a file of those bytes would be.
tb::SpriteFileResult readSpriteFile(const fs::path& path, std::string& bytes) {
    const tb::SpriteFileParser parser(tb::SpriteFileParser::Detail::Explained);
    const std::string label = path.string();
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (fs::is_regular_file(status) || fs::is_directory(status) || !fs::exists(status)) {
        tb::SpriteFileResult result = parser.readFile(path.string(), label);
        if (result.unreadable.empty())
            bytes = readAll(path);
        return result;
    }
    bytes = readAll(path);
    std::istringstream in(bytes);
    return parser.read(in, label, static_cast<long long>(bytes.size()), path.string());
}

// Checks one file; false when it gives no sprite, an empty frame or another problem.
bool checkFile(const fs::path& path) {
    std::string bytes;
    const tb::SpriteFileResult result = readSpriteFile(path, bytes);
    const tb::Sprite* sprite = result.sprite.get();

    std::cout << path.string() << ": " << (sprite ? "sprite" : "NO SPRITE") << "\n";
    for (const tb::SpriteDiagnostic& problem : result.faults)
        printProblem(problem);
    const bool drawn = sprite && printSprite(*sprite, result.emptyFrameReasons);
    const bool good = drawn && result.faults.empty();
    if (!sprite && result.unreadable.empty())
        std::cout << "  reading stopped after line " << result.linesRead << " of "
                  << lineCount(bytes) << "\n";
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
           "does not know, a last line without its line feed. A pipe may stand for a file.\n"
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
