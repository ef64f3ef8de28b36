// The program's start-up, game loop and shut-down as one call, so tests can run the real entry.
// It owns nothing; the engine's managers own everything it starts.
#pragma once

#include <string>

// Starts the engine on the named backend (the engine's choice when empty), loads the game, runs
// it and shuts down; returns the exit status.
int runThrimble(const std::string& backend = "");
