// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// The Windows build as a player meets it: the player's zip unpacked into a fresh folder, its
// thrimble.exe run under Wine (a prefix of its own for every run, made and removed here) on an
// X server of its own, started from another folder than its own. What the screen shows, what the
// keys do, what reaches standard output, the log in the prefix's %LOCALAPPDATA%\Thrimble, the
// sound as SDL's disk driver writes it, the faults a broken folder or a missing device give, and
// the spacing of the passes of the same loop under Wine; and the window under a window manager.
#include "Desktop.h"
#include "EndToEnd.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <ctime>
#include <fstream>
#include <regex>
#include <sstream>

namespace {

using namespace e2e;

std::string readAll(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string withoutCarriageReturns(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

// The unpacked zip and a Wine prefix for one run of its program; the prefix goes with it.
class WineRun {
public:
    // `into`: the folder the player unpacks the zip into.
    explicit WineRun(const std::string& name, const std::string& into = "unpacked")
        : root(fs::current_path() / name) {
        fs::remove_all(root);
        fs::create_directories(root / "elsewhere");
        fs::create_directories(root / "beside");
        unpacked = shell("unzip -q '" + std::string(THRIMBLE_WINDOWS_ZIP) + "' -d '" +
                             (root / into).string() + "'",
                         120) == 0;
        for (const auto& entry : fs::directory_iterator(root / into))
            folder = entry.path();
    }
    ~WineRun() {
        // A program still running after a failed check: scripts/wine-run, asked to stop, ends
        // Wine's processes too, which a plain kill would leave holding the output for minutes.
        // The one beside goes first, since the first one's Wine goes with it.
        for (std::unique_ptr<Game>* each : {&second, &game}) {
            if (*each && (*each)->running()) {
                (*each)->signal(SIGTERM);
                (*each)->waitForExit(30);
            }
            each->reset();
        }
        fs::remove_all(root);
    }

    bool ready() const { return unpacked && fs::exists(folder / "thrimble.exe"); }
    const fs::path& gameFolder() const { return folder; }
    fs::path prefix() const { return root / "prefix"; }
    fs::path soundFile() const { return root / "sound.raw"; }

    // Starts a program of the folder (or the game), with the working directory elsewhere.
    // `asWindowsShellDoes`: through Windows' `start`, as a double click starts it, with no
    // standard handles of its caller's.
    Game& start(std::vector<std::pair<std::string, std::string>> environment = {},
                bool asWindowsShellDoes = false) {
        environment.emplace_back("THRIMBLE_WINE_PREFIX", prefix().string());
        environment.emplace_back("THRIMBLE_WINE_SECONDS", "240");
        std::vector<std::string> before = {THRIMBLE_WINE_RUN};
        if (asWindowsShellDoes)
            before.insert(before.end(), {"start", "/wait", "/unix"});
        GameOptions options{root / "elsewhere", before, environment, {}, folder / "thrimble.exe"};
        game = std::make_unique<Game>(options);
        return *game;
    }

    // The game started again beside the first one, in the same Wine, as a second double click
    // would; its standard error is in its own folder.
    Game& startAgain() {
        GameOptions options{root / "beside",
                            {THRIMBLE_WINE_RUN},
                            {{"THRIMBLE_WINE_JOIN", prefix().string()},
                             {"THRIMBLE_WINE_SECONDS", "60"},
                             {"SDL_AUDIODRIVER", "dummy"}},
                            {},
                            folder / "thrimble.exe"};
        second = std::make_unique<Game>(options);
        return *second;
    }

    // A Windows path of the prefix as this machine names it: C: is its drive_c, Z: the root.
    fs::path unixPath(std::string windowsPath) const {
        std::replace(windowsPath.begin(), windowsPath.end(), '\\', '/');
        if (windowsPath.rfind("C:/", 0) == 0)
            return prefix() / "drive_c" / windowsPath.substr(3);
        if (windowsPath.rfind("Z:/", 0) == 0)
            return fs::path(windowsPath.substr(2));
        return {};
    }

    // A folder of this machine as the program under Wine names it (on drive Z:).
    static std::string windowsPath(const fs::path& path) {
        std::string name = "Z:" + path.string();
        std::replace(name.begin(), name.end(), '/', '\\');
        return name;
    }

    // The log where the program keeps it, with Windows' line ends made plain.
    std::string log(bool* windowsLineEnds = nullptr) const {
        std::error_code error;
        for (const auto& user : fs::directory_iterator(prefix() / "drive_c" / "users", error)) {
            const fs::path path =
                user.path() / "AppData" / "Local" / "Thrimble" / "Debugthrimble.log";
            if (!fs::exists(path))
                continue;
            const std::string text = readAll(path);
            if (windowsLineEnds)
                *windowsLineEnds =
                    text.find("\r\n") != std::string::npos &&
                    std::count(text.begin(), text.end(), '\n') ==
                        static_cast<long>(text.size() - withoutCarriageReturns(text).size());
            return withoutCarriageReturns(text);
        }
        return {};
    }

private:
    fs::path root;
    fs::path folder;
    bool unpacked = false;
    std::unique_ptr<Game> game;
    std::unique_ptr<Game> second;
};

// The beginning of what a program said on standard error: a failing graphics driver makes SFML
// repeat itself every frame.
std::string errorStart(const Game& game) {
    std::ifstream file(game.workDir() / "stderr.txt", std::ios::binary);
    std::string start(2000, '\0');
    file.read(start.data(), static_cast<std::streamsize>(start.size()));
    start.resize(static_cast<std::size_t>(file.gcount()));
    return start;
}

bool logHas(const std::vector<std::string>& messages, const std::string& message) {
    return std::find(messages.begin(), messages.end(), message) != messages.end();
}

// The player is the only white thing below the counters' row.
std::optional<sf::Vector2f> playerAt(const Window& window) {
    return centreOfHue(window.capture(), cells(0, 2, 120, 34), Hue::White);
}

bool focus(const std::string& windowId) {
    return shell("xdotool windowfocus --sync " + windowId + " >/dev/null 2>&1", 20) == 0;
}

// 16-bit samples as SDL's disk driver writes them, from byte `from` to byte `to` (or the end);
// the loudest in each stretch of `step` bytes.
std::vector<int> loudness(const fs::path& file, std::size_t from, std::size_t step,
                          std::size_t to = std::string::npos) {
    std::string data = readAll(file);
    data.resize(std::min(data.size(), to));
    std::vector<int> peaks;
    for (std::size_t at = from & ~std::size_t(1); at + step <= data.size(); at += step) {
        int peak = 0;
        for (std::size_t i = at; i + 1 < at + step; i += 2) {
            const auto sample = static_cast<int16_t>(static_cast<uint8_t>(data[i]) |
                                                     (static_cast<uint8_t>(data[i + 1]) << 8));
            peak = std::max(peak, std::abs(static_cast<int>(sample)));
        }
        peaks.push_back(peak);
    }
    return peaks;
}

// The time of day of a log stamp ("12: 05 : 09") in seconds, or -1.
int stampSeconds(const std::string& log) {
    static const std::regex stamp(R"((\d\d): (\d\d) : (\d\d)\n)");
    std::smatch found;
    if (!std::regex_search(log, found, stamp))
        return -1;
    return std::stoi(found[1]) * 3600 + std::stoi(found[2]) * 60 + std::stoi(found[3]);
}

int localSecondsNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}

// An X server resets when its last client leaves, and refuses whoever connects meanwhile; Wine's
// processes come and go (wineboot first), so the test holds a connection of its own throughout.
class HeldConnection {
public:
    HeldConnection() : connection(xcb_connect(nullptr, nullptr)) {}
    ~HeldConnection() { xcb_disconnect(connection); }
    HeldConnection(const HeldConnection&) = delete;
    HeldConnection& operator=(const HeldConnection&) = delete;

private:
    xcb_connection_t* connection;
};

class EndToEndWineTest : public testing::Test {
protected:
    XServer x;
    HeldConnection held;
};

TEST_F(EndToEndWineTest, TheZipsProgramPlaysAGameWithSoundAndEndsCleanly) {
    ASSERT_TRUE(x.running());
    WineRun run("play");
    ASSERT_TRUE(run.ready()) << "the player's zip did not unpack into a folder with thrimble.exe";
    const int startedAt = localSecondsNow();
    Game& game =
        run.start({{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", run.soundFile().string()}});
    const Window window = Window::find(120);
    ASSERT_TRUE(window.found()) << errorStart(game);
    ASSERT_TRUE(window.placeAndFocus());
    sf::Image seen;
    ASSERT_TRUE(window.waitFor(showsStartScreen, 60, &seen)) << "no start screen under Wine";
    EXPECT_EQ(game.lineCount(), 0u);

    ASSERT_TRUE(keyPress("space"));
    ASSERT_TRUE(game.waitForLines(48, 30)) << "a game did not start with its 24 letters";
    static const std::regex spawn(
        R"(Spawn position: \((-?\d+\.\d\d),(-?\d+\.\d\d)\) from spawnindex (-?\d+)\n)");
    static const std::regex velocity(
        R"(Object made with velocity \((-?\d+\.\d{6}),(-?\d+\.\d{6})\)\n)");
    // Standard output is a text stream on Windows: its lines end in CR LF.
    const std::vector<Line> lines = game.lines();
    for (std::size_t i = 0; i + 1 < 48; i += 2) {
        EXPECT_TRUE(std::regex_match(withoutCarriageReturns(lines[i].text), spawn))
            << lines[i].text;
        EXPECT_TRUE(std::regex_match(withoutCarriageReturns(lines[i + 1].text), velocity))
            << lines[i + 1].text;
        EXPECT_EQ(lines[i].text.substr(lines[i].text.size() - 2), "\r\n");
    }
    ASSERT_TRUE(window.waitFor(showsCounters, 20, &seen)) << "no counters";

    // Held, D moves the player to the right; let go, it stands.
    const auto from = playerAt(window);
    ASSERT_TRUE(keyDown("d"));
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    ASSERT_TRUE(keyUp("d"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto to = playerAt(window);
    ASSERT_TRUE(from && to);
    EXPECT_GT(to->x - from->x, 100)
        << "D held moved the player from " << from->x << " to " << to->x;

    // Right and Left count as a right and a wrong letter: each plays its sound.
    ASSERT_TRUE(keyPress("Right"));
    ASSERT_TRUE(keyPress("Left"));

    // Another window takes the focus: the game pauses, no letter comes, and it goes on after.
    const std::string otherPid =
        shellOutput("timeout 120 xmessage -title 'Another program' -geometry 160x60-0-0 another "
                    ">/dev/null 2>&1 & echo $!");
    const std::string other =
        shellOutput("timeout 20 xdotool search --sync --onlyvisible --name '^Another program$' "
                    "2>/dev/null | head -1");
    ASSERT_FALSE(other.empty()) << "no other window to give the focus to";
    ASSERT_TRUE(focus(other.substr(0, other.find('\n'))));
    bool paused = false;
    for (int attempt = 0; attempt < 100 && !paused; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        paused = logHas(logMessages(run.log()), "Game paused: the window lost the focus\n");
    }
    EXPECT_TRUE(paused) << "the game did not pause when its window lost the focus";
    const std::size_t during = game.lineCount();
    const sf::Image before = window.capture();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const sf::Image after = window.capture();
    EXPECT_EQ(game.lineCount(), during) << "letters came while paused";
    ASSERT_EQ(before.getSize(), after.getSize());
    EXPECT_TRUE(std::equal(before.getPixelsPtr(),
                           before.getPixelsPtr() + before.getSize().x * before.getSize().y * 4,
                           after.getPixelsPtr()))
        << "the picture changed while paused";
    shell("kill " + otherPid.substr(0, otherPid.find('\n')) + " 2>/dev/null || true");
    // Without a window manager Wine takes a click, not a bare focus change, as the user's
    // coming back to its window.
    ASSERT_EQ(shell("xdotool mousemove --window " + window.getId() + " 300 300 click 1"), 0);
    bool resumed = false;
    for (int attempt = 0; attempt < 100 && !resumed; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        resumed = logHas(logMessages(run.log()), "Game goes on\n");
    }
    EXPECT_TRUE(resumed) << "the game did not go on when the focus came back";

    // Escape released in a game brings the start screen back; on it, Escape ends the program.
    ASSERT_TRUE(keyPress("Escape"));
    ASSERT_TRUE(window.waitFor(showsStartScreen, 20)) << "Escape did not end the game";
    ASSERT_TRUE(keyPress("Escape"));
    const std::optional<int> status = game.waitForExit(60);
    ASSERT_TRUE(status.has_value()) << "the program did not end after Escape";
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0) << errorStart(game);

    bool windowsLineEnds = false;
    const std::string log = run.log(&windowsLineEnds);
    ASSERT_FALSE(log.empty()) << "no log in %LOCALAPPDATA%\\Thrimble";
    EXPECT_TRUE(windowsLineEnds) << "the log's lines do not all end in CR LF";
    EXPECT_FALSE(fs::exists(run.gameFolder() / "Debugthrimble.log"));
    bool wellFormed = false;
    const std::vector<std::string> messages = logMessages(log, &wellFormed);
    EXPECT_TRUE(wellFormed);
    EXPECT_EQ(missingStartUpMessage(messages), "") << "start-up line missing or out of order";
    // The shut-down: the world removes what is left (the start screen at least), last of all.
    ASSERT_FALSE(messages.empty());
    EXPECT_TRUE(std::regex_match(messages.back(),
                                 std::regex(R"(Object \d+ successfull found for removal\n)")))
        << messages.back();
    // The stamps are Windows' local time of day, as Wine gives it from this machine's.
    const int stamp = stampSeconds(log);
    ASSERT_GE(stamp, 0);
    EXPECT_LE(std::abs(stamp - startedAt) % (24 * 3600), 180)
        << "first stamp " << stamp << " s, started at " << startedAt << " s of the day";

    // The music from the start, the two effects over it: the device was not silent.
    const std::vector<int> peaks = loudness(run.soundFile(), 0, 44100 * 4 / 10);
    ASSERT_FALSE(peaks.empty()) << "SDL's disk driver wrote nothing";
    const long loud = std::count_if(peaks.begin(), peaks.end(), [](int p) { return p > 1000; });
    EXPECT_GT(loud, static_cast<long>(peaks.size()) / 2)
        << loud << " of " << peaks.size() << " tenths of a second were heard";
}

TEST_F(EndToEndWineTest, WithoutMusicAnEffectAloneReachesTheSoundDevice) {
    ASSERT_TRUE(x.running());
    WineRun run("effect");
    ASSERT_TRUE(run.ready());
    fs::remove_all(run.gameFolder() / "Audio" / "Music");
    Game& game =
        run.start({{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", run.soundFile().string()}});
    const Window window = Window::find(120);
    ASSERT_TRUE(window.found()) << errorStart(game);
    ASSERT_TRUE(window.placeAndFocus());
    ASSERT_TRUE(window.waitFor(showsStartScreen, 60));
    ASSERT_TRUE(keyPress("space"));
    ASSERT_TRUE(game.waitForLines(48, 30));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    std::error_code error;
    const std::size_t quietUntil = fs::file_size(run.soundFile(), error);
    ASSERT_FALSE(error) << "SDL's disk driver made no file";
    ASSERT_TRUE(keyPress("Right"));
    std::this_thread::sleep_for(std::chrono::seconds(2));
    ASSERT_TRUE(keyPress("Escape"));
    ASSERT_TRUE(window.waitFor(showsStartScreen, 20));
    ASSERT_TRUE(keyPress("Escape"));
    const std::optional<int> status = game.waitForExit(60);
    ASSERT_TRUE(status && WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0);

    const std::vector<int> before = loudness(run.soundFile(), 0, 4410, quietUntil);
    const std::vector<int> after = loudness(run.soundFile(), quietUntil, 4410);
    // What the driver had written before the key (maybe nothing yet: the file is buffered) is
    // silence; after it, the effect.
    ASSERT_FALSE(after.empty());
    if (!before.empty()) {
        EXPECT_EQ(*std::max_element(before.begin(), before.end()), 0)
            << "sound before any effect, though there is no music";
    }
    EXPECT_GT(*std::max_element(after.begin(), after.end()), 1000) << "the effect was not heard";
}

TEST_F(EndToEndWineTest, BrokenFolderNoSoundDeviceAndAMissingSprite) {
    ASSERT_TRUE(x.running());
    {
        SCOPED_TRACE("no data beside the program");
        WineRun run("no-data");
        ASSERT_TRUE(run.ready());
        for (const char* part : {"Sprites", "Audio", "Fonts"})
            fs::remove_all(run.gameFolder() / part);
        // No THRIMBLE_NO_MESSAGE_BOX: standard error is a file here, so no box may wait.
        Game& game = run.start();
        const std::optional<int> status = game.waitForExit(120);
        ASSERT_TRUE(status.has_value()) << "the program went on without its data";
        ASSERT_TRUE(WIFEXITED(*status));
        EXPECT_EQ(WEXITSTATUS(*status), 1);
        const std::string error = withoutCarriageReturns(errorStart(game));
        EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
        EXPECT_NE(error.find("thrimble: no Sprites folder beside thrimble.exe"), std::string::npos)
            << error;
    }
    {
        SCOPED_TRACE("no data, started by a double click");
        WineRun run("no-data-double-click");
        ASSERT_TRUE(run.ready());
        for (const char* part : {"Sprites", "Audio", "Fonts"})
            fs::remove_all(run.gameFolder() / part);
        Game& game = run.start({}, true);
        // Nobody sees standard error: the reason waits in a box (its error icon is red, and it
        // is no game window) until the player answers it.
        const Window box = Window::find(120);
        ASSERT_TRUE(box.found()) << "no message box; " << errorStart(game);
        ASSERT_TRUE(box.placeAndFocus());
        const sf::Image shown = box.capture();
        EXPECT_LT(shown.getSize().x, 768u);
        EXPECT_GT(countHue(shown,
                           sf::IntRect(0, 0, static_cast<int>(shown.getSize().x),
                                       static_cast<int>(shown.getSize().y)),
                           Hue::Red),
                  50)
            << "no error icon in the box";
        EXPECT_FALSE(game.waitForExit(2).has_value()) << "the box did not wait for the player";
        ASSERT_TRUE(keyPress("Return"));
        const std::optional<int> status = game.waitForExit(60);
        ASSERT_TRUE(status.has_value()) << "the box's OK did not end the program";
        ASSERT_TRUE(WIFEXITED(*status));
        EXPECT_EQ(WEXITSTATUS(*status), 1);
    }
    {
        SCOPED_TRACE("no sound device");
        WineRun run("no-sound");
        ASSERT_TRUE(run.ready());
        Game& game = run.start({{"SDL_AUDIODRIVER", "no-such-driver"}});
        const Window window = Window::find(120);
        ASSERT_TRUE(window.found());
        ASSERT_TRUE(window.placeAndFocus());
        ASSERT_TRUE(window.waitFor(showsStartScreen, 60));
        ASSERT_TRUE(keyPress("space"));
        ASSERT_TRUE(game.waitForLines(48, 30)) << "no game without a sound device";
        ASSERT_TRUE(keyPress("Right"));
        ASSERT_TRUE(keyPress("Escape"));
        ASSERT_TRUE(window.waitFor(showsStartScreen, 20));
        ASSERT_TRUE(keyPress("Escape"));
        const std::optional<int> status = game.waitForExit(60);
        ASSERT_TRUE(status && WIFEXITED(*status));
        EXPECT_EQ(WEXITSTATUS(*status), 0);
        const std::string error = withoutCarriageReturns(errorStart(game));
        EXPECT_EQ(error, "thrimble: no sound device could be opened; playing without sound\n");
    }
    {
        SCOPED_TRACE("a missing sprite");
        WineRun run("no-sprite");
        ASSERT_TRUE(run.ready());
        fs::remove(run.gameFolder() / "Sprites" / "Enemy Sprites" / "E7.txt");
        Game& game = run.start({{"SDL_AUDIODRIVER", "dummy"}});
        const Window window = Window::find(120);
        ASSERT_TRUE(window.found());
        ASSERT_TRUE(window.placeAndFocus());
        ASSERT_TRUE(window.waitFor(showsStartScreen, 60));
        ASSERT_TRUE(keyPress("Escape"));
        const std::optional<int> status = game.waitForExit(60);
        ASSERT_TRUE(status && WIFEXITED(*status));
        EXPECT_EQ(WEXITSTATUS(*status), 0);
        const std::vector<std::string> messages = logMessages(run.log());
        EXPECT_TRUE(logHas(
            messages, "RESOURCE MANAGER ERROR: COULD NOT FIND FILE Sprites/Enemy Sprites/E7.txt\n"))
            << run.log();
    }
}

// A sprite file as Notepad saves it: a byte-order mark ("UTF-8 with BOM"), CR LF line ends and
// no line end after the last line.
std::string savedByNotepad(const std::string& text) {
    std::string saved = "\xEF\xBB\xBF";
    for (const char c : withoutCarriageReturns(text))
        saved += c == '\n' ? std::string("\r\n") : std::string(1, c);
    while (saved.size() >= 2 && saved.compare(saved.size() - 2, 2, "\r\n") == 0)
        saved.resize(saved.size() - 2);
    return saved;
}

// Every sprite of the game saved again in Notepad, one of them without its colour line: the
// game reads them all, draws its start screen from them, and the log says nothing of them.
TEST_F(EndToEndWineTest, SpritesSavedByNotepadAreReadAsTheyAre) {
    ASSERT_TRUE(x.running());
    WineRun run("notepad-sprites");
    ASSERT_TRUE(run.ready());
    int saved = 0;
    for (const auto& entry : fs::recursive_directory_iterator(run.gameFolder() / "Sprites")) {
        if (!entry.is_regular_file() || entry.path().extension() != ".txt")
            continue;
        std::string text = withoutCarriageReturns(readAll(entry.path()));
        if (entry.path().filename() == "E7.txt")
            text = std::regex_replace(text, std::regex("color [a-z]+\n"), "");
        std::ofstream(entry.path(), std::ios::binary) << savedByNotepad(text);
        ++saved;
    }
    ASSERT_EQ(saved, 52);
    ASSERT_EQ(readAll(run.gameFolder() / "Sprites" / "Enemy Sprites" / "E7.txt").find("color"),
              std::string::npos);
    Game& game = run.start({{"SDL_AUDIODRIVER", "dummy"}});
    const Window window = Window::find(120);
    ASSERT_TRUE(window.found());
    ASSERT_TRUE(window.placeAndFocus());
    ASSERT_TRUE(window.waitFor(showsStartScreen, 60)) << run.log();
    ASSERT_TRUE(keyPress("Escape"));
    const std::optional<int> status = game.waitForExit(60);
    ASSERT_TRUE(status && WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    bool wellFormed = false;
    const std::vector<std::string> messages = logMessages(run.log(), &wellFormed);
    EXPECT_TRUE(wellFormed) << run.log();
    EXPECT_TRUE(logHas(messages, "LOG MANAGER STARTED\n")) << run.log();
    // Whatever a sprite file gives the log begins so; nothing here does.
    for (const std::string& message : messages)
        EXPECT_FALSE(message.rfind("Error", 0) == 0 || message.rfind("Unable", 0) == 0) << message;
}

// What a console shows, without its control sequences (the cursor hidden and shown, the title)
// and carriage returns.
std::string consoleText(const std::string& raw) {
    static const std::regex control("\x1b\\[[?0-9;]*[A-Za-z]|\x1b\\][^\x07]*\x07");
    return withoutCarriageReturns(std::regex_replace(raw, control, ""));
}

// The usage as every refusal and --help tell it, up to its options.
// The Windows build has no terminal backend, so no --terminal either.
const std::string usageStart =
    "Usage: thrimble [--help] [--version] [--backend NAME]\n"
    "                [--record FILE | --replay FILE]\n\nThe letter hunt:";
const std::string usageEnd =
    "                    status 1 at the first pass that plays out differently\n";

// Started from cmd.exe, a program of the desktop gets no standard handles: --help, --version
// and a refused argument reach the console it was started from all the same. A file's name
// outside ASCII reaches it whole (main is handed it in the ANSI code page).
TEST_F(EndToEndWineTest, TheCommandLineIsAnsweredInTheConsoleItCameFrom) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        int status;
        std::string start; // what the console shows first
        bool usage;        // and then the usage
    };
    const std::string dropped = "C:\\users\\Jörg\\Notizen für heute.txt";
    const Case cases[] = {
        {"--help", {"--help"}, 0, "", true},
        {"--version", {"--version"}, 0, std::string("thrimble ") + THRIMBLE_VERSION + "\n", false},
        {"an unknown option", {"--bogus"}, 2, "thrimble: unknown argument '--bogus'\n", true},
        {"a file's name", {dropped}, 2, "thrimble: unknown argument '" + dropped + "'\n", true},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        WineRun run("console");
        ASSERT_TRUE(run.ready());
        fs::copy_file(THRIMBLE_CONSOLE_PARENT, run.gameFolder() / "ConsoleParent.exe");
        std::string command = "'" + std::string(THRIMBLE_WINE_RUN) + "' '" +
                              (run.gameFolder() / "ConsoleParent.exe").string() + "' '" +
                              WineRun::windowsPath(run.gameFolder() / "thrimble.exe") + "'";
        for (const std::string& argument : each.arguments)
            command += " '" + argument + "'";
        // A terminal of its own (script), since Wine's console writes to a terminal only.
        const fs::path shown = run.gameFolder() / "console.txt";
        std::string quoted;
        for (const char c : command)
            quoted += c == '"' || c == '\\' || c == '$' || c == '`' ? std::string("\\") + c
                                                                    : std::string(1, c);
        const int status =
            shell("THRIMBLE_WINE_PREFIX='" + run.prefix().string() +
                      "' THRIMBLE_WINE_SECONDS=120 timeout 150 script -q -e -c \"" + quoted +
                      "\" /dev/null </dev/null >'" + shown.string() + "' 2>&1",
                  180);
        EXPECT_EQ(status, each.status);
        const std::string text = consoleText(readAll(shown));
        if (!each.usage) {
            EXPECT_EQ(text, each.start);
            continue;
        }
        EXPECT_EQ(text.substr(0, each.start.size() + usageStart.size()), each.start + usageStart)
            << text;
        ASSERT_GE(text.size(), usageEnd.size()) << text;
        EXPECT_EQ(text.substr(text.size() - usageEnd.size()), usageEnd) << text;
    }
}

// Started by a double click (no console at all), with a file dropped on it or an option it does
// not know: the usage waits in a box with the error icon until the player answers it, and the
// program ends with status 2.
TEST_F(EndToEndWineTest, ADroppedFileOrAnUnknownOptionIsAnsweredInAMessageBox) {
    ASSERT_TRUE(x.running());
    for (const char* argument : {"C:\\users\\Jörg\\Notizen für heute.txt", "--bogus"}) {
        SCOPED_TRACE(argument);
        WineRun run("box");
        ASSERT_TRUE(run.ready());
        // The argument after the program, which the options put last.
        Game game({run.gameFolder(),
                   {"sh", "-c", "exec \"$@\" \"$DROPPED\"", "sh", THRIMBLE_WINE_RUN, "start",
                    "/wait", "/unix"},
                   {{"THRIMBLE_WINE_PREFIX", run.prefix().string()},
                    {"THRIMBLE_WINE_SECONDS", "120"},
                    {"DROPPED", argument}},
                   {},
                   run.gameFolder() / "thrimble.exe"});
        const Window box = Window::find(90);
        ASSERT_TRUE(box.found()) << "no message box; " << errorStart(game);
        ASSERT_TRUE(box.placeAndFocus());
        const sf::Image shown = box.capture();
        // The usage's lines make it taller than a line or two would.
        EXPECT_GT(shown.getSize().y, 250u);
        EXPECT_LT(shown.getSize().x, 768u);
        EXPECT_GT(countHue(shown,
                           sf::IntRect(0, 0, static_cast<int>(shown.getSize().x),
                                       static_cast<int>(shown.getSize().y)),
                           Hue::Red),
                  50)
            << "no error icon in the box";
        EXPECT_FALSE(game.waitForExit(2).has_value()) << "the box did not wait for the player";
        ASSERT_TRUE(keyPress("Return"));
        const std::optional<int> status = game.waitForExit(60);
        ASSERT_TRUE(status && WIFEXITED(*status)) << "the box's OK did not end the program";
        EXPECT_EQ(WEXITSTATUS(*status), 2);
    }
}

// A window of the program smaller than its game window (a message box beside it); its id, or
// empty when none came in time.
std::string smallThrimbleWindow(double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    do {
        std::istringstream ids(
            shellOutput("timeout 10 xdotool search --onlyvisible --name '^Thrimble$' 2>/dev/null"));
        for (std::string id; std::getline(ids, id);) {
            const std::string info = shellOutput("timeout 10 xwininfo -id " + id + " 2>/dev/null");
            const std::size_t at = info.find("Width: ");
            if (at != std::string::npos && std::stoi(info.substr(at + 7)) < 768)
                return id;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    } while (std::chrono::steady_clock::now() < deadline);
    return {};
}

// Started by a double click with nowhere to write its log (no usable %LOCALAPPDATA%, and a folder
// where the log file should be beside the game): a box says so, and after it the game plays.
TEST_F(EndToEndWineTest, WithNowhereForItsLogADoubleClickedGameSaysSoAndPlays) {
    ASSERT_TRUE(x.running());
    WineRun run("no-log");
    ASSERT_TRUE(run.ready());
    fs::create_directories(run.gameFolder() / "Debugthrimble.log");
    Game& game = run.start(
        {{"SDL_AUDIODRIVER", "dummy"}, {"THRIMBLE_WINE_LOCALAPPDATA", "Q:\\Lokal"}}, true);
    const std::string box = smallThrimbleWindow(90);
    ASSERT_FALSE(box.empty()) << "no message box; " << errorStart(game);
    EXPECT_FALSE(game.waitForExit(2).has_value()) << "the box did not wait for the player";
    ASSERT_EQ(shell("timeout 20 xdotool windowfocus --sync " + box + " >/dev/null 2>&1"), 0);
    ASSERT_TRUE(keyPress("Return"));
    const Window window = Window::find(60);
    ASSERT_TRUE(window.found());
    ASSERT_TRUE(window.placeAndFocus());
    ASSERT_TRUE(window.waitFor(showsStartScreen, 60)) << "no game after the box";
    ASSERT_TRUE(keyPress("Escape"));
    const std::optional<int> status = game.waitForExit(60);
    ASSERT_TRUE(status && WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    EXPECT_EQ(run.log(), "") << "a log was written after all";
}

TEST_F(EndToEndWineTest, PassesUnderWineAreSpacedByTheFrameTime) {
    ASSERT_TRUE(x.running());
    WineRun run("pacing");
    ASSERT_TRUE(run.ready());
    fs::copy_file(THRIMBLE_WINDOWS_PROBE, run.gameFolder() / "PassSpacingProbe.exe");
    // The probe reads its data by relative paths: it runs in the game's folder.
    GameOptions options{run.gameFolder(),
                        {"sh", "-c", "exec \"$0\" \"$1\" 330", THRIMBLE_WINE_RUN},
                        {{"THRIMBLE_WINE_PREFIX", run.prefix().string()},
                         {"THRIMBLE_WINE_SECONDS", "240"},
                         {"SDL_AUDIODRIVER", "dummy"}},
                        {},
                        "./PassSpacingProbe.exe"};
    Game probe(options);
    const std::optional<int> status = probe.waitForExit(280);
    ASSERT_TRUE(status && WIFEXITED(*status)) << "the probe did not end";
    ASSERT_EQ(WEXITSTATUS(*status), 0) << errorStart(probe);
    std::string report;
    for (const Line& line : probe.lines())
        if (line.text.rfind("passes ", 0) == 0)
            report = line.text;
    std::smatch figures;
    ASSERT_TRUE(std::regex_search(report, figures,
                                  std::regex(R"(passes (\d+) median ([\d.]+) p99 ([\d.]+))")))
        << report;
    EXPECT_GE(std::stoi(figures[1]), 300);
    const double median = std::stod(figures[2]);
    EXPECT_NEAR(median, 33.0, 1.0) << report;
    std::printf("Wine pass spacing: %s", report.c_str());
}

// The game's window, found once the window manager has framed it; Wine makes and unmaps
// windows of its own meanwhile, which a single search may trip over.
std::string gameWindowUnderWindowManager(double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    do {
        const Window window = Window::find(5);
        if (window.found())
            return window.getId();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    } while (std::chrono::steady_clock::now() < deadline);
    return {};
}

// On a small screen with a window manager (openbox), as most Windows desktops are: the window
// fits the work area, the picture stays letterboxed at any size the user gives the window, F11
// and Alt+Enter make it cover the screen and give the window back, and the close button ends a game
// with status 0 and the whole shut-down in the log.
TEST(EndToEndWineDesktopTest, TheWindowFitsResizesGoesFullScreenAndClosesCleanly) {
    XServer x("1366x768x24");
    ASSERT_TRUE(x.running());
    WindowManager desktop;
    ASSERT_TRUE(desktop.running()) << "openbox did not start";
    WineRun run("desktop");
    ASSERT_TRUE(run.ready());
    Game& game = run.start({{"SDL_AUDIODRIVER", "dummy"}});
    const std::string id = gameWindowUnderWindowManager(120);
    ASSERT_FALSE(id.empty()) << errorStart(game);

    const Seen opened = waitForWholeStartScreen(
        id, [](const Seen& s) { return s.window.height >= 768 - 80; }, 60);
    ASSERT_EQ(opened.problem, "") << "when opened";
    EXPECT_NEAR(static_cast<float>(opened.window.width) / static_cast<float>(opened.window.height),
                4.0f / 3.0f, 0.013f)
        << describe(opened.window);

    // Taller and wider than the picture: bars above and below, then beside it. (Both above the
    // smallest size, 768 by 576: Wine does not pass that on to the window manager, and keeps
    // the window's own size at it when the window manager makes the frame smaller.)
    for (const sf::Vector2i size : {sf::Vector2i(800, 700), sf::Vector2i(1000, 600)}) {
        ASSERT_TRUE(WindowManager::resize(id, size.x, size.y));
        const Seen resized = waitForWholeStartScreen(
            id,
            [&](const Seen& s) { return s.window.width == size.x && s.window.height == size.y; },
            20);
        ASSERT_EQ(resized.problem, "") << "when resized to " << size.x << "x" << size.y;
    }
    const sf::IntRect framed = clientArea(id);

    for (const char* key : {"F11", "alt+Return"}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(WindowManager::activate(id));
        ASSERT_TRUE(keyPress(key));
        const Seen full = waitForWholeStartScreen(
            id, [](const Seen& s) { return s.window == sf::IntRect(0, 0, 1366, 768); }, 20);
        ASSERT_EQ(full.problem, "") << "in full screen";
        ASSERT_TRUE(keyPress(key));
        const Seen back = waitForWholeStartScreen(
            id, [&](const Seen& s) { return s.window == framed; }, 20);
        ASSERT_EQ(back.problem, "") << "back from full screen to " << describe(framed);
    }

    ASSERT_TRUE(WindowManager::activate(id));
    ASSERT_TRUE(keyPress("space"));
    ASSERT_TRUE(game.waitForLines(48, 30)) << "a game did not start";
    ASSERT_TRUE(WindowManager::wmctrl(id, "-c"));
    const std::optional<int> status = game.waitForExit(30);
    ASSERT_TRUE(status.has_value()) << "the close button did not end the program";
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0) << errorStart(game);
    bool wellFormed = false;
    const std::vector<std::string> messages = logMessages(run.log(), &wellFormed);
    EXPECT_TRUE(wellFormed);
    EXPECT_TRUE(logHas(messages, "Window close requested\n"));
    // The world's shut-down removed every object of the game (the counters, the player, the
    // letters, the start screen), and its last line reached the file.
    const long removals = std::count_if(messages.begin(), messages.end(), [](const std::string& m) {
        return m.find("successfull found for removal\n") != std::string::npos;
    });
    EXPECT_GE(removals, 28);
    ASSERT_FALSE(messages.empty());
    EXPECT_TRUE(std::regex_match(messages.back(),
                                 std::regex(R"(Object \d+ successfull found for removal\n)")))
        << messages.back();
}

// Who the player is and where the zip was unpacked: a user and a folder outside ASCII (which
// Windows' narrow calls would read in the ANSI code page, and miss), and a %LOCALAPPDATA% that
// cannot be made (a drive that does not exist), where the log and the lock go beside the game
// with a line that says so. In each the log and the lock are where the second copy says they
// are, and a second copy, started while the first one's window is minimized, ends with status 1
// and brings that window back and to the front, the first one's log whole.
struct Surroundings {
    const char* name;
    const char* into;         // the folder the zip is unpacked into
    const char* localAppData; // the user's %LOCALAPPDATA%; empty: Wine's own user's
    enum { UserFolder, GameFolder } state;
    const char* expectedState; // the state folder's Windows path; empty: computed
};

const Surroundings surroundings[] = {
    {"an ASCII user and folder", "unpacked", "", Surroundings::UserFolder, ""},
    {"a user named Jörg and a folder named Spiele für mich", "Spiele für mich",
     "C:\\users\\Jörg\\AppData\\Local", Surroundings::UserFolder,
     "C:\\users\\Jörg\\AppData\\Local\\Thrimble"},
    {"no usable %LOCALAPPDATA% and a folder named Spiele für mich", "Spiele für mich", "Q:\\Lokal",
     Surroundings::GameFolder, ""},
};

std::string windowState(const std::string& id) {
    const std::string info = shellOutput("timeout 10 xwininfo -id " + id + " 2>/dev/null");
    const std::size_t at = info.find("Map State: ");
    return at == std::string::npos ? "" : info.substr(at + 11, info.find('\n', at) - at - 11);
}

std::string activeWindow() {
    std::string id = shellOutput("timeout 10 xdotool getactivewindow 2>/dev/null");
    while (!id.empty() && (id.back() == '\n' || id.back() == ' '))
        id.pop_back();
    return id;
}

bool becomesShownAndActive(const std::string& id, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (windowState(id) != "IsViewable" || activeWindow() != id) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

TEST(EndToEndWineSurroundingsTest, LogLockAndSecondCopyForAnyUserAndFolder) {
    XServer x("1366x768x24");
    ASSERT_TRUE(x.running());
    WindowManager desktop;
    ASSERT_TRUE(desktop.running()) << "openbox did not start";
    for (const Surroundings& each : surroundings) {
        SCOPED_TRACE(each.name);
        WineRun run("surroundings", each.into);
        ASSERT_TRUE(run.ready());
        std::vector<std::pair<std::string, std::string>> environment = {
            {"SDL_AUDIODRIVER", "dummy"}};
        if (*each.localAppData)
            environment.emplace_back("THRIMBLE_WINE_LOCALAPPDATA", each.localAppData);
        Game& first = run.start(environment);
        const std::string id = gameWindowUnderWindowManager(120);
        ASSERT_FALSE(id.empty()) << errorStart(first);
        ASSERT_EQ(waitForWholeStartScreen(
                      id, [](const Seen&) { return true; }, 60)
                      .problem,
                  "");
        ASSERT_EQ(shell("timeout 20 xdotool windowminimize --sync " + id + " >/dev/null 2>&1"), 0);
        ASSERT_EQ(windowState(id), "IsUnMapped") << "the window did not minimize";

        Game& second = run.startAgain();
        const std::optional<int> status = second.waitForExit(60);
        ASSERT_TRUE(status && WIFEXITED(*status)) << "the second copy did not end";
        EXPECT_EQ(WEXITSTATUS(*status), 1);
        static const std::regex refused(
            "thrimble: another Thrimble is already running and writing its log in (.+); only one "
            "can play at a time\n");
        const std::string said = withoutCarriageReturns(errorStart(second));
        std::smatch found;
        ASSERT_TRUE(std::regex_match(said, found, refused)) << said;
        const std::string state = found[1];
        if (each.state == Surroundings::GameFolder)
            EXPECT_EQ(state, WineRun::windowsPath(run.gameFolder()));
        else if (*each.expectedState)
            EXPECT_EQ(state, each.expectedState);
        else
            EXPECT_TRUE(std::regex_match(
                state, std::regex(R"(C:\\users\\[^\\]+\\AppData\\Local\\Thrimble)")))
                << state;
        EXPECT_TRUE(becomesShownAndActive(id, 20))
            << "the first window is " << windowState(id) << ", the active one " << activeWindow();

        // The first one's log and lock where the second one found them; its log not emptied.
        const fs::path folder = run.unixPath(state);
        ASSERT_FALSE(folder.empty()) << state;
        EXPECT_TRUE(fs::exists(folder / "thrimble.lock")) << folder;
        const std::vector<std::string> messages =
            logMessages(withoutCarriageReturns(readAll(folder / "Debugthrimble.log")));
        EXPECT_TRUE(logHas(messages, "Game Manager started successfully\n")) << folder;
        const std::string unusable =
            std::string(each.localAppData) +
            "\\Thrimble cannot be made; the log and the lock are beside the game\n";
        EXPECT_EQ(logHas(messages, unusable), each.state == Surroundings::GameFolder);

        ASSERT_TRUE(keyPress("Escape"));
        const std::optional<int> ended = first.waitForExit(60);
        ASSERT_TRUE(ended && WIFEXITED(*ended)) << "Escape did not end the first copy";
        EXPECT_EQ(WEXITSTATUS(*ended), 0) << errorStart(first);
    }
}

} // namespace
