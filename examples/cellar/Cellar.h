// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// The cellar's set-up: the sprites and the sound it loads, and the room it builds from them.
// The objects made here belong to the world, the sprites and the sound to the resource manager.
#pragma once

// Loads every sprite and the sound from the run directory; -1 when one is missing.
int loadCellar();

// Makes the room: the rug, the walls, the gems, the hero and the two counters.
void buildCellar();

// How many gems the room holds; collecting them all ends the game.
constexpr int cellarGems = 3;
