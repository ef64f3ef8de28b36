// thrimble-sprite-check FILE...: reads each sprite file with the engine's own reader and shows
// the sprite it makes, or every message the reader logged and the line where it stopped.
// Exits with 1 when any file gives no sprite or a sprite with an empty frame.
#include <thrimble/LogManager.h>
#include <thrimble/ResourceManager.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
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

int lineCount(const fs::path& path) {
    const std::string text = readAll(path);
    int lines = 0;
    for (const char ch : text)
        lines += ch == '\n';
    if (!text.empty() && text.back() != '\n')
        ++lines;
    return lines;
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
bool printSprite(const tb::Sprite& sprite) {
    std::cout << "  size " << sprite.getWidth() << " x " << sprite.getHeight() << ", "
              << sprite.getFrameCount() << " frame(s), colour " << colorName(sprite.getColor())
              << ", slowdown " << sprite.getSlowdown() << ", transparency "
              << transparencyText(sprite.getTransparency()) << "\n";
    bool allDrawn = true;
    for (int i = 0; i < sprite.getFrameCount(); ++i) {
        const tb::Frame& frame = sprite.getFrame(i);
        if (frame.isEmpty()) {
            std::cout << "  frame " << i + 1 << ": EMPTY (it draws nothing)\n";
            allDrawn = false;
            continue;
        }
        std::cout << "  frame " << i + 1 << ":\n";
        printFrame(frame);
    }
    return allDrawn;
}

// Checks one file; false when it gives no sprite or an empty frame.
bool checkFile(const fs::path& path) {
    tb::ResourceManager& resources = tb::ResourceManager::getInstance();
    const std::string label = path.string();
    const std::size_t logBefore = logSize();
    const bool loaded = resources.loadSprite(path.string(), label) == 0;
    const int stoppedAt = resources.getLinesRead();
    const std::vector<std::string> messages = messagesSince(logBefore);

    std::cout << path.string() << ": " << (loaded ? "sprite" : "NO SPRITE") << "\n";
    bool good = loaded;
    if (loaded)
        good = printSprite(*resources.getSprite(label));
    if (!messages.empty() || !good) {
        std::cout << "  reading stopped after line " << stoppedAt << " of " << lineCount(path)
                  << "\n";
        for (const std::string& message : messages)
            std::cout << "  log: " << message
                      << (message.empty() || message.back() != '\n' ? "\n" : "");
    }
    resources.shutDown();
    return good;
}

// The log is opened in a fresh temporary directory, so that the checker never empties the
// log of a game run in the caller's directory.
fs::path makeScratchDirectory() {
    std::string pattern = (fs::temp_directory_path() / "thrimble-sprite-check-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return {};
    return pattern;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: thrimble-sprite-check FILE...\n";
        return 2;
    }
    // The resource manager builds its sound records with it, but nothing here plays a sound, so
    // OpenAL's silent driver spares a machine without a sound card a page of errors.
    setenv("ALSOFT_DRIVERS", "null", 1);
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
