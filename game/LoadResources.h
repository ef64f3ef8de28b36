// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// The game's set-up: loads every sprite, sound and music under the labels the game looks them up
// by, and starts the music. The resource manager owns everything loaded; this keeps nothing.
#pragma once

// Loads the 26 letter sprites, 25 player sprites, the start sprite, the music and three sounds,
// then loops the music. Failures are left to the resource manager's log lines.
void loadResources();
