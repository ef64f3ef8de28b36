// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// The terminal backend's two pure parts: what the input decoder makes of a terminal's bytes,
// and the screen's redraws, checked against a small terminal that carries out what it is sent.
#include <TerminalBackend.h>
#include <TerminalInput.h>
#include <TerminalScreen.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

using tb::Color;
using tb::Key;
using tb::detail::InputEvent;
using tb::detail::Mark;
using tb::detail::Picture;
using tb::detail::TerminalCell;
using tb::detail::TerminalInput;
using tb::detail::TerminalScreen;

// Turns an event into text so that a whole run of events can be compared as one string. Cells are
// 12 by 32 pixels and the division drops the remainder: a pixel at x 126 is in column 10, as is
// any other from 120 to 131.
std::string describe(const InputEvent& event) {
    using Type = InputEvent::Type;
    const std::string cell = std::to_string(static_cast<int>(event.pixel.x) / 12) + " " +
                             std::to_string(static_cast<int>(event.pixel.y) / 32);
    const std::string button = event.button == tb::MouseButton::Left     ? "Left"
                               : event.button == tb::MouseButton::Right  ? "Right"
                               : event.button == tb::MouseButton::Middle ? "Middle"
                                                                         : "none";
    switch (event.type) {
    case Type::KeyPressed:
        // Only a press shows whether Alt was down; a release is described by its key alone.
        return "pressed " + tb::keyName(event.key) + (event.alt ? " alt" : "");
    case Type::KeyReleased:
        return "released " + tb::keyName(event.key);
    case Type::MousePressed:
        return "click " + button + " " + cell;
    case Type::MouseReleased:
        return "unclick " + button + " " + cell;
    case Type::MouseMoved:
        return "move " + cell;
    default:
        return "other";
    }
}

// Takes every waiting event, so a second call describes only what has come since. An empty string
// means that there were none.
std::string drain(TerminalInput& input) {
    std::string all;
    InputEvent event;
    while (input.next(event))
        all += (all.empty() ? "" : ", ") + describe(event);
    return all;
}

// Uses a fresh decoder at time 0 and never ticks it, so nothing here depends on a wait running
// out. An Escape that is still waiting for more bytes would not show up.
std::string decoded(const std::string& bytes, bool kitty = false) {
    TerminalInput input;
    input.setReportsReleases(kitty);
    input.feed(bytes.data(), bytes.size(), 0);
    return drain(input);
}

// The bytes are a C string and end at the first zero byte, so a case cannot contain one.
struct Case {
    const char* bytes;
    const char* events;
};

TEST(TerminalInput, TheKeysOfALegacyTerminalAreTheEnginesKeys) {
    // An escape directly before a letter means Alt. In "1;3" the modifiers are sent plus one, so 3
    // is 2, which is Alt. Two escapes before "[A" are the Escape key and then an arrow. The two
    // bytes of one UTF-8 character give one Undefined, not two. The second of two equal letters is
    // a repeat of a held key and adds no press. Control characters and answers that stand for no
    // key give nothing.
    const Case cases[] = {
        {"a", "pressed A"},
        {"Z", "pressed Z"},
        {"0", "pressed Num0"},
        {"9", "pressed Num9"},
        {" ", "pressed Space"},
        {"\r", "pressed Enter"},
        {"\t", "pressed Tab"},
        {"\x7f", "pressed Backspace"},
        {"\x08", "pressed Backspace"},
        {"-=`.,/", "pressed Hyphen, pressed Equal, pressed Grave, pressed Period, pressed Comma, "
                   "pressed Slash"},
        {"\x1b[A\x1b[B\x1b[C\x1b[D", "pressed Up, pressed Down, pressed Right, pressed Left"},
        {"\x1bOA", "pressed Up"},
        {"\x1b[1;3D", "pressed Left alt"},
        {"\x1bOP\x1b[15~\x1b[24~", "pressed F1, pressed F5, pressed F12"},
        {"\x1b[3~", "pressed Delete"},
        {"\x1bx", "pressed X alt"},
        {"\x1b\x1b[A", "pressed Escape, pressed Up"},
        {"[", "pressed Undefined"},
        {"\xc3\xa9", "pressed Undefined"},
        {"\x01\x1b[I\x1b[?62;22c\x1b[H", ""},
        {"aa", "pressed A"},
    };
    for (const Case& item : cases)
        EXPECT_EQ(decoded(item.bytes), item.events) << "bytes " << item.bytes;
}

TEST(TerminalInput, TheKittyProtocolGivesPressesAndReleases) {
    // The form is key;modifiers:event, where event 1 or none is a press, 2 a repeat and 3 a
    // release. A repeat without an earlier press counts as the press, and the release of a key
    // that was never pressed gives nothing.
    const Case cases[] = {
        {"\x1b[97u\x1b[97;1:3u", "pressed A, released A"},
        {"\x1b[97;1:2u", "pressed A"},
        {"\x1b[27u\x1b[13u\x1b[127u\x1b[32u", "pressed Escape, pressed Enter, pressed Backspace, "
                                              "pressed Space"},
        {"\x1b[57441u\x1b[57441;2:3u", "pressed LeftShift, released LeftShift"},
        {"\x1b[1;1A\x1b[1;1:3A", "pressed Up, released Up"},
        {"\x1b[15;1:3~", ""},
        {"\x1b[57399u\x1b[57413u", "pressed Numpad0, pressed NumpadPlus"},
        {"\x1b[120;3u", "pressed X alt"},
    };
    // The message skips the first byte, the escape, so that the terminal showing the test's output
    // prints the sequence instead of obeying it.
    for (const Case& item : cases)
        EXPECT_EQ(decoded(item.bytes, true), item.events) << "bytes " << item.bytes + 1;
}

TEST(TerminalInput, ClicksAndMovesStandInTheMiddleOfTheirCells) {
    // The report is button;column;row, counted from 1, ending in M for a press and m for a
    // release, so "0;11;6M" is the left button in cell 10 5. Adding 32 marks a movement, and 35 is
    // 32 + 3, a move with no button down. Buttons 64 and 65 are the wheel, which gives no event.
    const Case cases[] = {
        {"\x1b[<0;11;6M", "click Left 10 5"},       {"\x1b[<2;1;1m", "unclick Right 0 0"},
        {"\x1b[<1;120;36M", "click Middle 119 35"}, {"\x1b[<35;5;7M", "move 4 6"},
        {"\x1b[<64;1;1M\x1b[<65;1;1M", ""},
    };
    for (const Case& item : cases)
        EXPECT_EQ(decoded(item.bytes), item.events) << "bytes " << item.bytes + 1;
}

TEST(TerminalInput, ALoneEscapeIsTheEscapeKeyOnceNothingFollowedIt) {
    TerminalInput input;
    input.feed("\x1b", 1, 1000);
    // One millisecond before the wait is over the byte may still be the start of a sequence, so no
    // key is reported yet. At the full wait it is the Escape key.
    input.tick(1000 + TerminalInput::escapeWaitMilliseconds - 1);
    EXPECT_EQ(drain(input), "");
    input.tick(1000 + TerminalInput::escapeWaitMilliseconds);
    EXPECT_EQ(drain(input), "pressed Escape");

    // A sequence that comes in two reads is one key.
    TerminalInput split;
    split.feed("\x1b[", 2, 0);
    split.tick(5);
    split.feed("C", 1, 10);
    // Had the first half been taken for an Escape key or a lone bracket, the extra keys would show
    // here beside the arrow.
    split.tick(100);
    EXPECT_EQ(drain(split), "pressed Right");
}

// A legacy terminal sends only presses and repeats, so the decoder has to make up the release. It
// waits pressHoldMilliseconds after a first press and repeatHoldMilliseconds after a repeat, and
// each new repeat starts the wait again.
TEST(TerminalInput, WithoutReleasesAKeyIsHeldUntilItsRepeatsStop) {
    TerminalInput input;
    const long long press = 5000;
    input.feed("d", 1, press);
    EXPECT_EQ(drain(input), "pressed D");
    input.tick(press + TerminalInput::pressHoldMilliseconds - 1);
    EXPECT_TRUE(input.isHeld(Key::D));
    // The terminal's first repeat, then one every 40 ms.
    long long at = press + 500;
    // Twenty repeats come at 5500, 5540 and so on up to 6260. None of them may give another press
    // or let the key go.
    for (int repeat = 0; repeat < 20; ++repeat, at += 40) {
        input.feed("d", 1, at);
        input.tick(at);
    }
    EXPECT_EQ(drain(input), "");
    // The loop adds 40 once more after its last feed, so `at` is 6300 here and the last repeat
    // came at 6260.
    const long long last = at - 40;
    input.tick(last + TerminalInput::repeatHoldMilliseconds - 1);
    EXPECT_TRUE(input.isHeld(Key::D));
    input.tick(last + TerminalInput::repeatHoldMilliseconds);
    EXPECT_EQ(drain(input), "released D");

    // A tap alone is held as long as a first repeat could take to come.
    input.feed("w", 1, 20000);
    input.tick(20000 + TerminalInput::pressHoldMilliseconds);
    // Both events were left in the queue, which also checks that they come out in order.
    EXPECT_EQ(drain(input), "pressed W, released W");
}

TEST(TerminalInput, WithReleasesAKeyIsHeldUntilItsRelease) {
    TerminalInput input;
    input.setReportsReleases(true);
    input.feed("\x1b[100u", 6, 0);
    // A minute passes without a release. Where the terminal reports releases, time alone must
    // never end a press.
    input.tick(60000);
    EXPECT_TRUE(input.isHeld(Key::D));
    input.feed("\x1b[100;1:3u", 10, 60001);
    EXPECT_EQ(drain(input), "pressed D, released D");
}

TEST(TerminalInput, CtrlCInterruptsAndSendsNoKey) {
    for (const bool kitty : {false, true}) {
        TerminalInput input;
        input.setReportsReleases(kitty);
        // The legacy byte for Ctrl+C is 3. In the kitty form 99 is the letter c and 5 is 1 + 4,
        // the modifier for Ctrl plus one.
        const std::string bytes = kitty ? "\x1b[99;5u" : "\x03";
        input.feed(bytes.data(), bytes.size(), 0);
        EXPECT_EQ(drain(input), "");
        EXPECT_TRUE(input.takeInterrupt());
        // Taking the interrupt clears it, so one Ctrl+C is reported once.
        EXPECT_FALSE(input.takeInterrupt());
    }
}

TEST(TerminalInput, AnyBytesGiveOnlyKeysPressedBeforeTheyAreReleased) {
    // Whatever a terminal or a line noise sends, cut anywhere: every release follows a press of
    // its key, the held state says the same, and a tick after the waits leaves nothing held.
    const std::string pieces[] = {"\x1b", "[",    "<",    "0;", "5", "M", "u",
                                  "~",    "1;",   "3:",   "A",  "O", "?", "a",
                                  "\x03", "\xc3", "\x7f", ";",  ":", "9", "m"};
    for (const bool kitty : {false, true})
        for (unsigned seed = 1; seed <= 200; ++seed) {
            // The seed fixes the whole run, so the one named in a failure message brings the same
            // bytes back.
            std::mt19937 random(seed);
            TerminalInput input;
            input.setReportsReleases(kitty);
            // The test's own record of the held keys, built only from the events. A second press
            // without a release, or a release without a press, contradicts it.
            std::array<bool, tb::keyCount> held{};
            long long now = 0;
            for (int chunk = 0; chunk < 40; ++chunk) {
                std::string bytes;
                const int count = 1 + static_cast<int>(random() % 6);
                // About one byte in three is arbitrary. The others are characters that sequences
                // are made of, since purely random bytes would rarely form one.
                for (int k = 0; k < count; ++k)
                    bytes += random() % 3 == 0 ? static_cast<char>(random() % 256)
                                               : pieces[random() % std::size(pieces)][0];
                now += static_cast<long long>(random() % 60);
                input.feed(bytes.data(), bytes.size(), now);
                input.tick(now);
                InputEvent event;
                while (input.next(event)) {
                    // Mouse events pass through here too, so the key of every event has to be a
                    // valid index, whatever its type.
                    const auto index = static_cast<std::size_t>(event.key);
                    ASSERT_LT(index, held.size());
                    if (event.type == InputEvent::Type::KeyPressed) {
                        ASSERT_FALSE(held[index]) << "seed " << seed;
                        held[index] = true;
                    } else if (event.type == InputEvent::Type::KeyReleased) {
                        ASSERT_TRUE(held[index]) << "seed " << seed;
                        held[index] = false;
                    }
                    ASSERT_EQ(input.isHeld(event.key), held[index]);
                }
            }
            // Keys may still be down when the bytes end. After releaseAll and the emptying of the
            // queue, every key code must be reported as up.
            input.releaseAll();
            InputEvent event;
            while (input.next(event))
                held[static_cast<std::size_t>(event.key)] = false;
            for (int code = 0; code < tb::keyCount; ++code)
                EXPECT_FALSE(input.isHeld(static_cast<Key>(code))) << "seed " << seed;
        }
}

TEST(TerminalInput, TheKittyProtocolsAnswerIsNoticed) {
    TerminalInput input;
    // The device's attributes are answered by ordinary terminals as well, so they alone say
    // nothing about the protocol. The answer ending in u does, even when its flags are 0.
    input.feed("\x1b[?62;22c", 9, 0);
    EXPECT_FALSE(input.kittyAnswered());
    input.feed("\x1b[?0u\x1b[?62;22c", 14, 0);
    EXPECT_TRUE(input.kittyAnswered());
}

// A terminal of the sequences the screen sends: positions, forward moves, colours, bold and
// characters, with no wrapping at the right edge.
class SmallTerminal {
public:
    SmallTerminal(int across, int down) : across(across), cells(across * down) {}

    void run(const std::string& bytes) {
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] != '\x1b') {
                // A character takes the look set by the sequences before it. At the right edge the
                // cursor stays in the last column, so a further character overwrites that cell
                // instead of starting a new row.
                cells[row * across + column] = {bytes[i], look.color, look.bold, look.background};
                column = std::min(column + 1, across - 1);
                continue;
            }
            ASSERT_EQ(bytes[i + 1], '[');
            // A sequence runs from "\x1b[" to the first byte between 0x40 and 0x7e. For
            // "\x1b[12;5H" the text passed on is "12;5" and the final byte is 'H'. Setting i to
            // the final byte lets the loop's own step move past it.
            std::size_t end = i + 2;
            while (!(bytes[end] >= 0x40 && bytes[end] <= 0x7e))
                ++end;
            sequence(bytes.substr(i + 2, end - i - 2), bytes[end]);
            i = end;
        }
    }
    const std::vector<TerminalCell>& shown() const { return cells; }

private:
    // Sized once rather than grown: in the sanitized tree this file's growing of an annotated
    // vector<int> would stand in for GoogleTest's own, which is not annotated, and be reported.
    std::vector<int> numbers(const std::string& text) {
        // There is one number more than there are semicolons, so an empty text gives a single 0,
        // and "1;;3" gives 1, 0 and 3.
        std::vector<int> all(static_cast<std::size_t>(std::count(text.begin(), text.end(), ';')) +
                             1);
        std::size_t start = 0;
        for (int& number : all) {
            // The last number has no semicolon after it; the search then returns npos and the end
            // of the text is used instead.
            const std::size_t end = std::min(text.find(';', start), text.size());
            number = end > start ? std::stoi(text.substr(start, end - start)) : 0;
            start = end + 1;
        }
        return all;
    }
    // Each channel counts only as on or off and becomes one bit: red and green give 1 + 2 = 3, the
    // same colour that code 33 selects. True colour and the eight basic codes can therefore be
    // compared as the same values.
    static Color fromRgb(int red, int green, int blue) {
        return static_cast<Color>((red ? 1 : 0) + (green ? 2 : 0) + (blue ? 4 : 0));
    }
    void sequence(const std::string& text, char final) {
        const std::vector<int> n = numbers(text);
        if (final == 'H') {
            // Positions are sent from 1 and kept from 0. A number that is missing or 0 counts as
            // 1, so a bare "\x1b[H" goes to the top-left cell.
            row = std::max(n[0], 1) - 1;
            column = (n.size() > 1 ? std::max(n[1], 1) : 1) - 1;
        } else if (final == 'C') {
            // A move without a number goes one column, and no move passes the last column.
            column = std::min(column + std::max(n[0], 1), across - 1);
        } else if (final == 'm') {
            // One sequence may carry several codes, applied from left to right, so a 0 in front
            // resets the look before the codes that follow it.
            for (std::size_t k = 0; k < n.size(); ++k) {
                const int code = n[k];
                if (code == 0)
                    look = TerminalCell{};
                else if (code == 1)
                    look.bold = true;
                else if (code == 22)
                    look.bold = false;
                else if (code >= 30 && code <= 37)
                    look.color = static_cast<Color>(code - 30);
                else if (code >= 40 && code <= 47)
                    look.background = static_cast<Color>(code - 40);
                else if (code == 38 || code == 48) {
                    // For 38;2;255;0;0, n[k + 1] is the 2 that announces three channels, and the
                    // channels are the three numbers after it. Skipping four here and one in the
                    // loop passes all five, so that no channel is read as a code of its own.
                    const Color rgb = fromRgb(n[k + 2], n[k + 3], n[k + 4]);
                    (code == 38 ? look.color : look.background) = rgb;
                    k += 4;
                } else
                    ADD_FAILURE() << "unexpected SGR " << code;
            }
        } else {
            // An unknown sequence fails the test instead of being ignored, so a new one sent by
            // the screen has to be added here too.
            ADD_FAILURE() << "unexpected sequence " << text << final;
        }
    }

    int across;
    std::vector<TerminalCell> cells;
    int row = 0;
    int column = 0;
    TerminalCell look;
};

Picture randomPicture(std::mt19937& random, int across, int down) {
    Picture picture;
    picture.background = static_cast<Color>(random() % 3 == 0 ? random() % 8 : 0);
    const int marks = static_cast<int>(random() % 60);
    for (int k = 0; k < marks; ++k) {
        Mark mark;
        mark.kind = random() % 10 == 0 ? Mark::Kind::Fill : Mark::Kind::Glyph;
        // The range is 33 to 132, which goes past 126, the last printable ASCII character, so
        // characters that a cell cannot show are drawn as well.
        mark.character = static_cast<char>(random() % 10 == 0 ? ' ' : 33 + random() % 100);
        mark.bold = random() % 4 != 0;
        // Gives -1 to 8, one step beyond the eight colours 0 to 7 on both sides.
        mark.color = static_cast<Color>(static_cast<int>(random() % 10) - 1);
        // Positions come in tenths, from -1.0 to just under across + 1. With 10 columns that is
        // -1.0 to 10.9, so marks fall between cells and off either edge. Rows work the same way.
        mark.column = static_cast<float>(random() % (across * 10 + 20)) / 10.0f - 1.0f;
        mark.row = static_cast<float>(random() % (down * 10 + 20)) / 10.0f - 1.0f;
        mark.columns = 1 + static_cast<int>(random() % 5);
        mark.rows = 1 + static_cast<int>(random() % 3);
        picture.marks.push_back(mark);
    }
    // The first cell sent sets the whole look from nothing.
    if (random() % 4 == 0) {
        Mark corner;
        corner.character = '#';
        picture.marks.push_back(corner);
    }
    return picture;
}

// What a plain full redraw shows: the composed cells themselves, blank cells with the
// terminal's look of a blank.
std::vector<TerminalCell> expected(const Picture& picture, int across, int down) {
    // These cells come from the screen's own compose, so the redraw test checks the bytes that are
    // sent and not the composing. That has a test of its own with cells worked out by hand.
    std::vector<TerminalCell> cells;
    TerminalScreen::compose(picture, across, down, cells);
    return cells;
}

bool sameShown(const std::vector<TerminalCell>& a, const std::vector<TerminalCell>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t k = 0; k < a.size(); ++k) {
        // A blank's foreground shows nowhere.
        const bool blank = a[k].character == ' ' && b[k].character == ' ';
        // Two blanks need only the same background. In all other cases the whole cell has to
        // match, with its character, colour, boldness and background.
        if (blank ? a[k].background != b[k].background : a[k] != b[k])
            return false;
    }
    return true;
}

TEST(TerminalScreen, RedrawsOfChangedCellsShowWhatAFullRedrawShows) {
    for (const bool trueColor : {false, true})
        for (unsigned seed = 1; seed <= 20; ++seed) {
            std::mt19937 random(seed);
            // Small sizes, 5 to 34 columns by 2 to 11 rows, let the marks overlap and reach the
            // edges often.
            const int across = 5 + static_cast<int>(random() % 30);
            const int down = 2 + static_cast<int>(random() % 10);
            TerminalScreen screen;
            screen.resize(across, down);
            screen.setTrueColor(trueColor);
            SmallTerminal terminal(across, down);
            // The screen and the terminal both keep their state from frame to frame, so a cell
            // wrongly left out of one redraw shows up as a difference, at once or in a later
            // frame.
            for (int frame = 0; frame < 40; ++frame) {
                const Picture picture = randomPicture(random, across, down);
                std::string bytes;
                if (random() % 8 == 0) {
                    // Something else drew over it: everything is sent again.
                    terminal = SmallTerminal(across, down);
                    // The new terminal is blank, while the screen still remembers the last
                    // picture. Without this call it would send only the changes, and the unchanged
                    // cells would stay empty.
                    screen.invalidate();
                }
                screen.update(picture, bytes);
                terminal.run(bytes);
                // Stops the test at the first difference, since the frames after it would start
                // from a wrong state.
                ASSERT_TRUE(sameShown(terminal.shown(), expected(picture, across, down)))
                    << "seed " << seed << " frame " << frame << " true colour " << trueColor;
                std::string again;
                screen.update(picture, again);
                EXPECT_EQ(again, "") << "an unchanged picture sends nothing";
            }
        }
}

TEST(TerminalScreen, AGlyphStandsInTheNearestCellAndABlankDrawsNothing) {
    Picture picture;
    Mark glyph;
    glyph.character = 'x';
    // Column 2.4 goes to 2 and row 0.6 goes to 1. In cells 5 across that is index 1 * 5 + 2 = 7.
    glyph.column = 2.4f;
    glyph.row = 0.6f;
    picture.marks.push_back(glyph);
    // The blank is put on the same place after the 'x', which must still be there at the end.
    glyph.character = ' ';
    picture.marks.push_back(glyph);
    glyph.character = '\n';
    glyph.column = 0;
    glyph.row = 0;
    picture.marks.push_back(glyph);
    glyph.character = 'y';
    glyph.color = Color::Undefined;
    // A position halfway between two cells goes to the higher one: 3.5 becomes column 4. The row
    // is still 0 from the mark before, because the same object is changed and copied each time.
    glyph.column = 3.5f;
    picture.marks.push_back(glyph);
    std::vector<TerminalCell> cells;
    TerminalScreen::compose(picture, 5, 2, cells);
    EXPECT_EQ(cells[5 + 2].character, 'x');
    EXPECT_EQ(cells[0].character, '?') << "what a cell cannot show stands as '?'";
    EXPECT_EQ(cells[4].character, 'y');
    EXPECT_EQ(cells[4].color, Color::White) << "Undefined is drawn white";
}

// The backend on a pseudo-terminal whose other side the test plays, as a terminal that speaks
// the kitty keyboard protocol: it answers the query, and from then on reports releases.
class KittyTerminal {
public:
    KittyTerminal() {
        // The test holds the master side and the backend gets the slave. The slave can be opened
        // only after grantpt and unlockpt, and O_NOCTTY keeps either side from becoming the test's
        // controlling terminal.
        master = posix_openpt(O_RDWR | O_NOCTTY);
        grantpt(master);
        unlockpt(master);
        slave = open(ptsname(master), O_RDWR | O_NOCTTY);
        // The size is set before the backend opens, as a new pseudo-terminal has none of its own
        // to report.
        winsize size{};
        size.ws_col = 120;
        size.ws_row = 36;
        ioctl(slave, TIOCSWINSZ, &size);
    }
    ~KittyTerminal() {
        close(slave);
        close(master);
    }
    // What the backend sent, waiting up to a second for `until` to be among it.
    std::string readUntil(const std::string& until) {
        // `sent` keeps everything from earlier calls, so text that has already arrived is found at
        // once. When the second runs out, whatever came is returned all the same, and the caller
        // has to look for the text itself.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (sent.find(until) == std::string::npos && std::chrono::steady_clock::now() < end) {
            // Polling in steps of 20 ms keeps the read from blocking and lets the deadline be
            // looked at again.
            pollfd readable{master, POLLIN, 0};
            if (poll(&readable, 1, 20) <= 0)
                continue;
            char buffer[4096];
            const ssize_t count = read(master, buffer, sizeof buffer);
            if (count > 0)
                sent.append(buffer, static_cast<std::size_t>(count));
        }
        return sent;
    }
    void type(const std::string& bytes) {
        ASSERT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        // The bytes reach the other side after the line discipline has them.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    int master = -1;
    int slave = -1;
    std::string sent;
};

std::string events(tb::detail::TerminalBackend& backend) {
    std::string all;
    InputEvent event;
    while (backend.pollEvent(event))
        all += (all.empty() ? "" : ", ") + describe(event);
    return all;
}

TEST(TerminalBackend, AKittyTerminalReportsReleasesUntilClosedAndIsPutBack) {
    // This changes the environment of the whole test process and is not undone, so each backend
    // test sets its own value.
    setenv("TERM", "xterm-kitty", 1);
    KittyTerminal terminal;
    termios before{};
    // Taken before the backend opens, as opening may change the settings that are compared at the
    // end.
    tcgetattr(terminal.slave, &before);
    tb::detail::TerminalBackend backend(terminal.slave, terminal.slave);
    std::string failure;
    ASSERT_TRUE(backend.open(tb::detail::PictureShape{}, "test", failure)) << failure;
    // The protocol's query is followed by the one for the device's attributes, which nearly every
    // terminal answers. An attributes answer that arrives alone therefore shows that the protocol
    // is not there.
    EXPECT_NE(terminal.readUntil("\x1b[?u\x1b[c").find("\x1b[?u\x1b[c"), std::string::npos);
    // Its answers: the protocol's flags, then the device's attributes.
    terminal.type("\x1b[?0u\x1b[?62;22c");
    // The answers are no keys and must give no event. This call also makes the backend read them,
    // so it has to come before the wait for the sequence that turns the reports on.
    EXPECT_EQ(events(backend), "");
    EXPECT_NE(terminal.readUntil("\x1b[>11u").find("\x1b[>11u"), std::string::npos);
    terminal.type("\x1b[100u");
    EXPECT_EQ(events(backend), "pressed D");
    // Held for longer than any repeat would take to come: still held, no release made up.
    std::this_thread::sleep_for(
        std::chrono::milliseconds(TerminalInput::pressHoldMilliseconds + 100));
    EXPECT_EQ(events(backend), "");
    terminal.type("\x1b[100;1:3u");
    EXPECT_EQ(events(backend), "released D");
    backend.close();
    const std::string sent = terminal.readUntil("\x1b[?1049l");
    const std::size_t pop = sent.find("\x1b[<u");
    ASSERT_NE(pop, std::string::npos) << "the keyboard's mode is popped";
    // The mode has to be popped before the alternate screen is left, because the protocol keeps a
    // separate stack of modes for each of the two screens.
    EXPECT_LT(pop, sent.find("\x1b[?1049l"));
    termios after{};
    tcgetattr(terminal.slave, &after);
    // Both structures start zeroed, so comparing all their bytes is not upset by padding or unused
    // fields.
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0) << "the settings are put back";
}

TEST(TerminalBackend, ATerminalThatDoesNotAnswerKeepsTheLegacyKeysAndGetsNoPop) {
    setenv("TERM", "xterm-256color", 1);
    KittyTerminal terminal;
    tb::detail::TerminalBackend backend(terminal.slave, terminal.slave);
    std::string failure;
    ASSERT_TRUE(backend.open(tb::detail::PictureShape{}, "test", failure)) << failure;
    // The attributes come without the protocol's answer, and the d typed directly behind them must
    // still be read as a key.
    terminal.type("\x1b[?62;22cd");
    EXPECT_EQ(events(backend), "pressed D");
    backend.close();
    const std::string sent = terminal.readUntil("\x1b[?1049l");
    // The mode was never pushed, so it must not be popped on closing either.
    EXPECT_EQ(sent.find("\x1b[>11u"), std::string::npos);
    EXPECT_EQ(sent.find("\x1b[<u"), std::string::npos);
}

} // namespace
