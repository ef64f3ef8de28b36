// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include "TerminalBackend.h"

#include <thrimble/AudioDevice.h>
#include <thrimble/LogManager.h>
#include <thrimble/Platform.h>

#include <csignal>

namespace tb {
namespace detail {

// Joins a terminal device, a screen that turns pictures into bytes and a decoder that turns bytes
// into events. Output goes through send, and input is gathered when pollEvent starts a pass; both
// paths check the terminal's size, and a failure on either ends in loseTerminal. Events wait in
// one queue, so key releases, focus changes and the terminal's loss reach the game in the order
// they were queued. The game must open the backend first, and poll until false for the terminal to
// be read again.
std::unique_ptr<Backend> makeTerminalBackend() {
    return std::make_unique<TerminalBackend>();
}

TerminalBackend::TerminalBackend(int output, int input) : device(output, input) {}

TerminalBackend::~TerminalBackend() {
    close();
}

bool TerminalBackend::open(const PictureShape& newShape, const std::string&, std::string& failure) {
    // A second open keeps the first shape and ignores the new one.
    if (isOpen)
        return true;
    if (!device.open(failure))
        return false;
    shape = newShape;
    screen.resize(shape.cellsAcross, shape.cellsDown);
    screen.setTrueColor(device.trueColor());
    // A fresh decoder forgets held keys and half-read sequences, so it must come before its cell
    // size is set.
    input = TerminalInput();
    input.setCellSize(shape.cellWidth, shape.cellHeight);
    pending.clear();
    isOpen = true;
    tooSmall = false;
    lost = false;
    gathered = false;
    // A size of zero differs from any real one, so the checkSize below clears the screen and, if
    // the terminal is too small, shows the notice at once.
    across = 0;
    down = 0;
    sent = 0;
    LogManager::getInstance().writeLog(1, "Terminal backend opened, in %s\n",
                                       device.trueColor() ? "24-bit colour"
                                                          : "the terminal's eight colours");
    checkSize();
    return true;
}

void TerminalBackend::close() {
    if (!isOpen)
        return;
    isOpen = false;
    device.close();
    LogManager::getInstance().writeLog(1, "Terminal backend closed, the terminal put back\n");
}

// Unscaled and from the origin, which matches the pixels the decoder works out from a click's
// cell.
PictureArea TerminalBackend::pictureArea() const {
    return PictureArea{0, 0, static_cast<float>(shape.pixelsAcross),
                       static_cast<float>(shape.pixelsDown)};
}

std::unique_ptr<AudioDevice> TerminalBackend::openAudio() {
    return makeDesktopAudio();
}

void TerminalBackend::present(const Picture& picture) {
    if (!isOpen || lost)
        return;
    // A size changed since the last pass shows before this frame does.
    checkSize();
    if (tooSmall)
        return;
    bytes.clear();
    screen.update(picture, bytes);
    if (!bytes.empty())
        send(bytes);
}

bool TerminalBackend::pollEvent(InputEvent& event) {
    if (!isOpen)
        return false;
    // The terminal is read once a pass, when the first event is asked for.
    if (!gathered) {
        // Runs even if present has already queued events; the flag falls again only when the queue
        // is empty, which ends the pass.
        gather();
        gathered = true;
    }
    if (pending.empty()) {
        gathered = false;
        return false;
    }
    event = pending.front();
    pending.pop_front();
    return true;
}

void TerminalBackend::gather() {
    if (lost)
        return;
    received.clear();
    const bool alive = device.read(received);
    const long long now = Platform::steadyMilliseconds();
    if (!received.empty()) {
        input.feed(received.data(), received.size(), now);
        // True once at most per open. Releases are asked for only after the terminal has answered,
        // because the decoder then stops timing held keys out, and without reports they would stay
        // down.
        if (input.kittyAnswered() && !input.reportsReleasesNow()) {
            device.reportReleases();
            input.setReportsReleases(true);
            LogManager::getInstance().writeLog(1, "The terminal reports key releases\n");
        }
    }
    input.tick(now);
    InputEvent event;
    while (input.next(event))
        pending.push_back(event);
    // Ctrl+C arrives as input here, so it is turned back into the signal.
    if (input.takeInterrupt())
        std::raise(SIGINT);
    // Checked last, so keys read just before the loss are queued ahead of the Gone event.
    if (!alive)
        loseTerminal();
    else
        checkSize();
}

void TerminalBackend::checkSize() {
    int nowAcross = 0;
    int nowDown = 0;
    if (!device.size(nowAcross, nowDown) || (nowAcross == across && nowDown == down))
        return;
    across = nowAcross;
    down = nowDown;
    const bool wasTooSmall = tooSmall;
    // Either direction is enough: for a grid of 80 by 25, a terminal of 100 by 24 is too small.
    tooSmall = across < shape.cellsAcross || down < shape.cellsDown;
    // Whatever the terminal kept of the old size, the next frame draws every cell again.
    send("\x1b[0m\x1b[2J");
    screen.invalidate();
    if (tooSmall) {
        showNotice();
        LogManager::getInstance().writeLog(
            1, "The terminal is %d by %d, smaller than the game's %d by %d: paused\n", across, down,
            shape.cellsAcross, shape.cellsDown);
    }
    if (tooSmall == wasTooSmall)
        return;
    if (!tooSmall)
        LogManager::getInstance().writeLog(1, "The terminal is %d by %d again: the game goes on\n",
                                           across, down);
    // The game pauses while it cannot be seen, as when a window loses the focus.
    InputEvent focus;
    focus.type = tooSmall ? InputEvent::Type::FocusLost : InputEvent::Type::FocusGained;
    // Releases are queued before the focus event, so no key stays held through the pause.
    if (tooSmall)
        input.releaseAll();
    InputEvent released;
    while (input.next(released))
        pending.push_back(released);
    pending.push_back(focus);
}

void TerminalBackend::showNotice() {
    const std::string lines[] = {
        "The game needs a terminal of " + std::to_string(shape.cellsAcross) + " by " +
            std::to_string(shape.cellsDown) + " characters;",
        "this one is " + std::to_string(across) + " by " + std::to_string(down) + ".",
        "It is paused until the terminal is larger.",
    };
    std::string notice = "\x1b[0m";
    int row = 1;
    for (const std::string& line : lines) {
        // Rows count from 1: with two rows, the third line is left out, and each line is cut to
        // the width so that it cannot wrap.
        if (row > down)
            break;
        notice += "\x1b[" + std::to_string(row++) + ";1H";
        notice += line.substr(0, static_cast<std::size_t>(across));
    }
    send(notice);
}

void TerminalBackend::loseTerminal() {
    // Reading and writing can both find the loss; only the first logs it and queues Gone.
    if (lost)
        return;
    lost = true;
    LogManager::getInstance().writeLog(10, "The terminal went away; the game ends\n");
    InputEvent gone;
    gone.type = InputEvent::Type::Gone;
    pending.push_back(gone);
}

bool TerminalBackend::send(const std::string& out) {
    if (!device.write(out)) {
        loseTerminal();
        return false;
    }
    sent += out.size();
    return true;
}

} // namespace detail
} // namespace tb
