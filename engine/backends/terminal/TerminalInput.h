// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// Reads what a terminal sends for keys and the mouse and makes the engine's input events of it,
// with the held keys that a terminal does not report: from release events where the terminal
// speaks the kitty keyboard protocol, otherwise from its key repeats. The terminal backend owns
// one; it is a pure decoder, handed bytes and the time they came.
#pragma once

#include <thrimble/Backend.h>

#include <array>
#include <deque>
#include <string>

namespace tb {
namespace detail {

class TerminalInput {
public:
    // Without release events a key counts as held from its press until no repeat came for a
    // while: long enough after the press for the terminal's first repeat (desktops wait 500 to
    // 660 ms), and after each repeat for the next one (25 to 30 a second).
    static constexpr long long pressHoldMilliseconds = 700;
    static constexpr long long repeatHoldMilliseconds = 150;
    // A lone Escape is told from the start of a sequence by nothing following it this soon.
    static constexpr long long escapeWaitMilliseconds = 25;

    // The size of a cell in the picture's pixels, for the mouse's positions.
    void setCellSize(int width, int height);

    // Bytes from the terminal, read at `now` (milliseconds on a steady clock).
    void feed(const char* bytes, std::size_t count, long long now);
    // Ends what waited long enough: a lone Escape, and keys whose repeats stopped.
    void tick(long long now);
    // Lets go of every held key, sending their releases (the game no longer sees them).
    void releaseAll();

    bool next(InputEvent& event);

    // The terminal answered the kitty keyboard protocol's query: it can report releases.
    bool kittyAnswered() const { return kittyReplied; }
    // Releases now come from the terminal itself.
    void setReportsReleases(bool on) { reportsReleases = on; }
    bool reportsReleasesNow() const { return reportsReleases; }

    // Ctrl+C was typed, which a terminal in raw mode sends as a key: the program is to be
    // interrupted, as the terminal would have done itself. Cleared by reading it.
    bool takeInterrupt();

    bool isHeld(Key key) const { return held[static_cast<std::size_t>(key)]; }

private:
    enum class Action { Press, Repeat, Release };

    // Decodes the sequence at the start of `pending`; the bytes it took, 0 when it is not
    // complete yet.
    std::size_t decode(long long now);
    std::size_t decodeEscape(long long now);
    std::size_t decodeCsi(long long now);
    void decodeCharacter(unsigned char character, bool alt, long long now);
    void decodeKitty(const std::string& parameters, long long now);
    void decodeMouse(const std::string& parameters, char final);
    void key(Key key, Action action, bool alt, long long now);

    std::string pending;
    long long pendingSince = 0;
    std::deque<InputEvent> events;
    std::array<bool, keyCount> held{};
    std::array<long long, keyCount> holdUntil{};
    bool reportsReleases = false;
    bool kittyReplied = false;
    bool interrupt = false;
    int cellWidth = 12;
    int cellHeight = 32;
};

} // namespace detail
} // namespace tb
