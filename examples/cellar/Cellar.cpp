// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include "Cellar.h"

#include "Gem.h"
#include "GemCounter.h"
#include "Hero.h"
#include "Rug.h"
#include "Wall.h"

#include <thrimble/ResourceManager.h>
#include <thrimble/ViewObject.h>

#include <string>

int loadCellar() {
    tb::ResourceManager& resources = tb::ResourceManager::getInstance();
    int failures = 0;
    for (const char* name : {"hero", "gem", "wall", "spark", "rug"})
        failures += resources.loadSprite(std::string("Sprites/") + name + ".txt", name) != 0;
    failures += resources.loadSound("Audio/Sounds/gem.mp3", "gem") != 0;
    return failures == 0 ? 0 : -1;
}

void buildCellar() {
    // The rug lies under the hero's starting place; the wall stands between it and two gems.
    new Rug(tb::Vector(20, 18));
    new Wall(tb::Vector(30, 18));
    new Wall(tb::Vector(90, 12));
    new Gem(tb::Vector(20, 8));
    new Gem(tb::Vector(40, 18));
    new Gem(tb::Vector(60, 28));
    new GemCounter(cellarGems);
    // Sparks that flew out of the room, counted by view events from the sparks themselves.
    auto* sparks = new tb::ViewObject;
    sparks->setViewLabel("Sparks out");
    sparks->setLocation(tb::ViewLocation::BottomRight);
    sparks->setColor(tb::Color::Yellow);
    new Hero(tb::Vector(20, 18));
}
