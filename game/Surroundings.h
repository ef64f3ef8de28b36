// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// Where the program finds its data and writes its log, and how it tells the user of a fault
// that stops it before a game can start. Each system has its own side of these.
#pragma once

#include <string>
#include <vector>

// Readies the working directory and the log's place before the engine starts; false, with
// the reason in `problem`, when the program cannot run.
bool settleSurroundings(std::string& problem);

// What settleSurroundings had to do otherwise than usual (one line, without its line end), for
// the log; empty when nothing.
const std::string& noteOfSurroundings();

// The folder of the log and of the other files of the player's state.
std::string stateFolder();

// Tells the user why the program cannot go on (one line, without its line end).
void reportFatal(const std::string& message);

// The program's arguments after its name, in UTF-8 (Windows hands main them in the ANSI code
// page, where a file's name may not fit).
std::vector<std::string> commandLineArguments(int argc, const char* const* argv);

// Tells the user a text they asked for (the usage, the version) or must read (a refused command
// line) on standard output, or standard error for an error, where someone sees them; on
// Windows otherwise in the console of the program that started it, or in a message box.
void tellUser(const std::string& text, bool isError);

// Tells a user who sees no standard error (on Windows, after a double click) of a fault that the
// program goes on despite and that the engine has said on standard error already: in a box that
// waits for them. Where standard error is seen, and on other systems, nothing more.
void warnUnseen(const std::string& message);

// Where the program must be started and where its log goes, for --help.
const char* usageOfSurroundings();
