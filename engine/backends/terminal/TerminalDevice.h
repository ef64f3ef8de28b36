// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// The terminal the game draws in, as the operating system gives it: raw input, the alternate
// screen, the mouse's reports, and everything put back as it was found on every way out, a
// crash or a fatal signal among them. The terminal backend owns the one device it opened; while
// it is open, nothing but what the backend sends reaches the terminal.
#pragma once

#include <string>

namespace tb {
namespace detail {

class TerminalDevice {
public:
    // The terminal on the given descriptors: by default the one on standard output, read from
    // standard input or, when that is not the same terminal, from the terminal itself.
    TerminalDevice(int output = -1, int input = -1);
    ~TerminalDevice();
    TerminalDevice(const TerminalDevice&) = delete;
    TerminalDevice& operator=(const TerminalDevice&) = delete;

    // Takes the terminal over; false with the reason when it is not one, or cannot place the
    // cursor (TERM=dumb). What the program writes to standard output meanwhile is dropped, and
    // what it writes to standard error is held back until close, when it follows.
    bool open(std::string& failure);
    // Puts the terminal back as open found it, and lets the held-back standard error through.
    void close();
    bool isOpen() const;

    // The terminal's size in cells; false when it cannot be read.
    bool size(int& across, int& down) const;
    // Whether the terminal says it shows 24-bit colour (COLORTERM).
    bool trueColor() const { return hasTrueColor; }

    // Appends whatever the terminal has sent, without waiting; false once the terminal is gone.
    bool read(std::string& into);
    // Sends all of `bytes`; false once the terminal is gone.
    bool write(const std::string& bytes);

    // Keys are reported with their releases (the kitty keyboard protocol) until close.
    void reportReleases();

private:
    int outputFd;
    int inputFd;
    int ownedInputFd = -1;
    bool hasTrueColor = false;
    bool gone = false;
};

} // namespace detail
} // namespace tb
