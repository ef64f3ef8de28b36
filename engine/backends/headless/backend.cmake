# No screen, no sound device, no library beyond the engine's own.
