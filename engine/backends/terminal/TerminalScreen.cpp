// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include "TerminalScreen.h"

#include <algorithm>
#include <cmath>

namespace tb {
namespace detail {

namespace {

struct Rgb {
    int red, green, blue;
};

// The desktop window's colours, so that a terminal with 24-bit colour shows the same picture.
constexpr Rgb engineColors[8] = {{0, 0, 0},   {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                 {0, 0, 255}, {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};

// Codes outside the eight, Undefined among them, are drawn white, as in the window.
int colorIndex(Color color) {
    const int code = static_cast<int>(color);
    return code >= 0 && code <= 7 ? code : 7;
}

Color drawnColor(Color color) {
    return static_cast<Color>(colorIndex(color));
}

// What a terminal can show of a character in one cell without leaving it: printable ASCII.
char shownCharacter(char character) {
    const unsigned char code = static_cast<unsigned char>(character);
    return code >= 0x20 && code < 0x7f ? character : '?';
}

int nearestCell(float position) {
    return static_cast<int>(std::floor(position + 0.5f));
}

void appendNumber(int value, std::string& out) {
    char digits[12];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    while (count > 0)
        out += digits[--count];
}

} // namespace

void TerminalScreen::resize(int across, int down) {
    cellsAcross = across;
    cellsDown = down;
    const std::size_t count = static_cast<std::size_t>(across) * down;
    shown.assign(count, TerminalCell{});
    next.assign(count, TerminalCell{});
    invalidate();
}

void TerminalScreen::invalidate() {
    known.assign(shown.size(), false);
    cursorKnown = false;
    lookKnown = false;
}

void TerminalScreen::compose(const Picture& picture, int across, int down,
                             std::vector<TerminalCell>& cells) {
    // Cells hold the colours as drawn, and a blank no foreground, so that equal looks compare
    // equal and only what shows differently is sent again.
    TerminalCell blank;
    blank.background = drawnColor(picture.background);
    cells.assign(static_cast<std::size_t>(across) * down, blank);
    for (const Mark& mark : picture.marks) {
        const int column = nearestCell(mark.column);
        const int row = nearestCell(mark.row);
        if (mark.kind == Mark::Kind::Fill) {
            for (int y = std::max(row, 0); y < std::min(row + mark.rows, down); ++y)
                for (int x = std::max(column, 0); x < std::min(column + mark.columns, across);
                     ++x) {
                    TerminalCell& cell = cells[static_cast<std::size_t>(y) * across + x];
                    cell = TerminalCell{};
                    cell.background = drawnColor(mark.color);
                }
            continue;
        }
        // A blank draws nothing in the window, so it leaves what stands under it.
        if (mark.character == ' ' || mark.character == '\0')
            continue;
        if (column < 0 || column >= across || row < 0 || row >= down)
            continue;
        TerminalCell& cell = cells[static_cast<std::size_t>(row) * across + column];
        cell.character = shownCharacter(mark.character);
        cell.color = drawnColor(mark.color);
        cell.bold = mark.bold;
    }
}

void TerminalScreen::update(const Picture& picture, std::string& out) {
    compose(picture, cellsAcross, cellsDown, next);
    for (int row = 0; row < cellsDown; ++row)
        for (int column = 0; column < cellsAcross; ++column) {
            const std::size_t index = static_cast<std::size_t>(row) * cellsAcross + column;
            const TerminalCell& cell = next[index];
            if (known[index] && cell == shown[index])
                continue;
            moveTo(column, row, out);
            setLook(cell, out);
            out += cell.character;
            shown[index] = cell;
            known[index] = true;
            // With wrapping off the cursor stays on the last column; anywhere else it advances.
            if (column + 1 < cellsAcross)
                cursorColumn = column + 1;
            else
                cursorKnown = false;
        }
}

void TerminalScreen::moveTo(int column, int row, std::string& out) {
    if (cursorKnown && cursorRow == row && cursorColumn == column)
        return;
    if (cursorKnown && cursorRow == row && column > cursorColumn) {
        // Forward on the same row: shorter than a full position.
        out += "\x1b[";
        if (column - cursorColumn > 1)
            appendNumber(column - cursorColumn, out);
        out += 'C';
    } else {
        out += "\x1b[";
        appendNumber(row + 1, out);
        if (column > 0) {
            out += ';';
            appendNumber(column + 1, out);
        }
        out += 'H';
    }
    cursorKnown = true;
    cursorRow = row;
    cursorColumn = column;
}

void TerminalScreen::setLook(const TerminalCell& cell, std::string& out) {
    const bool blank = cell.character == ' ';
    const bool boldChanges = !lookKnown || (look.bold != cell.bold && !blank);
    // A blank shows no foreground, so the foreground need not change for it.
    const bool colorChanges =
        !lookKnown || (colorIndex(look.color) != colorIndex(cell.color) && !blank);
    const bool backgroundChanges =
        !lookKnown || colorIndex(look.background) != colorIndex(cell.background);
    if (!boldChanges && !colorChanges && !backgroundChanges)
        return;
    out += "\x1b[";
    bool first = true;
    const auto separate = [&] {
        if (!first)
            out += ';';
        first = false;
    };
    if (!lookKnown) {
        out += '0';
        first = false;
    }
    if (boldChanges && (cell.bold || lookKnown)) {
        separate();
        out += cell.bold ? "1" : "22";
    }
    if (colorChanges) {
        separate();
        appendColor(cell.color, false, out);
        look.color = cell.color;
    }
    if (backgroundChanges) {
        separate();
        appendColor(cell.background, true, out);
        look.background = cell.background;
    }
    out += 'm';
    if (boldChanges)
        look.bold = cell.bold;
    lookKnown = true;
}

void TerminalScreen::appendColor(Color color, bool background, std::string& out) const {
    const int index = colorIndex(color);
    if (!trueColor) {
        out += background ? '4' : '3';
        out += static_cast<char>('0' + index);
        return;
    }
    const Rgb& rgb = engineColors[index];
    out += background ? "48;2;" : "38;2;";
    appendNumber(rgb.red, out);
    out += ';';
    appendNumber(rgb.green, out);
    out += ';';
    appendNumber(rgb.blue, out);
}

} // namespace detail
} // namespace tb
