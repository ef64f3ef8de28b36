// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include "Desktop.h"

#include "EndToEnd.h"
#include "WindowCapture.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <functional>
#include <sstream>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

// Last, since Xlib defines macros (None, Bool, Status) that clash with names in SFML's headers.
#include <X11/Xlib.h>

namespace e2e {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Starts a program with a time limit, its output dropped; its pid, or -1.
pid_t startQuietly(std::vector<std::string> words) {
    // The parent, and a failed fork with its -1, return at once; everything below runs in the
    // child only.
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    std::vector<char*> argv;
    // The pointers lead into the strings of `words`, which must stay alive and unchanged until
    // execvp has read them.
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    // Reached only if the program could not be started. _exit skips the exit handlers and stream
    // buffers copied from the parent, which exit would run and write a second time. 127 is the
    // shell's status for a command not found.
    _exit(127);
}

// Ends a child and collects its status, so that no zombie is left. The children here are `timeout`
// processes, which pass the signal on to the program they run.
void stop(pid_t pid) {
    // To kill, 0 means the caller's own process group and -1 every process it may signal, so a
    // failed start must never get that far.
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

bool hasWindowManager() {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    // openbox sets its work area once it manages the screen.
    const Atom check = XInternAtom(display, "_NET_WORKAREA", False);
    // One item is asked for, since only the property's presence counts; if it is missing, `items`
    // is 0. The type is left open for the same reason.
    XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, AnyPropertyType,
                       &type, &format, &items, &after, &data);
    if (data)
        XFree(data);
    XCloseDisplay(display);
    return items > 0;
}

// The ink of the start screen's frame at 1:1, in picture pixels: its left and top edge and its
// size, from the '+' corners of cells (11, 4) and (109, 32).
constexpr float frameInkLeft = 132, frameInkTop = 141;
// With cells of 12 by 32 pixels, column 11 starts at 132 and row 4 at 128, so the ink begins 13
// pixels down its cell. It ends at 132 + 1187 = 1319, inside column 109 (1308 to 1320), and at 141
// + 907 = 1048, inside row 32.
constexpr float frameInkWidth = 1187, frameInkHeight = 907;

} // namespace

WindowManager::WindowManager() {
    // An openbox that ends before it manages the screen (seen once, on a loaded machine) is said
    // with its status and started once more; one that never manages it fails the test.
    for (int start = 0; start < 2 && !ready; ++start) {
        pid = startQuietly({"timeout", "900", "openbox"});
        const auto deadline = SteadyClock::now() + std::chrono::seconds(30);
        // Each start has 30 seconds. A failed fork leaves pid at -1 and skips the wait altogether.
        while (pid > 0 && !ready && SteadyClock::now() < deadline) {
            ready = hasWindowManager();
            int status = 0;
            // WNOHANG makes this a glance: it returns the pid only if the child has ended, and
            // then has already collected it.
            if (!ready && waitpid(pid, &status, WNOHANG) == pid) {
                // A death by signal is shown as the shell shows it, so SIGTERM (15) reads 143.
                std::fprintf(stderr, "openbox ended before it managed the screen (status %d)\n",
                             WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
                // Ends the wait and keeps the destructor from signalling a number that the system
                // may have given to another process.
                pid = -1;
            } else if (!ready) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
    }
}

WindowManager::~WindowManager() {
    stop(pid);
}

// True means that the command succeeded, not that the window has changed: wmctrl sends a request
// which the window manager carries out later. Tests have to wait for the effect, as
// waitForWholeStartScreen does.
bool WindowManager::wmctrl(const std::string& windowId, const std::string& arguments) {
    return shell("timeout 10 wmctrl -i " + arguments + " " + windowId + " >/dev/null 2>&1") == 0;
}

bool WindowManager::maximize(const std::string& windowId) {
    return shell("timeout 10 wmctrl -i -r " + windowId +
                 " -b add,maximized_vert,maximized_horz >/dev/null 2>&1") == 0;
}

bool WindowManager::resize(const std::string& windowId, int width, int height) {
    // The -e values are gravity, x, y, width and height. A -1 keeps the position, so 800 by 600
    // becomes "0,-1,-1,800,600".
    return shell("timeout 10 wmctrl -i -r " + windowId + " -e 0,-1,-1," + std::to_string(width) +
                 "," + std::to_string(height) + " >/dev/null 2>&1") == 0;
}

bool WindowManager::activate(const std::string& windowId) {
    return wmctrl(windowId, "-a");
}

OtherWindow::OtherWindow() {
    // In the screen's bottom right corner, beside the game's window rather than over it.
    pid = startQuietly({"timeout", "300", "xmessage", "-title", "Another program", "-geometry",
                        "160x60-0-0", "another program"});
    // --sync waits until the window is visible, for 20 seconds at most. If it never appears, `id`
    // stays empty.
    id = shellOutput("timeout 20 xdotool search --sync --onlyvisible --name '^Another program$' "
                     "2>/dev/null | head -1");
    // The id is pasted into shell commands, where a newline at its end would cut the command in
    // two.
    while (!id.empty() && (id.back() == '\n' || id.back() == ' '))
        id.pop_back();
}

OtherWindow::~OtherWindow() {
    stop(pid);
}

sf::Image screenshot() {
    return windowcapture::screen();
}

// The window's inside, without its frame, in screen coordinates; an empty rectangle if it cannot
// be found out. The id must be a decimal number, as xdotool prints it, for std::stoul throws on
// text that is not a number.
sf::IntRect clientArea(const std::string& windowId) {
    Display* display = XOpenDisplay(nullptr);
    if (!display || windowId.empty())
        return sf::IntRect();
    const auto window = static_cast<::Window>(std::stoul(windowId));
    XWindowAttributes attributes;
    sf::IntRect area;
    ::Window child = 0;
    int x = 0, y = 0;
    // The position among the attributes is relative to the parent, which may be the window
    // manager's frame, so the window's own corner 0,0 is translated to the root window.
    if (XGetWindowAttributes(display, window, &attributes) &&
        XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child))
        area = sf::IntRect(x, y, attributes.width, attributes.height);
    XCloseDisplay(display);
    return area;
}

// At a scale of 0.5 with the picture's left edge at 100 and its top at 0, the rectangle 612,864 of
// 228 by 32 lands at 406,432 with 114 by 16.
sf::FloatRect PictureOnScreen::toScreen(sf::FloatRect picture) const {
    return sf::FloatRect(left + picture.left * scaleAcross, top + picture.top * scaleDown,
                         picture.width * scaleAcross, picture.height * scaleDown);
}

// Finds the box around all yellow pixels in the area, takes it for the frame's ink and works back
// from it to the picture's scale and origin. This holds only as long as the frame is the outermost
// yellow thing on the start screen.
std::optional<PictureOnScreen> findStartScreen(const sf::Image& screen, sf::IntRect area) {
    int left = area.left + area.width, top = area.top + area.height, right = -1, bottom = -1;
    int yellow = 0;
    const int width = static_cast<int>(screen.getSize().x);
    const int height = static_cast<int>(screen.getSize().y);
    // Clipped to the screenshot, as a window may reach past the screen and getPixel does not check
    // its coordinates.
    for (int y = std::max(area.top, 0); y < std::min(area.top + area.height, height); ++y)
        for (int x = std::max(area.left, 0); x < std::min(area.left + area.width, width); ++x) {
            if (!isHue(screen.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y)),
                       Hue::Yellow))
                continue;
            ++yellow;
            left = std::min(left, x);
            top = std::min(top, y);
            right = std::max(right, x);
            bottom = std::max(bottom, y);
        }
    // A quarter-sized start screen still has some 2,000 yellow pixels; a game has a few letters.
    if (yellow < 1500 || right - left < 250)
        return std::nullopt;
    PictureOnScreen picture{};
    // Both edges are pixels of the box, hence the + 1. A box from 364 to 2737 is 2374 wide, a
    // scale of 2, and the picture then starts at 364 - 132 * 2 = 100.
    picture.scaleAcross = static_cast<float>(right - left + 1) / frameInkWidth;
    picture.scaleDown = static_cast<float>(bottom - top + 1) / frameInkHeight;
    picture.left = static_cast<float>(left) - frameInkLeft * picture.scaleAcross;
    picture.top = static_cast<float>(top) - frameInkTop * picture.scaleDown;
    return picture;
}

bool wholly(const sf::Image& screen, sf::FloatRect rectangle) {
    // A pixel's worth of slack for the rounding of glyph edges at the scale.
    const float slack = 1.5f;
    return rectangle.left >= -slack && rectangle.top >= -slack &&
           rectangle.left + rectangle.width <= static_cast<float>(screen.getSize().x) + slack &&
           rectangle.top + rectangle.height <= static_cast<float>(screen.getSize().y) + slack;
}

// Cells to picture pixels. Cell (119, 35), the last one checked below, ends at 1440,1152.
sf::FloatRect cellRect(int column, int row, int columns, int rows) {
    return sf::FloatRect(column * 12.0f, row * 32.0f, columns * 12.0f, rows * 32.0f);
}

sf::IntRect toIntRect(sf::FloatRect rect) {
    // floor rather than a plain cast, which would round towards zero and turn -0.5 into 0 instead
    // of -1.
    return sf::IntRect(
        static_cast<int>(std::floor(rect.left)), static_cast<int>(std::floor(rect.top)),
        static_cast<int>(std::ceil(rect.width)), static_cast<int>(std::ceil(rect.height)));
}

std::string describe(sf::IntRect r) {
    std::ostringstream text;
    text << r.width << "x" << r.height << "+" << r.left << "+" << r.top;
    return text.str();
}

// Takes one look and gathers every fault it finds into `problem`, which is empty when all is well.
// Only a missing start screen ends it early, since the other checks need the picture's place and
// scale.
Seen lookAtStartScreen(const std::string& windowId) {
    Seen seen;
    const sf::Image screen = screenshot();
    seen.window = clientArea(windowId);
    seen.picture = findStartScreen(screen, seen.window);
    if (!seen.picture) {
        seen.problem = "no start screen in the window " + describe(seen.window);
        return seen;
    }
    const PictureOnScreen& p = *seen.picture;
    const float aspect = p.scaleAcross / p.scaleDown;
    std::ostringstream problem;
    if (std::fabs(aspect - 1) > 0.01f)
        problem << "the picture is distorted: scale " << p.scaleAcross << " across, " << p.scaleDown
                << " down; ";
    // Letterboxed: as large as the window holds it, centred.
    const float fitting = std::min(seen.window.width / 1536.0f, seen.window.height / 1152.0f);
    // A window of 1920 by 1080 allows 1.25 across and 0.9375 down; the smaller fits, giving a
    // picture 1440 wide with bars of 240 on each side.
    if (std::fabs(p.scaleDown / fitting - 1) > 0.01f)
        problem << "the picture's scale " << p.scaleDown << " is not the window's " << fitting
                << "; ";
    const float marginLeft = p.left - seen.window.left;
    const float marginRight =
        seen.window.left + seen.window.width - (p.left + 1536 * p.scaleAcross);
    const float marginTop = p.top - seen.window.top;
    const float marginBottom = seen.window.top + seen.window.height - (p.top + 1152 * p.scaleDown);
    if (std::fabs(marginLeft - marginRight) > 4 || std::fabs(marginTop - marginBottom) > 4)
        problem << "the picture is not centred: bars of " << marginLeft << ", " << marginRight
                << " across and " << marginTop << ", " << marginBottom << " down; ";
    if (!wholly(screen, sf::FloatRect(seen.window)))
        problem << "the window " << describe(seen.window) << " is not wholly on the screen; ";
    for (const sf::FloatRect cell : {cellRect(0, 0), cellRect(119, 35)})
        if (!wholly(screen, p.toScreen(cell)))
            problem << "cell at picture pixel " << cell.left << "," << cell.top
                    << " off the screen; ";
    // ">>>   Press SPACE to play   <<<" in row 27 and "ESCAPE to quit" in row 29.
    const int press = countHue(screen, toIntRect(p.toScreen(cellRect(51, 27, 19, 1))), Hue::Yellow);
    // The text is 14 characters long, hence 14 cells. The line above it is measured without its
    // arrows, from column 51 on.
    const int quit = countHue(screen, toIntRect(p.toScreen(cellRect(53, 29, 14, 1))), Hue::Yellow);
    const float area = p.scaleAcross * p.scaleDown;
    // Ink shrinks with the area, so the least counts do too: at half scale the area is 0.25 and
    // the lines need 125 and 87.5 yellow pixels.
    if (press < 500 * area || quit < 350 * area)
        problem << "the Press SPACE and ESCAPE lines show " << press << " and " << quit
                << " yellow pixels; ";
    seen.problem = problem.str();
    return seen;
}

Seen waitForWholeStartScreen(const std::string& windowId,
                             const std::function<bool(const Seen&)>& alsoWanted, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    Seen seen;
    // Looks at least once, even with no time given, so `seen` is filled in whenever it is
    // returned.
    do {
        seen = lookAtStartScreen(windowId);
        if (seen.problem.empty() && alsoWanted(seen))
            return seen;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    } while (std::chrono::steady_clock::now() < deadline);
    // The screen was whole but `alsoWanted` refused it. Setting a problem here lets callers tell
    // success by an empty `problem` alone.
    if (seen.problem.empty())
        seen.problem = "the window stayed at " + describe(seen.window);
    return seen;
}

} // namespace e2e
