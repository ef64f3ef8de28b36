// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// The program's entry: answers --help and --version, or starts the engine, hands over to the
// game, and stops everything again.
#include "CommandLine.h"
#include "GameEntry.h"

int main(int argc, char** argv) {
    RunChoices choices;
    if (const std::optional<int> answered = answerCommandLine(argc, argv, choices))
        return *answered;
    return runThrimble(choices);
}
