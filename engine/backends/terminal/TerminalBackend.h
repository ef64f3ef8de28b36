// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// Shows the game in the terminal it runs in: the grid's cells as the terminal's, redrawn where
// they changed, keys and clicks read without waiting, and a notice in place of the picture
// while the terminal is too small for the grid. Made by name ("terminal") for the display
// manager, which owns it; it owns its terminal device, its screen and its input decoder.
#pragma once

#include "TerminalDevice.h"
#include "TerminalInput.h"
#include "TerminalScreen.h"

#include <thrimble/Backend.h>

#include <deque>
#include <string>

namespace tb {
namespace detail {

class TerminalBackend : public Backend {
public:
    // The terminal on standard output by default, or on the descriptors given.
    explicit TerminalBackend(int output = -1, int input = -1);
    ~TerminalBackend() override;

    const char* name() const override { return "terminal"; }
    bool open(const PictureShape& shape, const std::string& title, std::string& failure) override;
    void close() override;
    void present(const Picture& picture) override;
    bool pollEvent(InputEvent& event) override;
    bool hasFocus() const override { return isOpen && !tooSmall && !lost; }
    PictureArea pictureArea() const override;
    std::unique_ptr<AudioDevice> openAudio() override;

    // Bytes sent to the terminal since open, for measuring.
    unsigned long long bytesSent() const { return sent; }

private:
    void gather();
    void checkSize();
    void showNotice();
    void loseTerminal();
    bool send(const std::string& bytes);

    TerminalDevice device;
    TerminalScreen screen;
    TerminalInput input;
    PictureShape shape;
    std::deque<InputEvent> pending;
    std::string bytes;
    std::string received;
    bool isOpen = false;
    bool tooSmall = false;
    bool lost = false;
    bool gathered = false;
    int across = 0;
    int down = 0;
    unsigned long long sent = 0;
};

} // namespace detail
} // namespace tb
