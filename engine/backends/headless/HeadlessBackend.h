// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// A backend without a screen: each frame becomes a grid of cells that a program or a test
// reads, input comes from calls or a script, and nothing needs a display or a sound device.
// The display manager owns the backend; the backend owns the grid and the input waiting.
#pragma once

#include <thrimble/Backend.h>
#include <thrimble/Headless.h>

#include <array>
#include <deque>
#include <string>
#include <vector>

namespace tb {
namespace detail {

class HeadlessBackend : public Backend {
public:
    const char* name() const override { return "headless"; }
    bool open(const PictureShape& shape, const std::string& title, std::string& failure) override;
    void close() override;
    void present(const Picture& picture) override;
    bool pollEvent(InputEvent& event) override;
    bool hasFocus() const override { return focused; }
    PictureArea pictureArea() const override;
    std::unique_ptr<AudioDevice> openAudio() override;
    void pace(int milliseconds) override;
    void setTitle(const std::string& title) override { shownTitle = title; }
    const std::string& title() const { return shownTitle; }

    // An event the next pass hears.
    void inject(const InputEvent& event);
    headless::Cell cell(int column, int row) const;
    int cellsAcross() const { return shape.cellsAcross; }
    int cellsDown() const { return shape.cellsDown; }
    long frameCount() const { return frames; }
    bool isOpen() const { return opened; }
    // The middle of a cell, in picture pixels, as a mouse event reports it.
    Vector cellMiddle(int column, int row) const;

private:
    // A cell as kept: what the frame numbered `frame` drew there; a cell of an older frame is
    // blank, so that a new frame need not clear the grid first.
    struct Stored {
        long frame = 0;
        char character = ' ';
        unsigned char color = 0;
        unsigned char background = 0;
        bool bold = false;
    };
    struct Scheduled {
        long pass;
        InputEvent event;
    };

    bool readScript(const std::string& script, std::string& failure);
    void takeScheduled();
    // Sets the Shift and Control of a key event from the modifier keys held before it.
    void holdModifiers(InputEvent& event);

    PictureShape shape;
    bool opened = false;
    bool focused = true;
    long frames = 0;
    std::vector<Stored> cells;
    Color background = Color::Black;
    std::deque<InputEvent> waiting;
    std::vector<Scheduled> scheduled; // in pass order
    std::size_t nextScheduled = 0;
    std::array<bool, 4> heldModifiers{}; // LeftShift, RightShift, LeftControl, RightControl
    std::string shownTitle;
};

} // namespace detail
} // namespace tb
