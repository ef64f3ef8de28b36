// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// SFML's own objects behind the desktop backend, for a program that wants to draw, play or
// read through SFML itself; every other program needs only the engine's calls. The engine owns
// all that these hand out: a pointer is null where the desktop backend is not the one in use.
#pragma once

#include <thrimble/Color.h>
#include <thrimble/Key.h>
#include <thrimble/Vector.h>

#include <SFML/Audio/Music.hpp>
#include <SFML/Audio/Sound.hpp>
#include <SFML/Audio/SoundBuffer.hpp>
#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Window/Keyboard.hpp>

#include <string>

namespace tb {
namespace sfml {

// The game's window while the display manager runs on the desktop backend.
sf::RenderWindow* getWindow();
// The font the glyphs are drawn in; an empty font before the window opened.
const sf::Font& getFont();
// Renders what was drawn since the last swap into the window's back buffer without showing
// it, so that the back buffer may be read before the frame is shown.
void renderPending();
// Where a window pixel (as SFML reports mouse positions) lies in the picture's pixels; outside
// 0 to 1536 and 0 to 1152 on the bars around the picture.
Vector toPicturePixel(int x, int y);
// The sound and the music under a label, where the desktop's audio plays them.
sf::Sound* getSound(const std::string& label);
sf::Music* getMusic(const std::string& label);
// The engine's key for an SFML key code; Key::Undefined for keys the engine lacks.
Key toKey(sf::Keyboard::Key key);
// The SFML colour that an engine colour is drawn in; codes outside 0 to 7 draw white.
sf::Color toSfmlColor(Color color);

} // namespace sfml
} // namespace tb
