// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// A named sequence of frames with one colour, a size, an animation speed and a transparent
// character. Made on the heap by the sprite reader and owned by the resource manager; objects only
// point at it.
#pragma once

#include <thrimble/Color.h>
#include <thrimble/Frame.h>

#include <string>
#include <vector>

namespace tb {

class Sprite {
public:
    // Makes room for up to maxFrames frames (none for a negative count).
    explicit Sprite(int maxFrames);

    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;

    // Stores a copy of the frame; -1 when the sprite is already full.
    int addFrame(Frame frame);

    // The frame at index, for 0 <= index < getFrameCount().
    const Frame& getFrame(int index) const { return frames[index]; }

    int getWidth() const { return width; }
    void setWidth(int newWidth) { width = newWidth; }
    int getHeight() const { return height; }
    void setHeight(int newHeight) { height = newHeight; }
    int getCapacity() const { return capacity; }
    int getFrameCount() const { return frameCount; }
    Color getColor() const { return color; }
    void setColor(Color newColor) { color = newColor; }
    int getSlowdown() const { return slowdown; }
    void setSlowdown(int newSlowdown) { slowdown = newSlowdown; }
    std::string getLabel() const { return label; }
    const std::string& labelRef() const { return label; }
    void setLabel(std::string newLabel) { label = std::move(newLabel); }
    char getTransparency() const { return transparency; }
    void setTransparency(char newTransparency) { transparency = newTransparency; }

private:
    int width = 0;
    int height = 0;
    int capacity;
    int frameCount = 0;
    Color color = Color::White;
    int slowdown = 0;
    std::vector<Frame> frames;
    std::string label = "DEFAULT SPRITE LABEL";
    char transparency = 0;
};

} // namespace tb
