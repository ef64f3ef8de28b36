// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include "TmuxTerminal.h"

#include "TestSupport.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include <unistd.h>

namespace terminaltest {

namespace {

// A file that is missing or can't be opened reads as an empty string, the same as an empty file.
// The polling in `waitForExit` and the -1 of `programPid` rest on that.
std::string fileText(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Counts the terminals made in this process. With the process id it gives each one a socket name
// of its own, such as thrimble-test-4242-1 and then thrimble-test-4242-2, so their tmux servers
// stay apart.
int counter = 0;

} // namespace

// Walks the text once, carrying the current look from cell to cell. A line end starts a new row
// but leaves the look as it is, so a colour set on one row holds on the next until a sequence
// changes it.
Screen parseScreen(const std::string& captured) {
    Screen screen(1);
    Cell look;
    for (std::size_t i = 0; i < captured.size(); ++i) {
        const char character = captured[i];
        if (character == '\n') {
            screen.emplace_back();
            continue;
        }
        if (character != '\x1b' || i + 1 >= captured.size() || captured[i + 1] != '[') {
            Cell cell = look;
            cell.character = character;
            screen.back().push_back(cell);
            continue;
        }
        // The sequence runs up to its final letter. One cut off by the end of the text ends the
        // parse, keeping the cells read so far.
        const std::size_t end = captured.find_first_of("ABCDEFGHJKmhl", i + 2);
        if (end == std::string::npos)
            break;
        // Only sequences ending in `m` change the look; those with the other final letters are
        // skipped without leaving cells.
        if (captured[end] == 'm') {
            std::vector<int> codes;
            std::stringstream numbers(captured.substr(i + 2, end - i - 2));
            std::string number;
            while (std::getline(numbers, number, ';'))
                codes.push_back(number.empty() ? 0 : std::atoi(number.c_str()));
            // A bare `ESC[m` has no numbers and means a reset, the same as `ESC[0m`.
            if (codes.empty())
                codes.push_back(0);
            for (std::size_t k = 0; k < codes.size(); ++k) {
                const int code = codes[k];
                if (code == 0)
                    look = Cell{};
                else if (code == 1)
                    look.bold = true;
                else if (code == 22)
                    look.bold = false;
                else if ((code >= 30 && code <= 37) || (code >= 90 && code <= 97))
                    look.color = code, look.rgb = false;
                else if ((code >= 40 && code <= 47) || (code >= 100 && code <= 107))
                    look.background = code, look.rgb = false;
                else if (code == 39)
                    look.color = -1;
                else if (code == 49)
                    look.background = -1;
                else if ((code == 38 || code == 48) && k + 4 < codes.size() && codes[k + 1] == 2) {
                    // 38;2;255;128;0 gives 255 << 16 | 128 << 8 | 0, which is 0xFF8000. The size
                    // check before it makes sure that all three components are there.
                    const int value = codes[k + 2] << 16 | codes[k + 3] << 8 | codes[k + 4];
                    (code == 38 ? look.color : look.background) = value;
                    look.rgb = true;
                    // Steps over the 2 and the components, which would otherwise be read as codes
                    // of their own: a blue of 1 would turn on bold.
                    k += 4;
                }
            }
        }
        // The loop's own increment then moves past the final letter.
        i = end;
    }
    // Each line of a capture ends in a newline, which leaves an empty row open after the last.
    // "ab\n" thus gives one row, and an empty capture gives none.
    if (!screen.empty() && screen.back().empty())
        screen.pop_back();
    return screen;
}

// Cuts from "rows " up to "line =", so "speed 38400 baud; rows 37; columns 120; line = 0;" becomes
// "speed 38400 baud; line = 0;". Text without both marks in that order comes back whole.
std::string withoutSize(const std::string& stty) {
    const std::size_t rows = stty.find("rows ");
    const std::size_t line = stty.find("line =");
    if (rows == std::string::npos || line == std::string::npos || line < rows)
        return stty;
    return stty.substr(0, rows) + stty.substr(line);
}

// The row is checked first, since its length can be asked for only once it exists. Rows may differ
// in length.
Cell cellAt(const Screen& screen, std::size_t row, std::size_t column) {
    if (row >= screen.size() || column >= screen[row].size())
        return Cell{};
    return screen[row][column];
}

// The pane's command ends in a long sleep because tmux closes a pane when its command ends;
// meanwhile the program's last screen and modes can still be read.
TmuxTerminal::TmuxTerminal(const std::string& command, const std::string& dir, int across, int down,
                           const std::string& colorTerm)
    : socket("thrimble-test-" + std::to_string(getpid()) + "-" + std::to_string(++counter)),
      workDir(dir) {
    // Files left by an earlier run in the same directory would make `waitForExit` return at once
    // with the old status.
    for (const char* name : {"/stty-before", "/stty-after", "/status"})
        std::remove((workDir + name).c_str());
    // The recording shell waits for its program in the foreground, as a login shell would.
    const std::string recorded = "cd " + testsupport::shellQuoted(workDir) +
                                 " && stty -a > stty-before; " + command +
                                 "; echo $? > status; stty -a > stty-after; sleep 600";
    // Unset explicitly, or the COLORTERM of whoever runs the tests would reach the program.
    const std::string environment =
        colorTerm.empty() ? "env -u COLORTERM" : "env COLORTERM=" + colorTerm;
    // With `-d` tmux returns as soon as the session exists, so the limit covers the start and not
    // the program's run. The empty configuration keeps the user's own tmux settings out.
    const int status = testsupport::runWithin(
        environment + " tmux -L " + socket + " -f /dev/null new-session -d -x " +
            std::to_string(across) + " -y " + std::to_string(down) + " " +
            testsupport::shellQuoted(recorded),
        10);
    running = status == 0;
    // The pane keeps the size asked for, whatever clients come.
    tmux("set-option -g window-size manual");
}

TmuxTerminal::~TmuxTerminal() {
    endServer();
}

void TmuxTerminal::endServer() {
    if (!running)
        return;
    // Cleared before the kill, so the destructor does nothing more after an explicit call.
    // `started()` is false from here on.
    running = false;
    testsupport::runWithin("tmux -L " + socket + " kill-server 2>/dev/null", 10);
}

// Every later request to the server goes through here. Error text is dropped, so a server that is
// gone shows as an empty string.
std::string TmuxTerminal::tmux(const std::string& arguments) const {
    return testsupport::outputWithin("tmux -L " + socket + " " + arguments + " 2>/dev/null", 10);
}

std::string TmuxTerminal::screen(bool colours) const {
    return tmux(std::string("capture-pane -p") + (colours ? " -e" : ""));
}

// The deadline is looked at before each capture: a limit of zero never calls the test, and a
// capture begun in time still counts if it ends late.
bool TmuxTerminal::waitForScreen(const std::function<bool(const std::string&)>& test,
                                 double seconds, bool colours) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (test(screen(colours)))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// All the names go in one `send-keys` call, which keeps their order.
void TmuxTerminal::keys(const std::vector<std::string>& names) const {
    std::string arguments = "send-keys";
    for (const std::string& name : names)
        arguments += " " + testsupport::shellQuoted(name);
    tmux(arguments);
}

void TmuxTerminal::resize(int across, int down) const {
    tmux("resize-window -x " + std::to_string(across) + " -y " + std::to_string(down));
}

// tmux gives the recording shell's id, and Linux lists that shell's children in /proc, separated
// by spaces; `atoi` takes the first.
int TmuxTerminal::programPid() const {
    const std::string shell = tmux("display-message -p '#{pane_pid}'");
    if (shell.empty())
        return -1;
    const int pid = std::atoi(shell.c_str());
    const std::string children =
        fileText("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    return children.empty() ? -1 : std::atoi(children.c_str());
}

// The shell writes the status first and the stty output second. Waiting for both lets `sttyAfter`
// be read as soon as this returns. A shell's status is never negative, so -1 can only mean that
// time ran out.
int TmuxTerminal::waitForExit(double seconds) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        const std::string status = fileText(workDir + "/status");
        // Written once the shell has run stty after it too.
        if (!status.empty() && !fileText(workDir + "/stty-after").empty())
            return std::atoi(status.c_str());
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
}

// The single quotes keep the format one argument and stop the shell from taking `#` as the start
// of a comment. The newline goes so that the line can be compared whole.
std::string TmuxTerminal::modes() const {
    std::string line = tmux("display-message -p 'alternate #{alternate_on} cursor #{cursor_flag} "
                            "wrap #{wrap_flag} mouse #{mouse_any_flag} sgr #{mouse_sgr_flag}'");
    if (!line.empty() && line.back() == '\n')
        line.pop_back();
    return line;
}

std::string TmuxTerminal::sttyBefore() const {
    return fileText(workDir + "/stty-before");
}

// Empty until the program has ended, so `waitForExit` comes first. After a resize, compare it
// through `withoutSize`.
std::string TmuxTerminal::sttyAfter() const {
    return fileText(workDir + "/stty-after");
}

} // namespace terminaltest
