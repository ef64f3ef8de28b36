// Where the program finds its data and writes its log, and how it tells the user of a fault
// that stops it before a game can start. Each system has its own side of these.
#pragma once

#include <string>

// Readies the working directory and the log's place before the engine starts; false, with
// the reason in `problem`, when the program cannot run.
bool settleSurroundings(std::string& problem);

// The folder of the log and of the other files of the player's state.
std::string stateFolder();

// Tells the user why the program cannot go on (one line, without its line end).
void reportFatal(const std::string& message);

// Where the program must be started and where its log goes, for --help.
const char* usageOfSurroundings();
