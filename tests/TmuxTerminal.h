// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// A real terminal for a test: a tmux server on a socket of its own running one program in a
// pane of a chosen size, whose cells and colours the test reads back and into which it types.
// The program runs under a small shell that records `stty -a` before and after it and its exit
// status, in files in the working directory. Each object owns its server and ends it.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace terminaltest {

// One cell as the pane shows it: colours as SGR numbers (30 to 37 and 40 to 47, -1 the
// terminal's default) or, in 24-bit colour, as 0xRRGGBB with `rgb` set.
struct Cell {
    char character = ' ';
    int color = -1;
    int background = -1;
    bool bold = false;
    bool rgb = false;
};
using Screen = std::vector<std::vector<Cell>>;

// The pane's cells from `capture-pane -p -e` output.
Screen parseScreen(const std::string& captured);
// The cell at that place; a blank of no colour where the screen has none.
Cell cellAt(const Screen& screen, std::size_t row, std::size_t column);

// `stty -a` output without its "rows N; columns M;".
std::string withoutSize(const std::string& stty);

class TmuxTerminal {
public:
    // Starts `command` (a shell command line) in a pane `across` by `down` in `workDir`, with
    // the environment's TERM and COLORTERM as given (empty: unset).
    TmuxTerminal(const std::string& command, const std::string& workDir, int across = 120,
                 int down = 37, const std::string& colorTerm = "");
    ~TmuxTerminal();
    TmuxTerminal(const TmuxTerminal&) = delete;
    TmuxTerminal& operator=(const TmuxTerminal&) = delete;

    bool started() const { return running; }
    // The pane's lines, with their colours as escape sequences when `colours`.
    std::string screen(bool colours = false) const;
    // Every cell, blanks at the ends of lines too.
    Screen cells() const { return parseScreen(tmux("capture-pane -p -e -N")); }
    // Polls the screen until it satisfies the test; false when time ran out.
    bool waitForScreen(const std::function<bool(const std::string&)>& test, double seconds,
                       bool colours = false) const;
    // Keys by tmux's names ("Space", "Escape", "Up", "d").
    void keys(const std::vector<std::string>& names) const;
    void resize(int across, int down) const;
    // The program's process id (the child of the recording shell); -1 when it is not running.
    int programPid() const;
    // Waits for the program to end; its exit status, -1 when it did not end in time.
    int waitForExit(double seconds) const;
    // Ends the tmux server now, as a closed terminal window or a dropped connection does.
    void endServer();

    // The pane's modes as "alternate A cursor C wrap W mouse M sgr S", each 0 or 1.
    std::string modes() const;

    // What `stty -a` said in the pane before and after the program.
    std::string sttyBefore() const;
    std::string sttyAfter() const;

private:
    std::string tmux(const std::string& arguments) const;

    std::string socket;
    std::string workDir;
    bool running = false;
};

} // namespace terminaltest
