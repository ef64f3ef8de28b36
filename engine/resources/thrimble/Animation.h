// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// Which sprite an object shows, which frame comes next and how many draws it has stayed.
// Held by value in every object; it points at a sprite that the resource manager owns.
#pragma once

#include <string>

namespace tb {

class Sprite;
class Vector;

class Animation {
public:
    Animation() = default;

    // Draws the current frame centred on the position, then steps the animation, unless every
    // animation is held. Returns -1 when no sprite is bound.
    int draw(Vector position);

    // Holds every animation on its frame, or lets them all go on: a paused game still draws its
    // objects, and their frames stand still with them.
    static void holdAll(bool hold) { allHeld = hold; }
    static bool areAllHeld() { return allHeld; }

    Sprite* getSprite() const { return sprite; }
    void setSprite(Sprite* newSprite) { sprite = newSprite; }
    std::string getName() const { return name; }
    void setName(std::string newName) { name = std::move(newName); }
    int getIndex() const { return index; }
    void setIndex(int newIndex) { index = newIndex; }
    // A slowdown count of -1 stops the animation on its current frame.
    int getSlowdownCount() const { return slowdownCount; }
    void setSlowdownCount(int newCount) { slowdownCount = newCount; }

private:
    Sprite* sprite = nullptr;
    std::string name = "DEFAULT ANIMATION NAME";
    int index = 0;
    int slowdownCount = 0;
    static inline bool allHeld = false;
};

} // namespace tb
