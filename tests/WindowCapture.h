// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// Reads a window's pixels back for tests: the back buffer drawn so far, or what the X server
// shows. The caller owns the window; every image returned is a copy the caller owns.
#pragma once

#include <SFML/Graphics.hpp>

#include <string>

namespace windowcapture {

// What has been drawn into the back buffer since the last display.
sf::Image backBuffer(const sf::RenderWindow& window);

// What the X server shows in a window now, read with GetImage over a connection of this process
// (no server grab, no outside tool); the window must lie wholly on the screen (move it to the
// corner first). An empty image when it cannot be read. When the server does not answer within
// `seconds`, `stuck` is told what went unanswered; without `stuck` the test fails saying so.
sf::Image shown(unsigned long window, double seconds = 10, std::string* stuck = nullptr);
sf::Image shown(const sf::RenderWindow& window);
// The whole screen, read the same way.
sf::Image screen(double seconds = 10, std::string* stuck = nullptr);

// Pixels that differ between two images of the same size; every pixel when the sizes differ.
int countDiffering(const sf::Image& a, const sf::Image& b);

// Pixels in the region that are not black.
int countLit(const sf::Image& image, sf::IntRect region);
int countLit(const sf::Image& image);

// The smallest rectangle holding every pixel that is not black; empty when all are black.
sf::IntRect litBounds(const sf::Image& image);

// The brightest pixel by the sum of its channels.
sf::Color brightest(const sf::Image& image);

// Runs a shell command and returns its standard output; see testsupport::outputWithin.
std::string runCommand(const std::string& command, double seconds = 30);

} // namespace windowcapture
