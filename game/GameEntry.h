// The program's start-up, game loop and shut-down as one call, so tests can run the real entry.
// It owns nothing; the engine's managers own everything it starts.
#pragma once

// Starts the engine, loads the game, runs it and shuts down; returns the exit status.
int runThrimble();
