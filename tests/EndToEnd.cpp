// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include "EndToEnd.h"

#include "TestSupport.h"
#include "WindowCapture.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace e2e {

namespace {

using SteadyClock = std::chrono::steady_clock;

double secondsBetween(SteadyClock::time_point from, SteadyClock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

void sleepSeconds(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// The pointers lead into the strings of `words`, so `words` must outlive the result and stay
// unchanged. execvp finds the end of the list by the closing null pointer.
std::vector<char*> argvOf(std::vector<std::string>& words) {
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    return argv;
}

} // namespace

int shell(const std::string& command, double seconds) {
    return testsupport::runWithin(command, seconds);
}

std::string shellOutput(const std::string& command, double seconds) {
    return testsupport::outputWithin(command, seconds);
}

namespace {

// Starts Xvfb on a display number it picks itself; its pid once it accepts clients with the
// number in `name`, or -1 with the reason in `name`.
pid_t startXvfb(const std::string& screen, std::string& name) {
    int fds[2];
    // The pipe brings the display number back. Its writing end stays open across exec, and its
    // descriptor number goes to Xvfb as text after -displayfd.
    if (pipe(fds) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const int null = open("/dev/null", O_RDWR);
        // The server's own messages are dropped so that they do not mix with the test's output.
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        // -noreset: a server resets as its last client leaves, refusing a client that
        // connects meanwhile, as a game starting just after a capture may.
        std::vector<std::string> words = {"Xvfb",     "-displayfd", std::to_string(fds[1]),
                                          "-ac",      "-nolisten",  "tcp",
                                          "-noreset", "-screen",    "0",
                                          screen};
        execvp("Xvfb", argvOf(words).data());
        // Reached only when exec failed. _exit skips the exit handlers and stdio buffers copied
        // from the parent, and the closing pipe tells the parent at once.
        _exit(127);
    }
    // While the parent kept its own copy of the writing end, read could not report end of file
    // after the server had gone, and a failed start would cost the full limit.
    close(fds[1]);
    // Xvfb writes the display number once it accepts clients, or closes the pipe as it fails.
    std::string written;
    pollfd watched{fds[0], POLLIN, 0};
    constexpr int limitSeconds = 30;
    const auto deadline = SteadyClock::now() + std::chrono::seconds(limitSeconds);
    bool ended = false;
    while (SteadyClock::now() < deadline && written.find('\n') == std::string::npos) {
        // Short polls let the loop look at the deadline five times a second. A timeout and an
        // interrupted poll both simply go round again.
        if (poll(&watched, 1, 200) <= 0)
            continue;
        char buffer[32];
        const ssize_t got = read(fds[0], buffer, sizeof buffer);
        if (got <= 0) {
            ended = true;
            break;
        }
        // The number may come in pieces, so text is gathered until a line end shows that it is
        // whole: "1" then "2\n" gives ":12".
        written.append(buffer, static_cast<std::size_t>(got));
    }
    close(fds[0]);
    if (written.find('\n') != std::string::npos) {
        name = ":" + written.substr(0, written.find('\n'));
        return pid;
    }
    name = ended ? "Xvfb ended without reporting a display"
                 : "Xvfb did not report a display within " + std::to_string(limitSeconds) + " s";
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

} // namespace

// The old DISPLAY is copied into a string because the later setenv may invalidate the pointer from
// getenv. When no server starts, DISPLAY is left as it was and running() is false.
XServer::XServer(const std::string& screen) {
    if (const char* current = std::getenv("DISPLAY")) {
        hadDisplay = true;
        previousDisplay = current;
    }
    std::string started;
    pid = startXvfb(screen, started);
    if (pid <= 0) {
        ADD_FAILURE() << started;
        return;
    }
    name = started;
    // Processes started from here on inherit this, so the server must be made before the Game and
    // the xdotool commands meant for it.
    setenv("DISPLAY", name.c_str(), 1);
}

XServer::~XServer() {
    // The server goes first, then the environment returns to what the constructor found. A
    // variable that was not set is removed, not set to an empty string. Servers whose lives
    // overlap must therefore go in reverse order.
    end();
    if (hadDisplay)
        setenv("DISPLAY", previousDisplay.c_str(), 1);
    else
        unsetenv("DISPLAY");
}

void XServer::end() {
    // Makes a second call do nothing, so the destructor may follow an explicit end() without
    // signalling a pid the system has given to another process. The name and DISPLAY stay as they
    // are until destruction.
    if (pid <= 0)
        return;
    // A server that does not end on TERM within ten seconds is killed.
    kill(pid, SIGTERM);
    const auto deadline = SteadyClock::now() + std::chrono::seconds(10);
    // waitpid gives 0 while the server still runs. The pid, once reaped, or an error ends the
    // loop.
    while (waitpid(pid, nullptr, WNOHANG) == 0) {
        if (SteadyClock::now() >= deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            break;
        }
        sleepSeconds(0.02);
    }
    pid = -1;
}

fs::path freshRunCopy(const std::string& name) {
    const fs::path dir = fs::current_path() / name;
    // Whatever the path leads to is deleted first, so `name` must be a non-empty relative path
    // used by one test at a time. The filesystem calls throw when a part is missing or cannot be
    // copied.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path runDir(THRIMBLE_RUN_DIR);
    for (const char* part : {"Sprites", "Audio", "Fonts", "thrimble"})
        fs::copy(runDir / part, dir / part, fs::copy_options::recursive);
    return dir;
}

Game::Game(GameOptions chosen) : options(std::move(chosen)) {
    // The child changes to workDir before it runs the program, so workDir should be absolute, as
    // freshRunCopy returns it.
    if (options.program.empty())
        options.program = options.workDir / "thrimble";
    int fds[2];
    if (pipe(fds) != 0)
        return;
    const std::string errorFile = (options.workDir / "stderr.txt").string();
    // Taken before the fork, so line times include the start of the program and of any prefix such
    // as valgrind. It is also set before the reader thread exists, which therefore reads it
    // without the lock.
    started = SteadyClock::now();
    child = fork();
    if (child == 0) {
        close(fds[0]);
        dup2(fds[1], STDOUT_FILENO);
        close(fds[1]);
        // Opened before chdir, because the path already contains workDir. O_TRUNC drops the text
        // of an earlier run in the same directory.
        const int error = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (error >= 0)
            dup2(error, STDERR_FILENO);
        if (chdir(options.workDir.c_str()) != 0)
            _exit(126);
        // Removal comes before setting, so a name given in both lists ends up set.
        for (const std::string& name : options.unsetEnv)
            unsetenv(name.c_str());
        for (const auto& [name, value] : options.setEnv)
            setenv(name.c_str(), value.c_str(), 1);
        // With the prefix {"valgrind", "-q"} the command is valgrind -q, the program, then its
        // arguments. execvp runs the first word, so `child` is the pid of that process.
        std::vector<std::string> words = options.prefix;
        words.push_back(options.program.string());
        words.insert(words.end(), options.arguments.begin(), options.arguments.end());
        execvp(words.front().c_str(), argvOf(words).data());
        _exit(127);
    }
    // The reader sees end of file only when no writing end is left open, this copy included.
    close(fds[1]);
    if (child < 0) {
        close(fds[0]);
        return;
    }
    // The descriptor is captured by value since `fds` ends with the constructor. From here the
    // reader thread owns it and closes it.
    reader = std::thread([this, fd = fds[0]] { readOutput(fd); });
}

Game::~Game() {
    // A set status means that the child has been reaped and its pid may be in use again, so only
    // an unreaped child is killed. The kill must come before the join, since the reader returns
    // only after the pipe closes.
    if (child > 0 && !status) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    if (reader.joinable())
        reader.join();
}

// Runs on the reader thread and cuts the stream into lines. Reads of "ab\ncd" and then "\n" give
// "ab\n" with the time of the first read and "cd\n" with that of the second. Text after the last
// line end is not stored.
void Game::readOutput(int fd) {
    std::string partial;
    char buffer[4096];
    for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) != 0;) {
        if (got < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        // Taken before the lock, so time spent waiting for the mutex does not count. Lines
        // completed by one read share this time.
        const double at = secondsBetween(started, SteadyClock::now());
        partial.append(buffer, static_cast<std::size_t>(got));
        std::lock_guard<std::mutex> lock(mutex);
        for (std::size_t end = partial.find('\n'); end != std::string::npos;
             end = partial.find('\n')) {
            received.push_back({partial.substr(0, end + 1), at});
            partial.erase(0, end + 1);
        }
        arrived.notify_all();
    }
    close(fd);
    std::lock_guard<std::mutex> lock(mutex);
    // Changed under the mutex so that waitForLines cannot miss it between testing its condition
    // and going to sleep.
    closed = true;
    arrived.notify_all();
}

double Game::secondsSinceStart() const {
    return secondsBetween(started, SteadyClock::now());
}

std::vector<Line> Game::lines() const {
    std::lock_guard<std::mutex> lock(mutex);
    return received;
}

std::size_t Game::lineCount() const {
    std::lock_guard<std::mutex> lock(mutex);
    return received.size();
}

// The end of output also wakes the wait, so a program that stops early does not use up the whole
// time. The count is then tested again to tell that case from success.
bool Game::waitForLines(std::size_t count, double seconds) const {
    std::unique_lock<std::mutex> lock(mutex);
    return arrived.wait_for(lock, std::chrono::duration<double>(seconds), [&] {
        return received.size() >= count || closed;
    }) && received.size() >= count;
}

std::optional<int> Game::waitForExit(double seconds) {
    // waitpid can reap a child only once, so the status is kept and given again to later callers.
    if (status || child <= 0)
        return status;
    const auto deadline = SteadyClock::now() + std::chrono::duration<double>(seconds);
    // The test runs at least once, which makes waitForExit(0) a plain check, as running() uses it.
    do {
        int got = 0;
        if (waitpid(child, &got, WNOHANG) == child) {
            // This is the raw wait status, to be read with WIFSIGNALED and WEXITSTATUS as
            // howItEnded does. The join then makes lines() complete, but it lasts until the last
            // process holding the pipe's writing end has closed it.
            status = got;
            if (reader.joinable())
                reader.join();
            return status;
        }
        sleepSeconds(0.02);
    } while (SteadyClock::now() < deadline);
    return std::nullopt;
}

bool Game::running() {
    return !waitForExit(0).has_value();
}

void Game::signal(int number) const {
    // After reaping, the number may belong to another process.
    if (child > 0 && !status)
        kill(child, number);
}

std::string Game::standardError() const {
    std::ifstream file(options.workDir / "stderr.txt", std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string Game::log() const {
    std::ifstream file(logPath(), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

Window Window::find(double seconds) {
    Window window;
    // xdotool ends at once, with nothing found, when a window it is looking at goes away
    // meanwhile (Wine's passing windows do), so the search is made again until the time is up.
    const SteadyClock::time_point deadline =
        SteadyClock::now() +
        std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(seconds));
    double left = seconds;
    do {
        // The added second keeps the limit from being rounded down to 0, which `timeout` takes as
        // no limit. With 0.3 s left the command gets 1 s, so the search may overrun its time
        // slightly.
        const std::string command = "timeout " + std::to_string(static_cast<int>(left + 1)) +
                                    " xdotool search --sync --onlyvisible --name '^Thrimble$' "
                                    "2>/dev/null | head -1";
        // The command's own limit must outlast the wait it was asked for.
        std::string id = shellOutput(command, left + 5);
        // The id goes into later command lines and through std::stoul, so the line end is removed.
        while (!id.empty() && (id.back() == '\n' || id.back() == ' '))
            id.pop_back();
        if (!id.empty()) {
            window.id = id;
            return window;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        left = secondsBetween(SteadyClock::now(), deadline);
    } while (left > 0);
    return window;
}

bool Window::placeAndFocus() const {
    // With no window manager the window stands partly off the screen; the corner shows it all.
    return shell("xdotool windowmove --sync " + id + " 0 0 >/dev/null 2>&1") == 0 &&
           shell("xdotool windowfocus --sync " + id + " >/dev/null 2>&1") == 0;
}

sf::Image Window::capture(std::string* stuck) const {
    // std::stoul would throw on an empty id.
    if (id.empty())
        return sf::Image();
    return windowcapture::shown(std::stoul(id), captureSeconds, stuck);
}

bool Window::waitFor(const std::function<bool(const sf::Image&)>& test, double seconds,
                     sf::Image* last) const {
    const auto deadline = SteadyClock::now() + std::chrono::duration<double>(seconds);
    // At least one picture is taken, even with no time given. `last` receives each picture, the
    // matching one included, so a caller can examine it after a failure.
    do {
        std::string stuck;
        const sf::Image image = capture(&stuck);
        if (last)
            *last = image;
        // A server that does not answer ends the wait here; going on would spend the capture limit
        // again on each round.
        if (!stuck.empty()) {
            ADD_FAILURE() << "window capture: " << stuck;
            return false;
        }
        // An empty picture means the window could not be read this time. It is not shown to the
        // test, and the next round tries again.
        if (image.getSize().x > 0 && test(image))
            return true;
        sleepSeconds(0.1);
    } while (SteadyClock::now() < deadline);
    return false;
}

// The name is put into a shell command as it stands, so it must be a plain xdotool key name such
// as Return.
bool keyPress(const std::string& key) {
    return shell("xdotool key " + key) == 0;
}

// The key stays down in the X server until keyUp is called with the same name, so the two belong
// in pairs.
bool keyDown(const std::string& key) {
    return shell("xdotool keydown " + key) == 0;
}

bool keyUp(const std::string& key) {
    return shell("xdotool keyup " + key) == 0;
}

// The gap between 80 and 140 keeps blended edge pixels out of the coloured classes: (200, 60, 60)
// is Red, (200, 200, 60) is Yellow, (200, 110, 60) is nothing. No pixel fits two classes.
bool isHue(sf::Color p, Hue hue) {
    switch (hue) {
    case Hue::Yellow:
        return p.r > 140 && p.g > 140 && p.b < 80;
    case Hue::Green:
        return p.g > 140 && p.r < 80 && p.b < 80;
    case Hue::Red:
        return p.r > 140 && p.g < 80 && p.b < 80;
    case Hue::White:
        return p.r > 180 && p.g > 180 && p.b > 180;
    }
    return false;
}

// The region is cut to the picture because getPixel does not check its coordinates. A region from
// x 1200 with width 144 on a picture 1280 wide covers 1200 to 1279, and an empty picture gives 0.
int countHue(const sf::Image& image, sf::IntRect region, Hue hue) {
    const sf::Vector2u size = image.getSize();
    int count = 0;
    for (int y = std::max(region.top, 0);
         y < std::min(region.top + region.height, static_cast<int>(size.y)); ++y)
        for (int x = std::max(region.left, 0);
             x < std::min(region.left + region.width, static_cast<int>(size.x)); ++x)
            if (isHue(image.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y)), hue))
                ++count;
    return count;
}

std::optional<sf::Vector2f> centreOfHue(const sf::Image& image, sf::IntRect region, Hue hue) {
    const sf::Vector2u size = image.getSize();
    // Sums of coordinates over a full 1920 by 1200 picture can pass the range of a 32-bit int,
    // hence double. Pixels at x 10 and 13 give 11.5.
    double sumX = 0, sumY = 0;
    long count = 0;
    for (int y = std::max(region.top, 0);
         y < std::min(region.top + region.height, static_cast<int>(size.y)); ++y)
        for (int x = std::max(region.left, 0);
             x < std::min(region.left + region.width, static_cast<int>(size.x)); ++x)
            if (isHue(image.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y)), hue)) {
                sumX += x;
                sumY += y;
                ++count;
            }
    if (count == 0)
        return std::nullopt;
    return sf::Vector2f(static_cast<float>(sumX / count), static_cast<float>(sumY / count));
}

namespace {
// Held in the form logMessages returns, with the line end and without "Message: ".
// startScreensMade puts that prefix back to search the raw log, and the line end keeps a
// half-written line from counting.
const std::string startScreenLine = "ATTEMPTED ALTITUDE OF 5 IS OUT OF RANGE 0-4\n";
} // namespace

int startScreensMade(const Game& game) {
    return testsupport::countOccurrences(game.log(), "Message: " + startScreenLine);
}

// `count` is the total since the program started, not the number still to come: after one start
// screen, waiting for the next means asking for 2.
bool waitForStartScreens(const Game& game, int count, double seconds) {
    const auto deadline = SteadyClock::now() + std::chrono::duration<double>(seconds);
    while (startScreensMade(game) < count) {
        if (SteadyClock::now() >= deadline)
            return false;
        sleepSeconds(0.05);
    }
    return true;
}

// cells(20, 8, 80, 20) starts at pixel (240, 256) and is 960 by 640.
sf::IntRect cells(int column, int row, int columns, int rows) {
    return sf::IntRect(column * 12, row * 32, columns * 12, rows * 32);
}

namespace {

std::string howItEnded(int status) {
    // The signal case comes first because WEXITSTATUS has meaning only after a normal exit. A raw
    // status of 32512 reads as 127, which Game's child gives when exec fails; 126 means that chdir
    // failed.
    if (WIFSIGNALED(status))
        return "was killed by signal " + std::to_string(WTERMSIG(status)) + " (" +
               strsignal(WTERMSIG(status)) + ")";
    return "ended with status " + std::to_string(WEXITSTATUS(status));
}

::testing::AssertionResult placedOnStartScreen(const Window& window) {
    if (!window.placeAndFocus())
        return ::testing::AssertionFailure() << "the window could not be placed and focused";
    if (!window.waitFor(showsStartScreen, 30))
        return ::testing::AssertionFailure() << "the window never showed the start screen";
    return ::testing::AssertionSuccess();
}

} // namespace

::testing::AssertionResult openOnStartScreen(Window& window, Game& game) {
    // Looked for a second at a time, so that a program that has ended is not waited for.
    const auto deadline = SteadyClock::now() + std::chrono::seconds(60);
    do {
        window = Window::find(1);
        if (window.found())
            return placedOnStartScreen(window);
        // This also reaps the program and lets its standard error be read complete for the
        // message.
        if (const std::optional<int> status = game.waitForExit(0))
            return ::testing::AssertionFailure()
                   << "no window appeared: the program " << howItEnded(*status)
                   << " before it made one; its standard error:\n"
                   << game.standardError();
    } while (SteadyClock::now() < deadline);
    return ::testing::AssertionFailure()
           << "no window appeared within 60 s, and the program still runs; its standard error:\n"
           << game.standardError();
}

::testing::AssertionResult openOnStartScreen(Window& window) {
    window = Window::find(60);
    if (!window.found())
        return ::testing::AssertionFailure() << "no window appeared";
    return placedOnStartScreen(window);
}

// The limit is about 3 % of the region's 614400 pixels. An empty picture counts 0 and so is never
// taken for the start screen.
bool showsStartScreen(const sf::Image& image) {
    // The start sprite is 99 by 29 yellow characters around the centre; a game shows at most a
    // few yellow letters there.
    return countHue(image, cells(20, 8, 80, 20), Hue::Yellow) > 20000;
}

// Each region is 144 by 32 pixels, and only the colour at each place is judged, not the text. All
// three must be there.
bool showsCounters(const sf::Image& image) {
    // "Rounds 1 " green about column 20, "Lives: 5 " red about 60, "Points 0 " green about 100.
    return countHue(image, cells(14, 1, 12, 1), Hue::Green) > 100 &&
           countHue(image, cells(54, 1, 12, 1), Hue::Red) > 100 &&
           countHue(image, cells(94, 1, 12, 1), Hue::Green) > 100;
}

// missingStartUpMessage compares these whole, so the spellings and line ends must stay exactly as
// the program logs them.
const std::vector<std::string>& startUpMessages() {
    static const std::vector<std::string> inOrder = {"LOG MANAGER STARTED\n",
                                                     "Starting World Manager\n",
                                                     "World Manager started succesfully\n",
                                                     "Display manager started successfully\n",
                                                     "Game Manager started successfully\n",
                                                     "Clock constructer complete\n"};
    return inOrder;
}

// Other messages may stand between the expected ones, but the order counts. If A, B, C are
// expected and A, C, B come, C is returned, because it came before its turn.
std::string missingStartUpMessage(const std::vector<std::string>& messages) {
    const std::vector<std::string>& inOrder = startUpMessages();
    std::size_t next = 0;
    for (const std::string& message : messages)
        if (next < inOrder.size() && message == inOrder[next])
            ++next;
    return next < inOrder.size() ? inOrder[next] : std::string();
}

std::vector<std::string> logMessages(const std::string& log, bool* wellFormed) {
    static const std::regex stamp(R"(\d\d: \d\d : \d\d)");
    std::vector<std::string> messages;
    bool ok = true;
    std::istringstream lines(log);
    std::string line;
    bool expectMessage = false;
    while (std::getline(lines, line)) {
        // Stamps are looked for before anything else, so a line such as "12: 05 : 09" begins a new
        // entry even inside a longer message. Two stamps in a row mean an entry without its
        // message.
        if (std::regex_match(line, stamp)) {
            if (expectMessage)
                ok = false;
            expectMessage = true;
            continue;
        }
        if (expectMessage) {
            if (line.rfind("Message: ", 0) != 0)
                ok = false;
            // Nine is the length of "Message: ". The smaller of the two lengths keeps substr from
            // throwing on a short line, and the line end that getline removed is put back. A line
            // without the prefix is still stored, cut the same way.
            messages.push_back(line.substr(std::min<std::size_t>(9, line.size())) + "\n");
            expectMessage = false;
            continue;
        }
        // A message of several lines goes on until the next time stamp.
        if (messages.empty())
            ok = false;
        else
            messages.back() += line + "\n";
    }
    // The log stops right after a stamp, as it can when read while the program is writing.
    if (expectMessage)
        ok = false;
    if (wellFormed)
        *wellFormed = ok;
    return messages;
}

std::vector<int> lettersAtGameEnds(const std::vector<std::string>& messages) {
    static const std::regex refused(R"(OBJECT (\d+) NOT MARKED FOR DELETION SUCCESSFULLY\n)");
    static const std::regex markedAlready(
        R"(Object \d+ is marked for deletion already; it is deleted once, at the end of the pass\n)");
    const std::string& startScreen = startScreenLine;
    constexpr int countersAndPlayer = 4;
    std::vector<int> letters;
    // Counts refusals by object id since the last message of another kind.
    std::map<int, int> block;
    bool firstStartScreen = true;
    for (const std::string& message : messages) {
        std::smatch match;
        if (std::regex_match(message, match, refused)) {
            ++block[std::stoi(match[1])];
            continue;
        }
        // Each refusal says why on a line of its own, which belongs to the block.
        if (std::regex_match(message, markedAlready))
            continue;
        if (message == startScreen) {
            if (!firstStartScreen) {
                int once = 0;
                // Ids 1 to 6 refused once and 7 twice give 6, less the counters and the player: 2
                // letters. The first start screen is skipped since no game came before it.
                for (const auto& [id, times] : block)
                    once += times == 1;
                letters.push_back(once - countersAndPlayer);
            }
            firstStartScreen = false;
        }
        // Any other message breaks the run of refusals, so only those directly before a start
        // screen's line count. A start screen's line clears them too, ready for the next game.
        block.clear();
    }
    return letters;
}

long residentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

double cpuSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The program's name stands in parentheses and may itself contain blanks or ")", so the fields
    // are counted from the last one. An unreadable file leaves the text empty and gives -1.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    // After the name: state is field 3; utime and stime are fields 14 and 15.
    unsigned long long user = 0, system = 0;
    for (int number = 3; number <= 15 && fields >> field; ++number) {
        if (number == 14)
            user = std::stoull(field);
        if (number == 15)
            system = std::stoull(field);
    }
    // The fields are in clock ticks: 150 user and 50 system at 100 ticks a second make 2.0. Child
    // processes are not included, which matters when a prefix starts the program as its child.
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

} // namespace e2e
