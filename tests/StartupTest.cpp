// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include "TestSupport.h"

#include <gtest/gtest.h>

using testsupport::readLog;

namespace {

struct ProbeRun {
    int status;
    std::string output;
};

ProbeRun runProbe(const std::string& arguments) {
    // The program's error output goes to a file of its own, so `output` holds only what the probe
    // prints and a failing test can still show the rest.
    const std::string command =
        std::string(THRIMBLE_PROBE) + " " + arguments + " 2>probe-stderr.txt";
    int status = -1;
    std::string output = testsupport::outputWithin(command, 60, &status);
    return ProbeRun{status, output};
}

TEST(StartupTest, AGameOverBeforeStartUpEndsTheProgramWithStatusOne) {
    const ProbeRun run = runProbe("fail-start");
    EXPECT_EQ(run.status, 1);
    const std::string text = readLog();
    const std::size_t failure = text.find("Message: Game manager did no start up correctly\n");
    const std::size_t error = text.find("Message: Error starting game manager!");
    ASSERT_NE(failure, std::string::npos);
    ASSERT_NE(error, std::string::npos);
    // Both messages must be there, and the specific one comes before the general one.
    EXPECT_LT(failure, error);
    // The message has no line end, so nothing may follow it but the next entry's stamp.
    EXPECT_EQ(text.substr(error), "Message: Error starting game manager!");
}

TEST(StartupTest, ANormalRunEndsWithStatusZeroAndEveryManagerStopped) {
    const ProbeRun run = runProbe("passes 3");
    ASSERT_EQ(run.status, 0) << testsupport::readFile("probe-stderr.txt");
    for (const char* type : {"Game Manager", "Log Manager", "ResourceManager", "World Manager",
                             "Manager", "InputManager"})
        EXPECT_NE(run.output.find(std::string(type) + " stopped\n"), std::string::npos) << type;
    // The timer number must be back at 0 after the run, so no request for a finer timer is left
    // open.
    EXPECT_NE(run.output.find("passes 3 timer 0\n"), std::string::npos) << run.output;
    const std::string text = readLog();
    const char* inOrder[] = {"LOG MANAGER STARTED\n",
                             "Starting World Manager\n",
                             "World Manager started succesfully\n",
                             "Display manager started successfully\n",
                             "Game Manager started successfully\n",
                             "Clock constructer complete\n"};
    // Each search starts where the previous line was found, which checks the order as well as the
    // presence. Once a line is missing, `at` is npos and the searches after it fail too, so the
    // first line reported is the one to look at.
    std::size_t at = 0;
    for (const char* line : inOrder) {
        at = text.find(std::string("Message: ") + line, at);
        EXPECT_NE(at, std::string::npos) << line;
    }
    EXPECT_EQ(text.find("Shut down Game Manager"), std::string::npos);
}

} // namespace
