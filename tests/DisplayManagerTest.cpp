// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// The display manager drawing into a real window under Xvfb, read back pixel by pixel.
#include "TestSupport.h"
#include "WindowCapture.h"
#include <thrimble/DisplayManager.h>
#include <thrimble/LogManager.h>
#include <thrimble/WorldManager.h>
#include <thrimble/sfml/Sfml.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using windowcapture::backBuffer;
using windowcapture::countDiffering;
using windowcapture::countLit;
using windowcapture::litBounds;

namespace {

// Draws characters, strings, fills and whole frames through the display manager into a real X
// window and compares the pixels read back with a picture made some other way. The fixture starts
// the log, the world and the display for each test, and its helpers render what is pending, copy
// the back buffer and clear it, so that one image does not leak into the next. The managers are
// singletons shared by the whole process, so the view box, title and icon are state that tests
// have in common. The tests outside the fixture start the managers themselves, one in a directory
// without the font, others by running this same program again with a changed DISPLAY.
const tb::Box screen(tb::Vector(0, 0), 120, 36);

// The font where the engine looks for it, relative to a working directory.
void placeFont(const fs::path& directory) {
    // The copy does not create directories, so the one for the font has to exist first.
    fs::create_directories(directory / "Fonts");
    // Overwriting lets the tests run again in the same working directory; without it the copy
    // throws when the font is already there.
    fs::copy_file(fs::path(THRIMBLE_RUN_DIR) / tb::defaultFontFile, directory / tb::defaultFontFile,
                  fs::copy_options::overwrite_existing);
}

// Changes the working directory for one scope, so that a start-up writes its log elsewhere.
class WorkingDirectory {
public:
    // The old directory is stored before the body changes it. A relative argument is resolved
    // against the directory that is current at construction.
    explicit WorkingDirectory(const fs::path& directory) : previous(fs::current_path()) {
        fs::create_directories(directory);
        fs::current_path(directory);
    }
    ~WorkingDirectory() { fs::current_path(previous); }

private:
    // An absolute path, so the destructor finds its way back even though the working directory has
    // changed since.
    fs::path previous;
};

} // namespace

// Each test gets a freshly opened window, but the managers behind it live on from test to test.
// SetUp sets the world and view boxes again; it does not reset the title, so a test that changes
// the title has to put it back.
class DisplayTest : public ::testing::Test {
protected:
    // Runs once before the first test's SetUp, because the font has to be in place when the
    // display starts.
    static void SetUpTestSuite() { placeFont(fs::current_path()); }

    // The log comes first so that the other managers can write to it. The view starts at the
    // origin, so world cells and screen cells are the same until a test moves the view. If one of
    // the assertions fails, the test body does not run, but TearDown still does.
    void SetUp() override {
        log.startUp();
        world.startUp();
        world.setWorldBox(screen);
        world.setViewBox(screen);
        ASSERT_EQ(display.startUp(), 0);
        ASSERT_NE(tb::sfml::getWindow(), nullptr);
    }
    // Shuts down in the reverse of the starting order, with the log last. A test that shuts the
    // display down itself starts it again before it ends, or leaves this call to find it already
    // shut.
    void TearDown() override {
        display.shutDown();
        world.shutDown();
        log.shutDown();
    }

    // The back buffer after the engine has rendered what was drawn since the last swap.
    sf::Image rendered() {
        // Drawing through the engine reaches the back buffer only here, so reading it before this
        // call would miss the latest characters.
        tb::sfml::renderPending();
        sf::Image image = backBuffer(*tb::sfml::getWindow());
        // There is no swap here to clear the buffer. Without this line the next image would still
        // hold this one's pixels.
        tb::sfml::getWindow()->clear(sf::Color::Black);
        return image;
    }

    // Uses EXPECT because an ASSERT needs a function that returns void. After a failed draw the
    // image is still returned, and the caller's own checks go on.
    sf::Image renderedCharacter(tb::Vector cell, char character,
                                tb::Color color = tb::Color::White) {
        EXPECT_EQ(display.drawCharacter(cell, character, color), 0);
        return rendered();
    }

    tb::LogManager& log = tb::LogManager::getInstance();
    tb::WorldManager& world = tb::WorldManager::getInstance();
    tb::DisplayManager& display = tb::DisplayManager::getInstance();
};

// One sf::Text per character, made and drawn exactly as the window's reference way of drawing.
void drawWithText(sf::RenderWindow& window, const sf::Font& font, sf::Vector2f pixel,
                  char character, tb::Color color) {
    // The size of 30 given here has no effect on the result: the 24 set below replaces it before
    // anything is drawn. Size, bold style and position have to match what the engine does, since
    // the exact comparison rests on them.
    sf::Text text("", font, 30);
    text.setString(sf::String(character));
    text.setStyle(sf::Text::Bold);
    text.setCharacterSize(24);
    text.setFillColor(tb::sfml::toSfmlColor(color));
    text.setPosition(pixel);
    window.draw(text);
}

// One character to draw in both ways. The cell may be fractional, which places the glyph between
// whole cells.
struct Placed {
    tb::Vector cell;
    char character;
    tb::Color color;
};

// Every cell of the grid, with varied characters and every colour code including odd ones.
std::vector<Placed> fullGrid(const std::string& characters, tb::Vector offset) {
    // Eleven entries, a number that shares no factor with the 95 printable characters or the 256
    // byte values. Every character therefore meets every entry within 95 * 11 = 1045 or 256 * 11 =
    // 2816 cells, and the grid has 4320.
    const std::vector<tb::Color> colors = {
        tb::Color::White, tb::Color::Red,     tb::Color::Green, tb::Color::Yellow,
        tb::Color::Blue,  tb::Color::Magenta, tb::Color::Cyan,  tb::Color::Undefined,
        tb::Color::Black, tb::Color(42),      tb::Color::White};
    std::vector<Placed> placed;
    int index = 0;
    // The index runs on across rows, so rows do not repeat each other. Characters are taken in
    // steps of 7: with the printable set, cell 0 is a white space and cell 1 is the character 7
    // places on, an apostrophe, in red.
    for (int row = 0; row < 36; ++row)
        for (int column = 0; column < 120; ++column, ++index)
            placed.push_back({tb::Vector(column + offset.x, row + offset.y),
                              characters[(index * 7) % characters.size()],
                              colors[index % colors.size()]});
    return placed;
}

// The 95 characters from 32 to 126. The last one is below the largest char, so the counter can
// step past it and the loop ends.
std::string printable() {
    std::string characters;
    for (char c = ' '; c <= '~'; ++c)
        characters += c;
    return characters;
}

// Counts in an int because a char cannot reach 256 and the loop would not end. The zero byte is
// kept as a character like the others, since the string stores its length.
std::string everyByte() {
    std::string characters;
    for (int c = 0; c < 256; ++c)
        characters += static_cast<char>(c);
    return characters;
}

// The largest difference in any channel between two images of the same size.
int largestChannelDifference(const sf::Image& a, const sf::Image& b) {
    // Both images are read at the first one's coordinates, so the sizes must be equal. Alpha is
    // not compared.
    int largest = 0;
    for (unsigned y = 0; y < a.getSize().y; ++y)
        for (unsigned x = 0; x < a.getSize().x; ++x) {
            // The channels are unsigned bytes but are widened to int when subtracted, so 10 - 12
            // gives -2 and a difference of 2 rather than wrapping round.
            const sf::Color p = a.getPixel(x, y), q = b.getPixel(x, y);
            largest =
                std::max({largest, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
        }
    return largest;
}

// The same grid drawn by sf::Text and by the engine, both read from the same window's back buffer.
struct Comparison {
    sf::Image byText;
    sf::Image byEngine;
};

// Needs the view at the origin, as SetUp leaves it, because the sf::Text positions are plain cell
// * 12 and cell * 32 with no view corner taken off. The window is cleared before each drawing and
// after the last, so neither picture contains the other and the caller gets an empty buffer back.
Comparison drawBothWays(tb::DisplayManager& display, const std::vector<Placed>& grid) {
    sf::RenderWindow& window = *tb::sfml::getWindow();
    window.clear(sf::Color::Black);
    for (const Placed& p : grid)
        drawWithText(window, tb::sfml::getFont(), sf::Vector2f(p.cell.x * 12, p.cell.y * 32),
                     p.character, p.color);
    Comparison result;
    result.byText = backBuffer(window);
    window.clear(sf::Color::Black);
    for (const Placed& p : grid)
        EXPECT_EQ(display.drawCharacter(p.cell, p.character, p.color), 0);
    // The texts above went straight into the window and could be read at once; the engine's
    // characters have to be rendered first.
    tb::sfml::renderPending();
    result.byEngine = backBuffer(window);
    window.clear(sf::Color::Black);
    return result;
}

// The offsets are sums of powers of two, so the floats hold them exactly and the products with 12
// and 32 carry no rounding: 0.125 * 12 is exactly 1.5. That is what allows the two pictures to be
// compared for equality instead of within a tolerance.
TEST_F(DisplayTest, DrawsExactlyThePixelsOfOneTextPerCharacterOnWholeAndHalfPixels) {
    struct Case {
        const char* name;
        std::string characters;
        tb::Vector offset;
    };
    // Fractions of a cell that land on whole or half pixels: 1.5, 4.5 and 3 across, 16 and
    // 0.5 down.
    const std::vector<Case> cases = {
        {"printable on whole cells", printable(), tb::Vector(0, 0)},
        {"printable on half pixels", printable(), tb::Vector(0.125f, 0.015625f)},
        {"printable at half cells", printable(), tb::Vector(0.375f, 0.5f)},
        {"every byte value, white space and control codes included", everyByte(),
         tb::Vector(0.25f, 0.5f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Comparison drawn = drawBothWays(display, fullGrid(c.characters, c.offset));
        // Two black images would also be equal, so this makes sure that the reference really shows
        // text before the comparison counts.
        EXPECT_GT(countLit(drawn.byText), 100000);
        EXPECT_EQ(countDiffering(drawn.byText, drawn.byEngine), 0);
    }
}

// At arbitrary sub-pixel places sf::Text's translation passes through the GL transform while
// the engine's quads arrive already placed, so the rasteriser's rounding can differ by one level.
TEST_F(DisplayTest, DrawsWithinOneLevelOfOneTextPerCharacterOnAnySubPixelPlace) {
    // These offsets fall between pixels: 0.3 * 12 = 3.6 across and 0.1 * 32 = 3.2 down for the
    // first, 6.6 and 24.64 for the second.
    for (const tb::Vector offset : {tb::Vector(0.3f, 0.1f), tb::Vector(0.55f, 0.77f)}) {
        SCOPED_TRACE(std::to_string(offset.x) + ", " + std::to_string(offset.y));
        const Comparison drawn = drawBothWays(display, fullGrid(printable(), offset));
        const int lit = countLit(drawn.byText);
        EXPECT_GT(lit, 100000);
        EXPECT_LE(largestChannelDifference(drawn.byText, drawn.byEngine), 1);
        // Even differences of one level must stay rare, under half a percent of the lit pixels:
        // with 100000 lit, fewer than 500 may differ.
        EXPECT_LT(countDiffering(drawn.byText, drawn.byEngine), lit / 200);
    }
}

TEST_F(DisplayTest, PutsTheTextTopLeftOnTheCellAndTheBaselineTwentyFourPixelsDown) {
    EXPECT_EQ(display.getCharacterSize(), 24);
    // Asks for the bold glyph at 24 pixels, the same that the engine draws; the regular one has
    // other bounds.
    const sf::Glyph& glyph = tb::sfml::getFont().getGlyph('M', 24, true);
    const sf::Image atOrigin = renderedCharacter(tb::Vector(0, 0), 'M');
    const sf::IntRect lit = litBounds(atOrigin);
    // The lit pixels lie within the glyph's box, grown by the one pixel that sf::Text adds.
    const int left = static_cast<int>(glyph.bounds.left);
    // The glyph's top is measured from the baseline and is negative above it. With the baseline at
    // 24, a top of -17 would put the first row at 7.
    const int top = 24 + static_cast<int>(glyph.bounds.top);
    const int width = static_cast<int>(glyph.bounds.width);
    const int height = static_cast<int>(glyph.bounds.height);
    EXPECT_GE(lit.left, left - 1);
    EXPECT_LE(lit.left, left + 1);
    EXPECT_GE(lit.top, top - 1);
    EXPECT_LE(lit.top, top + 1);
    EXPECT_LE(lit.left + lit.width, left + width + 1);
    EXPECT_GE(lit.left + lit.width, left + width - 1);
    EXPECT_LE(lit.top + lit.height, top + height + 1);
    // The glyph must also end within its own cell, which is 32 pixels high.
    EXPECT_LE(lit.top + lit.height, 32);

    // The pixel is the cell times 12 by 32, so cell (119, 35) starts at (1428, 1120) and column
    // 1.5 at 18.
    struct Case {
        tb::Vector cell;
        sf::Vector2i pixel;
    };
    const std::vector<Case> cases = {
        {tb::Vector(119, 35), {1428, 1120}},
        {tb::Vector(1.5f, 0), {18, 0}},
        {tb::Vector(50, 10), {600, 320}},
        {tb::Vector(0, 0.5f), {0, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cell.x) + ", " + std::to_string(c.cell.y));
        const sf::Image moved = renderedCharacter(c.cell, 'M');
        const sf::IntRect movedLit = litBounds(moved);
        EXPECT_EQ(movedLit,
                  sf::IntRect(lit.left + c.pixel.x, lit.top + c.pixel.y, lit.width, lit.height));
        // Slides the moved glyph back to the origin on a black image and compares it with the
        // first one, so the shades along its edges have to match too, not just its bounds. The
        // source rectangle is cut short by the shift so that it stays inside the image.
        sf::Image shifted;
        shifted.create(1536, 1152, sf::Color::Black);
        shifted.copy(moved, 0, 0,
                     sf::IntRect(c.pixel.x, c.pixel.y, 1536 - c.pixel.x, 1152 - c.pixel.y));
        EXPECT_EQ(countDiffering(shifted, atOrigin), 0);
    }
}

// The view's corner loses its fraction before it is subtracted. Corner 2.9 becomes 2, so world
// column 5 shows at 3. The negative corners tell truncation from rounding down: -3.5 becomes -3
// and world column -2 shows at 1, where rounding down would give 2.
TEST_F(DisplayTest, TruncatesTheViewCornerTowardZero) {
    struct Case {
        tb::Vector corner;
        tb::Vector world;
        tb::Vector screenCell;
    };
    const std::vector<Case> cases = {
        {tb::Vector(0.7f, 0), tb::Vector(1, 0), tb::Vector(1, 0)},
        {tb::Vector(-0.7f, -0.2f), tb::Vector(1, 2), tb::Vector(1, 2)},
        {tb::Vector(2.9f, 1.5f), tb::Vector(5, 3), tb::Vector(3, 2)},
        {tb::Vector(-3.5f, 0), tb::Vector(-2, 0), tb::Vector(1, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.corner.x) + ", " + std::to_string(c.corner.y));
        // The case before left its own view behind. The expected picture needs the view at the
        // origin, where a world cell is also the screen cell.
        world.setViewBox(screen);
        const sf::Image expected = renderedCharacter(c.screenCell, 'Q');
        world.setViewBox(tb::Box(c.corner, 120, 36));
        const sf::Image actual = renderedCharacter(c.world, 'Q');
        EXPECT_GT(countLit(expected), 50);
        EXPECT_EQ(countDiffering(expected, actual), 0);
    }
}

// Codes 1 to 7 each have their colour, and the tried codes outside that range, on both sides of
// it, come out white.
TEST_F(DisplayTest, DrawsEachColourCodeInItsColourAndOddCodesInWhite) {
    struct Case {
        int code;
        sf::Color color;
    };
    const std::vector<Case> cases = {
        {1, sf::Color::Red},    {2, sf::Color::Green},   {3, sf::Color::Yellow},
        {4, sf::Color::Blue},   {5, sf::Color::Magenta}, {6, sf::Color::Cyan},
        {7, sf::Color::White},  {-1, sf::Color::White},  {42, sf::Color::White},
        {-2, sf::Color::White}, {8, sf::Color::White},
    };
    const sf::Image white = renderedCharacter(tb::Vector(10, 10), '#', tb::Color::White);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const sf::Image drawn = renderedCharacter(tb::Vector(10, 10), '#', tb::Color(c.code));
        // Pixels at the glyph's edge are blended with the black behind them, so the colour itself
        // is looked for in the brightest pixel.
        EXPECT_EQ(windowcapture::brightest(drawn), c.color);
        // Equal counts mean that the colour changes only the tint and not which pixels the glyph
        // covers.
        EXPECT_EQ(countLit(drawn), countLit(white));
        if (c.color == sf::Color::White) {
            EXPECT_EQ(countDiffering(drawn, white), 0);
        }
    }
    // Black text on the cleared black window leaves nothing lit.
    EXPECT_EQ(countLit(renderedCharacter(tb::Vector(10, 10), '#', tb::Color::Black)), 0);
}

// The first character stands at the column less half the length, with the half rounded down: "abc"
// at 10 starts at 10 - 1 = 9 and "abcd" at 10 - 2 = 8. A trailing space counts, so the ten
// characters of "Points 10 " start at 5.
TEST_F(DisplayTest, CentresStringsOnTheColumn) {
    struct Case {
        std::string text;
        float firstColumn;
    };
    const std::vector<Case> cases = {
        {"abc", 9}, {"abcd", 8}, {"ab", 9}, {"x", 10}, {"Points 10 ", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Builds the expected picture one character at a time, so the string is checked against
        // drawCharacter, which other tests compare with sf::Text.
        for (std::size_t i = 0; i < c.text.size(); ++i)
            display.drawCharacter(tb::Vector(c.firstColumn + i, 4), c.text[i], tb::Color::Green);
        const sf::Image expected = rendered();
        EXPECT_EQ(display.drawString(tb::Vector(10, 4), c.text, tb::Color::Green), 0);
        const sf::Image actual = rendered();
        EXPECT_GT(countLit(actual), 20);
        EXPECT_EQ(countDiffering(expected, actual), 0);
    }
    EXPECT_EQ(display.drawString(tb::Vector(10, 4), "", tb::Color::Green), 0);
    EXPECT_EQ(countLit(rendered()), 0);
}

// Right puts the last character on the column, so the first one is at column - length + 1: "abc"
// at 10 starts at 8 and "abcd" at 7. A single character stands on the column itself when aligned
// right.
TEST_F(DisplayTest, AlignsStringsLeftRightOrCentredOnTheColumn) {
    struct Case {
        std::string text;
        tb::Alignment alignment;
        float firstColumn;
    };
    const std::vector<Case> cases = {
        {"abc", tb::Alignment::Left, 10},    {"abc", tb::Alignment::Right, 8},
        {"abcd", tb::Alignment::Centred, 8}, {"abcd", tb::Alignment::Right, 7},
        {"x", tb::Alignment::Right, 10},     {"Best 12", tb::Alignment::Left, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " " + std::to_string(static_cast<int>(c.alignment)));
        for (std::size_t i = 0; i < c.text.size(); ++i)
            display.drawCharacter(tb::Vector(c.firstColumn + i, 4), c.text[i], tb::Color::Cyan);
        const sf::Image expected = rendered();
        EXPECT_EQ(display.drawString(tb::Vector(10, 4), c.text, tb::Color::Cyan, c.alignment), 0);
        const sf::Image actual = rendered();
        EXPECT_GT(countLit(actual), 10);
        EXPECT_EQ(countDiffering(expected, actual), 0);
    }
}

// Screen cells are the picture's own: wherever the view stands, a screen string draws the
// pixels that a world string at the view's whole-cell corner plus the cell draws.
TEST_F(DisplayTest, ScreenStringsStandInPictureCellsWhereverTheViewIs) {
    struct Case {
        tb::Vector corner;
        int column;
        int row;
        tb::Alignment alignment;
        float worldX; // the first character's world column
        float worldY;
    };
    // The text has 8 characters. Aligned right at column 110 with the view at -30, it starts at
    // world column -30 + 110 - 7 = 73. Centred at column 60 with the view at 200, it starts at 200
    // + 60 - 4 = 256. The corner at 50.7 counts as 50, which gives 52 for column 2.
    const std::vector<Case> cases = {
        {tb::Vector(0, 0), 0, 0, tb::Alignment::Left, 0, 0},
        {tb::Vector(50, 10), 2, 1, tb::Alignment::Left, 52, 11},
        {tb::Vector(50.7f, 10.2f), 2, 1, tb::Alignment::Left, 52, 11},
        {tb::Vector(-30, 4), 110, 35, tb::Alignment::Right, 73, 39},
        {tb::Vector(200, 90), 60, 17, tb::Alignment::Centred, 256, 107},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.column) + ", " + std::to_string(c.row));
        world.setViewBox(tb::Box(c.corner, 120, 36));
        // The reference is drawn aligned left whatever the case's alignment is, because worldX
        // already names the first character's column.
        display.drawString(tb::Vector(c.worldX, c.worldY), "Score 42", tb::Color::Yellow,
                           tb::Alignment::Left);
        const sf::Image expected = rendered();
        EXPECT_EQ(
            display.drawScreenString(c.column, c.row, "Score 42", tb::Color::Yellow, c.alignment),
            0);
        const sf::Image actual = rendered();
        EXPECT_GT(countLit(actual), 40);
        EXPECT_EQ(countDiffering(expected, actual), 0);
    }
    // Past the picture's edge nothing is drawn, and the part within it still is.
    world.setViewBox(screen);
    // The reference for the string below, of which just the first letter is within the 120
    // columns.
    display.drawScreenCharacter(119, 35, 'Z', tb::Color::White);
    const sf::Image corner = rendered();
    EXPECT_EQ(display.drawScreenString(119, 35, "Zzz", tb::Color::White), 0);
    EXPECT_EQ(countDiffering(corner, rendered()), 0);
    // Column 120 would begin at pixel 1440, still inside the window of 1536, so it is the grid
    // that limits screen text and not the window's edge. Drawing outside it returns 0 and is not
    // reported as a failure.
    EXPECT_EQ(display.drawScreenCharacter(120, 0, 'X', tb::Color::White), 0);
    EXPECT_EQ(display.drawScreenCharacter(-1, 0, 'X', tb::Color::White), 0);
    EXPECT_EQ(countLit(rendered()), 0);
}

// A screen character drawn before a world fill in the same frame still stands over it.
TEST_F(DisplayTest, ScreenTextIsDrawnOverTheWorldWhenEverItWasDrawn) {
    // The fill covers columns 8 to 12 and rows 4 to 6, so the character at (10, 5) lies well
    // inside it and would vanish if the fill came out on top.
    display.drawScreenCharacter(10, 5, '#', tb::Color::Green);
    display.fillCells(tb::Vector(8, 4), 5, 3, tb::Color::Red);
    const sf::Image drawn = rendered();
    display.fillCells(tb::Vector(8, 4), 5, 3, tb::Color::Red);
    display.drawCharacter(tb::Vector(10, 5), '#', tb::Color::Green);
    EXPECT_EQ(countDiffering(drawn, rendered()), 0);
    // Not what the order of the calls alone would give.
    display.drawCharacter(tb::Vector(10, 5), '#', tb::Color::Green);
    // The control: a world character drawn before the fill is hidden by it. Without this check the
    // test would also pass if fills covered nothing.
    display.fillCells(tb::Vector(8, 4), 5, 3, tb::Color::Red);
    EXPECT_GT(countDiffering(drawn, rendered()), 20);
}

// Cells are found by rounding down, so pixel -0.5 is in cell -1 and not 0. The result is not held
// to the grid: pixel 1535 gives column 127 although the grid ends at 119, and 1600 gives 133.
TEST_F(DisplayTest, APixelLiesInTheCellWhoseGlyphIsDrawnThere) {
    struct Case {
        tb::Vector pixel;
        tb::Vector cell;
    };
    // Cells are 12 by 32 pixels: x 700 is column 58 (at 1536 / 120 = 12.8 it would be 54).
    const std::vector<Case> cases = {
        {{0, 0}, {0, 0}},          {{11.9f, 31.9f}, {0, 0}},  {{12, 32}, {1, 1}},
        {{700, 320}, {58, 10}},    {{1535, 1151}, {127, 35}}, {{-0.5f, -1}, {-1, -1}},
        {{1600, 1200}, {133, 37}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pixel.x) + "," + std::to_string(c.pixel.y));
        const tb::Vector cell = display.pixelToCell(c.pixel);
        EXPECT_EQ(cell.x, c.cell.x);
        EXPECT_EQ(cell.y, c.cell.y);
        // Back again: the cell's corner, which holds the pixel.
        const tb::Vector corner = display.cellToPixel(cell);
        // A cell owns its left and top edge but not its right and bottom one: pixel 12 belongs to
        // cell 1, pixel 11.9 to cell 0.
        EXPECT_LE(corner.x, c.pixel.x);
        EXPECT_GT(corner.x + display.getCellWidth(), c.pixel.x);
        EXPECT_LE(corner.y, c.pixel.y);
        EXPECT_GT(corner.y + display.getCellHeight(), c.pixel.y);
    }
    // With the view moved, cells are world positions, as drawCharacter takes them.
    world.setWorldBox(tb::Box(tb::Vector(0, 0), 400, 100));
    // Pixel 700 is screen column 58, so with the view at 30 it is world column 88; row 10 becomes
    // 15. Going back takes the view off again: 58 * 12 = 696.
    world.setViewBox(tb::Box(tb::Vector(30, 5), 120, 36));
    const tb::Vector cell = display.pixelToCell(tb::Vector(700, 320));
    EXPECT_EQ(cell.x, 88);
    EXPECT_EQ(cell.y, 15);
    EXPECT_EQ(display.cellToPixel(cell).x, 696);
}

TEST_F(DisplayTest, ShowsOnSwapExactlyWhatWasDrawnSinceTheLastSwap) {
    sf::RenderWindow& window = *tb::sfml::getWindow();
    window.setPosition(sf::Vector2i(0, 0));
    display.drawCharacter(tb::Vector(5, 5), 'A', tb::Color::Red);
    display.swapBuffers();
    display.drawCharacter(tb::Vector(30, 20), 'B', tb::Color::Cyan);
    // Rendered ahead of the swap so that the back buffer can be copied first. The frame shown
    // afterwards has to equal this copy.
    tb::sfml::renderPending();
    const sf::Image onlyB = backBuffer(window);
    display.swapBuffers();
    // The back buffer starts the next frame cleared to black.
    EXPECT_EQ(countLit(backBuffer(window)), 0);

    const sf::Image shown = windowcapture::shown(window);
    ASSERT_EQ(shown.getSize(), sf::Vector2u(1536, 1152));
    // The cell of B: column 30 * 12 = 360 and row 20 * 32 = 640.
    EXPECT_GT(countLit(shown, sf::IntRect(360, 640, 12, 32)), 20);
    // An area around the cell of A, which starts at pixel (60, 160). A letter left over from the
    // frame before would show here.
    EXPECT_EQ(countLit(shown, sf::IntRect(48, 148, 36, 48)), 0);
    EXPECT_EQ(countDiffering(shown, onlyB), 0);

    // A swap with nothing drawn shows an empty frame.
    display.swapBuffers();
    EXPECT_EQ(countLit(windowcapture::shown(window)), 0);
}

TEST_F(DisplayTest, AnUnchangedFrameStaysShownAndTheNextChangeReplacesIt) {
    sf::RenderWindow& window = *tb::sfml::getWindow();
    window.setPosition(sf::Vector2i(0, 0));
    // Around each cell, since a bold glyph reaches a little past its own.
    const sf::IntRect cellA(48, 144, 36, 64), cellB(348, 624, 36, 64);
    // Draws the same frame anew each time, since a swap leaves the back buffer black. Looking
    // after every swap catches a frame that fails to appear only now and then.
    for (int pass = 0; pass < 20; ++pass) {
        display.drawCharacter(tb::Vector(5, 5), 'A', tb::Color::Red);
        display.swapBuffers();
        const sf::Image shown = windowcapture::shown(window);
        ASSERT_GT(countLit(shown, cellA), 20) << "pass " << pass;
        // When the whole window has as many lit pixels as the area around A, nothing is lit
        // anywhere else.
        ASSERT_EQ(countLit(shown), countLit(shown, cellA)) << "pass " << pass;
    }
    display.drawCharacter(tb::Vector(30, 20), 'B', tb::Color::Cyan);
    display.swapBuffers();
    const sf::Image shown = windowcapture::shown(window);
    EXPECT_EQ(countLit(shown, cellA), 0);
    EXPECT_GT(countLit(shown, cellB), 20);
}

// A second start reports success but keeps the window that is open: the pointer, the number of
// windows on the X server and the single line in the log all have to show it.
TEST_F(DisplayTest, OpensOneWindowOfTheGivenSizeAndTitleAndNoSecondOnASecondStart) {
    sf::RenderWindow* first = tb::sfml::getWindow();
    EXPECT_EQ(first->getSize(), sf::Vector2u(1536, 1152));
    EXPECT_TRUE(display.isStarted());
    EXPECT_EQ(display.getCellsAcross(), 120);
    EXPECT_EQ(display.getCellsDown(), 36);
    EXPECT_EQ(display.getPixelsAcross(), 1536);
    EXPECT_EQ(display.getPixelsDown(), 1152);
    EXPECT_EQ(display.getType(), "Manager");
    EXPECT_EQ(display.getFailureReason(), "");
    EXPECT_EQ(display.startUp(), 0);
    EXPECT_EQ(tb::sfml::getWindow(), first);
    // The pattern is anchored at both ends, so only that exact title matches. xdotool prints one
    // window id per line, which makes the number of line ends the number of windows.
    const std::string windows =
        windowcapture::runCommand("xdotool search --onlyvisible --name '^Thrimble$'");
    EXPECT_EQ(testsupport::countOccurrences(windows, "\n"), 1) << windows;
    EXPECT_EQ(testsupport::countOccurrences(testsupport::readLog(),
                                            "Message: Display manager started successfully\n"),
              1);
}

namespace {

// What the X server holds of the game's window: its title, in UTF-8, or its icon's size. The
// window's requests reach the server in their own time: asked again until `awaited` is in it,
// for two seconds at most.
std::string windowProperty(const char* property, const std::string& awaited = "") {
    tb::sfml::getWindow()->display();
    const std::string id = std::to_string(tb::sfml::getWindow()->getSystemHandle());
    std::string value;
    for (int attempt = 0; attempt < 40; ++attempt) {
        value = windowcapture::runCommand("xprop -id " + id + " " + property + " 2>&1");
        if (value.find(awaited) != std::string::npos)
            break;
        sf::sleep(sf::milliseconds(50));
    }
    // If the awaited text does not come in time, the last answer is returned all the same, so the
    // caller's comparison fails and shows what the server held.
    return value;
}

} // namespace

// The fixture has already opened a window, so the display is shut down first to set a title while
// none is open.
TEST_F(DisplayTest, TheTitleSetBeforeStartUpOpensTheWindowAndOneSetAfterRenamesIt) {
    display.shutDown();
    EXPECT_EQ(display.getTitle(), "Thrimble");
    display.setTitle("Cave of Echoes");
    ASSERT_EQ(display.startUp(), 0);
    EXPECT_EQ(windowProperty("_NET_WM_NAME"), "_NET_WM_NAME(UTF8_STRING) = \"Cave of Echoes\"\n");
    display.setTitle("H\u00f6hle \u2013 Level 2");
    EXPECT_EQ(display.getTitle(), "H\u00f6hle \u2013 Level 2");
    // Waits for a part of the new title that the old one lacks, since the server may still answer
    // with the old one just after the change.
    EXPECT_EQ(windowProperty("_NET_WM_NAME", "Level 2"),
              "_NET_WM_NAME(UTF8_STRING) = \"H\u00f6hle \u2013 Level 2\"\n");
    // The title stays for the next window, until a game sets another.
    display.shutDown();
    ASSERT_EQ(display.startUp(), 0);
    EXPECT_EQ(windowProperty("_NET_WM_NAME"),
              "_NET_WM_NAME(UTF8_STRING) = \"H\u00f6hle \u2013 Level 2\"\n");
    // The title outlives both the window and this test. Other tests in the same process look for
    // the default one, so it is put back here.
    display.setTitle(tb::defaultWindowTitle);
}

TEST_F(DisplayTest, TheIconComesFromAFileOrPixelsAndABadOneIsRefusedKeepingTheLast) {
    EXPECT_EQ(windowProperty("_NET_WM_ICON").find("Icon ("), std::string::npos);
    // Pixels, before the window opens: kept for it.
    display.shutDown();
    // Four bytes for each pixel: 2 * 3 * 4 = 24.
    std::vector<std::uint8_t> pixels(2 * 3 * 4, 200);
    EXPECT_EQ(display.setIcon(2, 3, pixels), 0);
    ASSERT_EQ(display.startUp(), 0);
    EXPECT_NE(windowProperty("_NET_WM_ICON", "Icon (").find("Icon (2 x 3):"), std::string::npos);
    // A file, after it opened: shown at once.
    sf::Image image;
    image.create(32, 16, sf::Color::Red);
    ASSERT_TRUE(image.saveToFile("icon.png"));
    EXPECT_EQ(display.setIcon("icon.png"), 0);
    // Waits for the new size and not just for an icon, because the 2 by 3 icon is already there
    // and would end the wait too early.
    EXPECT_NE(windowProperty("_NET_WM_ICON", "32 x 16").find("Icon (32 x 16):"), std::string::npos);

    // A call that must be refused, with the log line it must leave. The call is stored as a
    // function so that the file and the pixel forms of setIcon fit in one table.
    struct Bad {
        const char* what;
        std::function<int()> set;
        const char* line;
    };
    {
        // The inner block closes the file, which writes its text to disk before setIcon reads it.
        std::ofstream text("not-an-image.png");
        text << "hello\n";
    }
    // Four by four pixels need 4 * 4 * 4 = 64 bytes, so 63 is one short. In the last case the byte
    // count does agree, 0 needed and 0 given, and the icon is refused all the same because it has
    // no width.
    const std::vector<Bad> cases = {
        {"missing file", [&] { return display.setIcon("none-such.png"); },
         "Window icon refused: \"none-such.png\" cannot be opened\n"},
        {"no image", [&] { return display.setIcon("not-an-image.png"); },
         "Window icon refused: \"not-an-image.png\" is no image that can be read (PNG, BMP, "
         "TGA or JPEG)\n"},
        {"too few bytes", [&] { return display.setIcon(4, 4, std::vector<std::uint8_t>(63)); },
         "Window icon refused: 4 by 4 pixels need 64 bytes, 63 were given\n"},
        {"no size", [&] { return display.setIcon(0, 4, {}); },
         "Window icon refused: 0 by 4 pixels need 0 bytes, 0 were given\n"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.set(), -1);
        // A refusal must leave the last good icon in place, which is the one of 32 by 16 from the
        // file.
        EXPECT_NE(windowProperty("_NET_WM_ICON").find("Icon (32 x 16):"), std::string::npos);
        // The log is closed before it is read, then started again so that the next case and
        // TearDown find it running.
        log.shutDown();
        EXPECT_EQ(testsupport::countOccurrences(testsupport::readLog(), c.line), 1);
        log.startUp();
    }
}

// A window of 1366x768 (a small screen's full screen) shows the picture at 1024x768 between
// bars of 171 pixels, its glyphs drawn at 16 pixels; the pointer reads in picture pixels.
TEST_F(DisplayTest, LetterboxesThePictureInAWindowOfAnotherSize) {
    sf::RenderWindow& window = *tb::sfml::getWindow();
    window.setSize(sf::Vector2u(1366, 768));
    display.fitPictureToWindow();
    // The height decides the scale: 768 / 1152 is two thirds, less than 1366 / 1536. The picture
    // is then 1536 * 2 / 3 = 1024 wide, which leaves (1366 - 1024) / 2 = 171 on each side.
    EXPECT_EQ(display.getPictureArea(), (tb::PictureArea{171, 0, 1024, 768}));
    struct Case {
        sf::Vector2i windowPixel;
        tb::Vector picturePixel;
    };
    for (const Case& c :
         {Case{{171, 0}, tb::Vector(0, 0)}, Case{{1195, 768}, tb::Vector(1536, 1152)},
          Case{{571, 213}, tb::Vector(600, 319.5f)}, Case{{0, 384}, tb::Vector(-256.5f, 576)}}) {
        // Takes off the bar and divides by the scale: (571 - 171) * 1.5 = 600 and 213 * 1.5 =
        // 319.5. A pointer over the left bar is not held to the picture: window pixel 0 reads as
        // -256.5.
        const tb::Vector at = tb::sfml::toPicturePixel(c.windowPixel.x, c.windowPixel.y);
        EXPECT_FLOAT_EQ(at.x, c.picturePixel.x) << c.windowPixel.x;
        EXPECT_FLOAT_EQ(at.y, c.picturePixel.y) << c.windowPixel.y;
    }
    // The corners of the grid land inside the picture's place, scaled by two thirds.
    const sf::IntRect first = litBounds(renderedCharacter(tb::Vector(0, 0), 'M'));
    const sf::IntRect last = litBounds(renderedCharacter(tb::Vector(119, 35), 'M'));
    // From the first to the last column is 119 * 12 = 1428 picture pixels, 952 on the screen. Down
    // it is 35 * 32 = 1120, which gives 746.67 and lands on 747.
    EXPECT_EQ(last.left - first.left, 952);
    EXPECT_EQ(last.top - first.top, 747);
    // A bold glyph may reach a pixel left of its cell, as at 1:1.
    EXPECT_GE(first.left, 170);
    EXPECT_LE(last.left + last.width, 171 + 1024);
    EXPECT_LE(last.top + last.height, 768);
    // Two thirds of 24 is 16. The drawn width is held against the glyph made for that size.
    const sf::Glyph& glyph = tb::sfml::getFont().getGlyph('M', 16, true);
    EXPECT_NEAR(first.width, glyph.bounds.width, 2);
    // Going back to the full size must drop both the bars and the scale.
    window.setSize(sf::Vector2u(1536, 1152));
    display.fitPictureToWindow();
    EXPECT_EQ(display.getPictureArea(), (tb::PictureArea{0, 0, 1536, 1152}));
}

// Fills and characters of the world cover each other in the order of the calls. The black fill
// takes in a cell on either side of the W, so the parts of a bold glyph that reach past its cell
// are hidden too.
TEST_F(DisplayTest, FillsWholeCellsOverWhatWasDrawnBefore) {
    display.drawCharacter(tb::Vector(10, 4), 'W', tb::Color::White);
    EXPECT_EQ(display.fillCells(tb::Vector(9, 4), 3, 1, tb::Color::Black), 0);
    EXPECT_EQ(countLit(rendered()), 0);
    EXPECT_EQ(display.fillCells(tb::Vector(9, 4), 3, 2, tb::Color::Red), 0);
    const sf::Image red = rendered();
    // Cell (9, 4) starts at (108, 128), and 3 by 2 cells are 36 by 64 pixels. The count of lit
    // pixels below then shows that the rectangle has no gaps.
    EXPECT_EQ(litBounds(red), sf::IntRect(108, 128, 36, 64));
    EXPECT_EQ(countLit(red), 36 * 64);
    EXPECT_EQ(windowcapture::brightest(red), sf::Color::Red);
}

// With no window open, the draw calls report -1 and a swap has to return without one. The display
// is started again at the end, so TearDown shuts down a running one.
TEST_F(DisplayTest, DrawsNothingAfterShutDown) {
    display.shutDown();
    EXPECT_FALSE(display.isStarted());
    EXPECT_EQ(tb::sfml::getWindow(), nullptr);
    EXPECT_EQ(display.drawCharacter(tb::Vector(1, 1), 'x', tb::Color::White), -1);
    EXPECT_EQ(display.drawString(tb::Vector(1, 1), "xy", tb::Color::White), -1);
    display.swapBuffers();
    // A later start opens a new window.
    ASSERT_EQ(display.startUp(), 0);
    EXPECT_NE(tb::sfml::getWindow(), nullptr);
}

// A missing font is logged but is no reason to fail: the start, and even drawing a character,
// still return 0.
TEST(DisplayWithoutFont, LogsTheMissingFontAndStillStarts) {
    tb::LogManager& log = tb::LogManager::getInstance();
    tb::DisplayManager& display = tb::DisplayManager::getInstance();
    // Has to come before the font directory is removed, since that path is relative and would
    // otherwise mean the one the other tests use. The log is also written and read in this
    // directory, so the object must live to the end of the test.
    const WorkingDirectory noFont("without-font");
    fs::remove_all("Fonts");
    log.startUp();
    tb::WorldManager::getInstance().setViewBox(screen);
    EXPECT_EQ(display.startUp(), 0);
    EXPECT_TRUE(display.isStarted());
    EXPECT_EQ(display.drawCharacter(tb::Vector(3, 3), 'A', tb::Color::White), 0);
    display.swapBuffers();
    display.shutDown();
    log.shutDown();
    const std::string written = testsupport::readLog();
    EXPECT_EQ(
        testsupport::countOccurrences(written, "Message: FAILED TO PROPERLY LOAD DEFAULT FONT\n"),
        1);
    EXPECT_EQ(testsupport::countOccurrences(written, "Display manager started successfully\n"), 1);
}

// SFML's X and GL state belongs to the process and must not be shared with a forked child, so
// each start without a display runs in a fresh run of this program, in this test.
TEST(DisplayWithoutXChild, StartsAndReports) {
    // The parent test sets this variable. In an ordinary run it is absent and the test skips
    // itself.
    const char* directory = std::getenv("THRIMBLE_CHILD_DIRECTORY");
    if (!directory)
        GTEST_SKIP() << "runs only as the child of DisplayWithoutX";
    fs::current_path(directory);
    // With the font in place, the missing display is the one thing left that can make the start
    // fail.
    placeFont(".");
    tb::LogManager& log = tb::LogManager::getInstance();
    tb::DisplayManager& display = tb::DisplayManager::getInstance();
    log.startUp();
    // The start is expected to fail, so nothing is asserted here. The results go into one line of
    // text that the parent compares.
    const int started = display.startUp();
    const std::string report =
        std::to_string(started) + " " + std::to_string(display.isStarted()) + " " +
        std::to_string(tb::sfml::getWindow() != nullptr) + " " +
        std::to_string(display.drawCharacter(tb::Vector(1, 1), 'x', tb::Color::White)) + " " +
        std::to_string(display.drawString(tb::Vector(1, 1), "xy", tb::Color::White)) + " [" +
        display.getFailureReason() + "]";
    display.swapBuffers();
    display.shutDown();
    log.shutDown();
    // Written last, so a report exists only if all the calls above returned, the swap and the
    // shutdown without a window among them.
    testsupport::writeFile("report.txt", report);
}

// What the child left in its directory: its line of results and its log.
struct ChildResult {
    std::string report;
    std::string log;
};

// The environment is put in front of the command as arguments to env, so it can unset a variable
// or set one. The directory is emptied first so that a report from an earlier run cannot pass for
// a new one.
ChildResult startWithoutDisplay(const std::string& environment, const std::string& directory) {
    fs::remove_all(directory);
    fs::create_directories(directory);
    // The link names the program that is running now, wherever it was started from.
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string command = "env " + environment + " THRIMBLE_CHILD_DIRECTORY='" +
                                fs::absolute(directory).string() + "' '" + self +
                                "' --gtest_filter='DisplayWithoutXChild.*' 2>&1";
    const std::string output = windowcapture::runCommand(command);
    // A child that skipped its test would report 0 passed, and one that aborted would not print
    // the line, so this shows that the test really ran.
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
    return {testsupport::readFile(directory + "/report.txt"),
            testsupport::readFile(directory + "/Debugthrimble.log")};
}

// Covers both ways to have no display: the variable is missing, or it names a server that is not
// there. The expected report reads: start failed, not started, no window, both draws refused, then
// the reason.
TEST(DisplayWithoutX, FailsToStartWithItsLineAndReasonInsteadOfAborting) {
    struct Case {
        std::string environment;
        std::string directory;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"-u DISPLAY", "no-display", "cannot open X display: DISPLAY is not set"},
        {"DISPLAY=:4711", "wrong-display", "cannot open X display :4711"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.directory);
        const ChildResult result = startWithoutDisplay(c.environment, c.directory);
        EXPECT_EQ(result.report, "-1 0 0 -1 -1 [" + c.reason + "]");
        EXPECT_EQ(testsupport::countOccurrences(result.log,
                                                "Message: DISPLAY MANAGER FAILED TO OPEN WINDOW\n"),
                  1);
        // A failed start must not also claim success, and the line about the font must not appear
        // either, since the child had put the font in place.
        EXPECT_EQ(testsupport::countOccurrences(result.log, "started successfully"), 0);
        EXPECT_EQ(testsupport::countOccurrences(result.log, "FAILED TO PROPERLY LOAD"), 0);
    }
}
