// thrimble-sprite-check FILE...: reads each sprite file with the engine's own reader and shows
// the sprite it makes, every message the reader logged, and each fault at the line where it is.
// Exits with 1 when any file gives no sprite, an empty frame or another problem.
#include "SpriteFileAnalysis.h"

#include <thrimble/LogManager.h>
#include <thrimble/Platform.h>
#include <thrimble/ResourceManager.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <regex>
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

// The log keeps its file open in the working directory, so each file's messages are the
// entries written after the log had reached `from` bytes.
std::vector<std::string> messagesSince(std::size_t from) {
    const std::string log = readAll(tb::LogManager::getInstance().getFileName());
    const std::string part = from < log.size() ? log.substr(from) : "";
    static const std::regex entryStart(R"(\d\d: \d\d : \d\d\nMessage: )");
    std::vector<std::string> messages;
    const std::sregex_iterator none;
    for (std::sregex_iterator match(part.begin(), part.end(), entryStart); match != none;) {
        const std::size_t begin = match->position() + match->length();
        const auto next = std::next(match);
        const std::size_t end = next == none ? part.size() : next->position();
        messages.push_back(part.substr(begin, end - begin));
        match = next;
    }
    return messages;
}

std::size_t logSize() {
    std::error_code error;
    const auto size = fs::file_size(tb::LogManager::getInstance().getFileName(), error);
    return error ? 0 : static_cast<std::size_t>(size);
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
bool printSprite(const tb::Sprite& sprite, const SpriteFileAnalysis& analysis) {
    std::cout << "  size " << sprite.getWidth() << " x " << sprite.getHeight() << ", "
              << sprite.getFrameCount() << " frame(s), colour " << colorName(sprite.getColor())
              << ", slowdown " << sprite.getSlowdown() << ", transparency "
              << transparencyText(sprite.getTransparency()) << "\n";
    bool allDrawn = true;
    for (int i = 0; i < sprite.getFrameCount(); ++i) {
        const tb::Frame& frame = sprite.getFrame(i);
        if (frame.isEmpty()) {
            const std::string reason = analysis.emptyFrameReason(i);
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

// Where the engine reads the file from: the file itself, or for a pipe (which can be read only
// once) a copy of the bytes already read in the scratch directory.
fs::path readablePath(const fs::path& path, const std::string& bytes) {
    std::error_code error;
    // A file that is not there is the engine's to report, under its own name.
    if (fs::is_regular_file(path, error) || !fs::exists(path, error))
        return path;
    static int copies = 0;
    const fs::path copy = fs::current_path() / ("input-" + std::to_string(++copies) + ".txt");
    std::ofstream(copy, std::ios::binary) << bytes;
    return copy;
}

void printProblem(const SpriteFinding& finding) {
    std::cout << "  ";
    if (finding.line > 0)
        std::cout << "line " << finding.line << ": ";
    std::cout << finding.text << "\n";
}

// Checks one file; false when it gives no sprite, an empty frame or another problem.
bool checkFile(const fs::path& path) {
    tb::ResourceManager& resources = tb::ResourceManager::getInstance();
    const std::string label = path.string();
    const std::string bytes = readAll(path);
    const std::size_t logBefore = logSize();
    const bool loaded = resources.loadSprite(readablePath(path, bytes).string(), label) == 0;
    const int stoppedAt = resources.getLinesRead();
    const std::vector<std::string> messages = messagesSince(logBefore);
    const tb::Sprite* sprite = loaded ? resources.getSprite(label) : nullptr;
    std::error_code error;
    const bool present = fs::exists(path, error);
    const SpriteFileAnalysis analysis =
        present ? SpriteFileAnalysis(bytes, sprite) : SpriteFileAnalysis();

    std::cout << path.string() << ": " << (loaded ? "sprite" : "NO SPRITE") << "\n";
    for (const SpriteFinding& problem : analysis.getProblems())
        printProblem(problem);
    const bool drawn = loaded && printSprite(*sprite, analysis);
    const bool good = drawn && analysis.getProblems().empty();
    if (!loaded && present)
        std::cout << "  reading stopped after line " << stoppedAt << " of "
                  << analysis.getLineCount() << "\n";
    for (const std::string& message : messages)
        std::cout << "  log: " << message
                  << (message.empty() || message.back() != '\n' ? "\n" : "");
    resources.shutDown();
    return good;
}

void printUsage(std::ostream& out) {
    out << "usage: thrimble-sprite-check FILE...\n"
           "\n"
           "Reads each sprite file with the engine's own reader and shows the sprite it makes:\n"
           "its size, frame count, colour, slowdown and transparency, and every frame between\n"
           "bars. Every message the reader logs is shown, and each fault is named by its line:\n"
           "a row of the wrong length, a frame without its \"end\" line, a header line that is\n"
           "no key (lines beginning with # are comments), a colour name the engine does not\n"
           "know, a last line without its line feed. A pipe may stand for a file.\n"
           "\n"
           "Exit status: 0 when every file gives a sprite without problems, 1 when any does\n"
           "not, 2 when the checker cannot run.\n";
}

// The log is opened in a fresh temporary directory, so that the checker never empties the
// log of a game run in the caller's directory.
// Only a directory this call made is taken, so two checkers never share one.
fs::path makeScratchDirectory() {
    std::error_code error;
    const fs::path temporary = fs::temp_directory_path(error);
    if (error)
        return {};
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate =
            temporary / ("thrimble-sprite-check-" + std::to_string(random() % 1000000000));
        if (fs::create_directory(candidate, error))
            return candidate;
    }
    return {};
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
    // The resource manager builds its sound records with it, but nothing here plays a sound, so
    // OpenAL's silent driver spares a machine without a sound card a page of errors.
    tb::Platform::setEnvironment("ALSOFT_DRIVERS", "null");
    // The same for SDL's, through which the Windows build's OpenAL plays.
    tb::Platform::setEnvironment("SDL_AUDIODRIVER", "dummy");
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i)
        files.push_back(fs::absolute(argv[i]));

    const fs::path scratch = makeScratchDirectory();
    if (scratch.empty()) {
        std::perror("thrimble-sprite-check: cannot make a temporary directory");
        return 2;
    }
    fs::current_path(scratch);
    tb::LogManager& log = tb::LogManager::getInstance();
    if (log.startUp() != 0) {
        std::cerr << "thrimble-sprite-check: cannot open the log in " << scratch << "\n";
        return 2;
    }

    int failed = 0;
    for (const fs::path& file : files)
        failed += checkFile(file) ? 0 : 1;
    std::cout << files.size() << " file(s) checked, " << failed << " with problems\n";

    log.shutDown();
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
    return failed == 0 ? 0 : 1;
}
