// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include "LoadResources.h"

#include <thrimble/ResourceManager.h>

#include <cstdio>

namespace {

// Each format must hold exactly one %d, filled with k: for k = 3 the letters load "Sprites/Enemy
// Sprites/E3.txt" as "E3". Counting starts at 1 because Enemy looks up E1 to E26. A failed load
// does not stop the rest.
void loadNumberedSprites(const char* fileFormat, const char* labelFormat, int count) {
    tb::ResourceManager& resources = tb::ResourceManager::getInstance();
    for (int k = 1; k <= count; ++k) {
        char fileName[100];
        char label[100];
        std::snprintf(fileName, sizeof fileName, fileFormat, k);
        std::snprintf(label, sizeof label, labelFormat, k);
        resources.loadSprite(fileName, label);
    }
}

} // namespace

// Runs after the engine has started and before the first GameStart, whose constructor sets the
// "start" sprite by its label.
void loadResources() {
    tb::ResourceManager& resources = tb::ResourceManager::getInstance();
    loadNumberedSprites("Sprites/Enemy Sprites/E%d.txt", "E%d", 26);
    loadNumberedSprites("Sprites/Player Sprites/P%d.txt", "P%d", 25);
    resources.loadSprite("Sprites/startup-spr.txt", "start");
    const bool musicLoaded = resources.loadMusic("Audio/Music/brindlewick.mp3", "music") == 0;
    resources.loadSound("Audio/Sounds/loseLetter.mp3", "LL");
    resources.loadSound("Audio/Sounds/collectLetter.mp3", "Collect");
    resources.loadSound("Audio/Sounds/winRound.mp3", "win");

    // Only the music's result matters here, since looping and playing need it loaded.
    if (!musicLoaded)
        return;
    resources.setMusicLoop("music", true);
    resources.playMusic("music");
}
