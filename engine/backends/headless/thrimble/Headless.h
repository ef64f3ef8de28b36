// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// The headless backend's side that a program or a test speaks to: the last frame as a grid of
// cells to read, input to inject, and the pacing. The backend, which the display manager owns,
// keeps all of it; these calls reach the one in use and do nothing (or read empty cells) when
// the game runs on another backend.
#pragma once

#include <thrimble/Color.h>
#include <thrimble/Key.h>

#include <string>

namespace tb {
namespace headless {

// One cell of the last frame shown: the character drawn last in it (a space where none was),
// its colour and boldness, and the colour of the cell behind it.
struct Cell {
    char character = ' ';
    Color color = Color::White;
    Color background = Color::Black;
    bool bold = false;
};

// Whether the game runs on the headless backend now.
bool isActive();

// The cell at a column and row of the picture (not of the world: the view's corner is cell
// 0, 0); a blank cell outside the grid.
Cell cell(int column, int row);
// A row's characters, one per column, for reading text on the screen.
std::string rowText(int row);
// Where `text` first stands on the screen, as a column and row; false when nowhere.
bool find(const std::string& text, int& column, int& row);
// Frames shown since the backend opened.
long frameCount();
// The window's title as the game last set it (DisplayManager::setTitle); empty when the game
// runs on another backend.
std::string title();

// Input the next pass hears, in the order given.
void press(Key key);
void release(Key key);
// A press and release of the key in the same pass.
void tap(Key key);
// Shift, Control and Alt held for the key events that follow, until all are false again;
// holding LeftShift or LeftControl with press does the same for Shift and Control.
void holdModifiers(bool shift, bool control, bool alt);
// Text typed, one text event per character (UTF-8); no key events come with it.
void type(const std::string& text);
// The mouse moved to, or clicked at (pressed and released), the middle of a picture cell.
void moveMouse(int column, int row);
void click(int column, int row, MouseButton button = MouseButton::Left);
// A button going down, or coming up, over the middle of a cell.
void pressButton(int column, int row, MouseButton button = MouseButton::Left);
void releaseButton(int column, int row, MouseButton button = MouseButton::Left);
// The wheel turned over the middle of a cell, by notches: positive away from the player.
void turnWheel(int column, int row, float delta);
void loseFocus();
void gainFocus();
// The close request a window's close button sends.
void requestClose();

// Input by pass, from a text such as "3 press Space; 4 release Space; 10 tap Left; 12 click
// 40 5; 20 close": each item a pass number (counted from 1 when the backend opens) and what
// happens in it: press KEY, release KEY, tap KEY (KEY may carry held modifiers before it, as
// Shift+A, Control+S or Alt+Enter), type TEXT (the rest of the item, so no semicolon), move
// COLUMN ROW, click COLUMN ROW [BUTTON], mousedown COLUMN ROW [BUTTON], mouseup COLUMN ROW
// [BUTTON] (BUTTON Left, the default, Right or Middle), wheel COLUMN ROW NOTCHES, focus lost,
// focus gained, close. Key names as tb::keyName writes them, in any case. Set before the game
// starts; the THRIMBLE_SCRIPT environment variable gives it too. A script that cannot be
// read makes the backend refuse to open, saying why.
void setScript(const std::string& script);

// Passes run as fast as asked (the default), or paced to the game's frame as on a screen.
void setPaced(bool paced);

} // namespace headless
} // namespace tb
