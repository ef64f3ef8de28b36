// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// The program's start-up, game loop and shut-down as one call, so tests can run the real entry.
// It owns nothing; the engine's managers own everything it starts.
#pragma once

#include "CommandLine.h"

// Starts the engine on the chosen backend (the engine's choice when none is), recording or
// replaying when asked, loads the game, runs it and shuts down; returns the exit status.
int runThrimble(const RunChoices& choices = {});
