// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// The headless backend's grid against the plain rule it stands for: every frame starts from the
// background, glyphs land in the cell their middle is nearest (white space draws nothing), and
// fills blank whole cells in their colour; drawn through the display manager, seeded, frame
// after frame, since the grid skips the clearing that the plain rule does.
#include <thrimble/DisplayManager.h>
#include <thrimble/Headless.h>
#include <thrimble/LogManager.h>

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// One cell as the plain rule leaves it; the defaults are an untouched cell, a blank on black.
struct Expected {
    char character = ' ';
    tb::Color color = tb::Color::White;
    tb::Color background = tb::Color::Black;
};

// Redraws the whole grid from nothing each frame, so no state carries over that could hide a
// leftover. Later marks win, in the order they are given.
class Reference {
public:
    // Must run before any other call: the vector starts empty, and this both sizes it to 4320
    // cells and blanks them.
    void clear() { cells.assign(120 * 36, Expected{}); }
    void glyph(float column, float row, char character, tb::Color color) {
        // Rounding by floor sends halves to the right and works below zero: 2.5 gives 3, -0.5
        // gives 0, and -0.6 gives -1, which is dropped. A bare cast would pull -0.6 into column 0.
        const int x = static_cast<int>(std::floor(column + 0.5f));
        const int y = static_cast<int>(std::floor(row + 0.5f));
        if (character == ' ' || x < 0 || y < 0 || x >= 120 || y >= 36)
            return;
        // Cells lie row by row, so column 10 of row 5 is index 610. The background is left alone,
        // so a glyph drawn over a fill keeps the fill's colour behind it.
        Expected& at = cells[static_cast<std::size_t>(y * 120 + x)];
        at.character = character;
        at.color = color;
    }
    void fill(float column, float row, int columns, int rows, tb::Color color) {
        const int left = static_cast<int>(std::floor(column + 0.5f));
        const int top = static_cast<int>(std::floor(row + 0.5f));
        // Only the loop's start is clamped; the end still counts from the unclamped edge. Five
        // columns from -2 therefore cover 0 to 2, not 0 to 4.
        for (int y = std::max(0, top); y < std::min(36, top + rows); ++y) {
            for (int x = std::max(0, left); x < std::min(120, left + columns); ++x)
                cells[static_cast<std::size_t>(y * 120 + x)] =
                    Expected{' ', tb::Color::White, color};
        }
    }
    const Expected& at(int column, int row) const {
        return cells[static_cast<std::size_t>(row * 120 + column)];
    }

private:
    std::vector<Expected> cells;
};

TEST(HeadlessBackendTest, EveryFrameReadsBackAsThePlainRuleDrawsIt) {
    tb::LogManager::getInstance().startUp();
    tb::DisplayManager& display = tb::DisplayManager::getInstance();
    display.setBackend("headless");
    ASSERT_EQ(display.startUp(), 0);
    for (unsigned seed : {1u, 7u, 2024u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        const auto between = [&](float low, float high) {
            return std::uniform_real_distribution<float>(low, high)(random);
        };
        const auto number = [&](int low, int high) {
            return std::uniform_int_distribution<int>(low, high)(random);
        };
        // The display stays open between seeds, so a new seed's empty first frame also has to wipe
        // the last frame of the seed before.
        Reference reference;
        for (int frame = 0; frame < 40; ++frame) {
            reference.clear();
            // From none to many marks, some on whole cells, some between them, some off the grid.
            const int marks = frame % 5 == 0 ? 0 : number(1, 600);
            for (int i = 0; i < marks; ++i) {
                // Separate initialisers fix the order of the two draws; as arguments of one call
                // their order would be unspecified.
                float column = between(-3, 123), row = between(-2, 38);
                if (number(0, 2) == 0) {
                    column = std::round(column);
                    row = std::round(row);
                }
                const tb::Color color = static_cast<tb::Color>(number(0, 7));
                if (number(0, 9) == 0) {
                    const int columns = number(1, 20), rows = number(1, 4);
                    display.fillCells(tb::Vector(column, row), columns, rows, color);
                    reference.fill(column, row, columns, rows, color);
                    continue;
                }
                // About one glyph in six is a space, which must leave whatever is already in its
                // cell.
                const char character = static_cast<char>(number(0, 5) == 0 ? ' ' : number(33, 126));
                display.drawCharacter(tb::Vector(column, row), character, color);
                reference.glyph(column, row, character, color);
            }
            display.swapBuffers();
            int differing = 0;
            for (int row = 0; row < 36; ++row) {
                for (int column = 0; column < 120; ++column) {
                    const tb::headless::Cell got = tb::headless::cell(column, row);
                    const Expected& want = reference.at(column, row);
                    // A blank cell shows no glyph colour, so colour counts only under a character;
                    // the background always counts. Each cell adds at most one.
                    differing += got.character != want.character ||
                                 (want.character != ' ' && got.color != want.color) ||
                                 got.background != want.background;
                }
            }
            EXPECT_EQ(differing, 0) << "frame " << frame << " of " << marks << " marks";
        }
    }
    // Columns run from 0 to 119, so both reads fall just outside the grid and must give a blank.
    EXPECT_EQ(tb::headless::cell(-1, 0).character, ' ');
    EXPECT_EQ(tb::headless::cell(120, 35).character, ' ');
    display.shutDown();
    EXPECT_FALSE(tb::headless::isActive());
    tb::LogManager::getInstance().shutDown();
}

} // namespace
