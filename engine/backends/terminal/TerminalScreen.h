// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// The picture laid out as terminal cells, and the bytes that turn what a terminal shows into the
// next picture: only the cells that changed, with as few moves and colour changes as it takes.
// The terminal backend owns one; it keeps what it last sent, so that it sends only differences.
#pragma once

#include <thrimble/Backend.h>

#include <string>
#include <vector>

namespace tb {
namespace detail {

// One character cell as a terminal shows it.
struct TerminalCell {
    char character = ' ';
    Color color = Color::White;
    bool bold = false;
    Color background = Color::Black;
    bool operator==(const TerminalCell& other) const {
        return character == other.character && color == other.color && bold == other.bold &&
               background == other.background;
    }
    bool operator!=(const TerminalCell& other) const { return !(*this == other); }
};

class TerminalScreen {
public:
    // A screen of that many cells, of which the terminal is taken to show nothing known yet.
    void resize(int across, int down);
    int across() const { return cellsAcross; }
    int down() const { return cellsDown; }

    // 24-bit colours (the engine's exact ones) rather than the terminal's eight.
    void setTrueColor(bool on) { trueColor = on; }

    // Lays the picture's marks onto the cells, in the order drawn: a glyph stands in the cell
    // nearest its position; a fill blanks its cells in its colour.
    static void compose(const Picture& picture, int across, int down,
                        std::vector<TerminalCell>& cells);

    // Appends to `out` what brings the terminal from what it shows to `picture`.
    void update(const Picture& picture, std::string& out);
    // Forgets what the terminal shows (it was cleared or something else drew on it): the next
    // update sends every cell.
    void invalidate();

    const std::vector<TerminalCell>& shownCells() const { return shown; }

private:
    void moveTo(int column, int row, std::string& out);
    void setLook(const TerminalCell& cell, std::string& out);
    void appendColor(Color color, bool background, std::string& out) const;

    int cellsAcross = 0;
    int cellsDown = 0;
    bool trueColor = false;
    std::vector<TerminalCell> shown;
    std::vector<bool> known; // false: the terminal's cell is not known to match `shown`
    std::vector<TerminalCell> next;
    // Where the terminal's cursor and its drawing attributes stand, while known.
    bool cursorKnown = false;
    int cursorColumn = 0;
    int cursorRow = 0;
    bool lookKnown = false;
    TerminalCell look;
};

} // namespace detail
} // namespace tb
