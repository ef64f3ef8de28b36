// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// What the web backend asks of the page around its canvas: the title, the picture's place in
// the browser's window, full screen, focus, and a line in the page when something is wrong.
// Stateless: the page (its #canvas, #problem and #notice elements) owns everything shown.
#pragma once

#include <thrimble/Backend.h>

#include <string>

namespace tb {
namespace detail {

namespace WebPage {

// Whether the page has an element for the CSS selector.
bool hasElement(const std::string& selector);
void setTitle(const std::string& title);
// Says in the page (and the console) what stops the game, in place of a blank canvas.
void showProblem(const std::string& text);
// Says in the page (and the console) that the game is over, where the canvas was.
void showEnd(const std::string& text);
// Sizes the canvas's picture of `shape` to the largest that the browser's window holds
// undistorted, centred between black bars, and returns where it stands in CSS pixels. Below
// half the picture's size a notice says that it is hard to read.
PictureArea letterbox(const PictureShape& shape);
bool hasFocus();
bool isHidden();
void toggleFullScreen();
// Records a pass (its start and its work, in milliseconds of the page's clock) and the showing
// of a frame, for the page's measurements (Module.thrimblePasses, Module.thrimblePassWork,
// Module.thrimbleFirstFrame, Module.thrimbleFrames).
void notePass(double began, double took);
void noteFrame();
// A line in the browser's console, as the page's own log shows it.
void console(const std::string& line);

} // namespace WebPage

} // namespace detail
} // namespace tb
