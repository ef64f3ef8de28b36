// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include "TestSupport.h"
#include <thrimble/LogManager.h>
#include <thrimble/Platform.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

using testsupport::readLog;

namespace {

class LogManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        tb::Platform::setLocalClockSource([] { return tb::LocalTime{9, 5, 3}; });
    }
    void TearDown() override {
        log.shutDown();
        tb::Platform::setLocalClockSource({});
    }
    tb::LogManager& log = tb::LogManager::getInstance();
};

TEST_F(LogManagerTest, EntriesCarryAPaddedTimeStampAndTheMessage) {
    ASSERT_EQ(log.startUp(), 0);
    EXPECT_GE(log.writeLog("plain %d and %s\n", 42, "text"), 0);
    log.writeLog("Error starting game manager!");
    log.writeLog(1, "level %d\n", 1);
    EXPECT_EQ(readLog(), "09: 05 : 03\nMessage: LOG MANAGER STARTED\n"
                         "09: 05 : 03\nMessage: plain 42 and text\n"
                         "09: 05 : 03\nMessage: Error starting game manager!"
                         "09: 05 : 03\nMessage: level 1\n");
}

TEST_F(LogManagerTest, LevelsBelowOneNeverReachTheFile) {
    ASSERT_EQ(log.startUp(), 0);
    for (int level : {-5, -3, -2, -1, 0})
        log.writeLog(level, "trace %d\n", level);
    log.writeLog(10, "failure\n");
    const std::string text = readLog();
    EXPECT_EQ(text.find("trace"), std::string::npos);
    EXPECT_NE(text.find("Message: failure\n"), std::string::npos);
}

TEST_F(LogManagerTest, WritesOutsideTheStartedLogReachNoFile) {
    EXPECT_EQ(log.writeLog("before\n"), -1);
    log.writeLog(10, "before levelled\n");
    ASSERT_EQ(log.startUp(), 0);
    log.shutDown();
    EXPECT_FALSE(log.isStarted());
    EXPECT_EQ(log.writeLog("after\n"), -1);
    log.writeLog(10, "after levelled\n");
    EXPECT_EQ(readLog(), "09: 05 : 03\nMessage: LOG MANAGER STARTED\n");
}

TEST_F(LogManagerTest, EachStartEmptiesTheFileButASecondStartUpDoesNot) {
    ASSERT_EQ(log.startUp(), 0);
    log.writeLog("first run\n");
    log.startUp();
    log.writeLog("still first run\n");
    log.shutDown();
    ASSERT_EQ(log.startUp(), 0);
    log.writeLog("second run\n");
    const std::string text = readLog();
    EXPECT_EQ(text.find("first run"), std::string::npos);
    EXPECT_EQ(testsupport::countOccurrences(text, "LOG MANAGER STARTED"), 1);
    EXPECT_NE(text.find("second run"), std::string::npos);
}

TEST_F(LogManagerTest, AnUnopenableFileLeavesTheLogStoppedAndIsSaidOnceOnStandardError) {
    // A directory in the log file's place cannot be opened for writing, even by root.
    const std::filesystem::path here = std::filesystem::current_path();
    const std::filesystem::path blocked = here / "blocked";
    std::filesystem::create_directories(blocked / "Debugthrimble.log");
    std::filesystem::current_path(blocked);
    testing::internal::CaptureStderr();
    EXPECT_EQ(log.startUp(), -1);
    EXPECT_FALSE(log.isStarted());
    EXPECT_EQ(log.writeLog("dropped\n"), -1);
    log.writeLog(10, "dropped\n");
    log.shutDown();
    EXPECT_EQ(log.startUp(), -1);
    const std::string error = testing::internal::GetCapturedStderr();
    EXPECT_EQ(error, "Debugthrimble.log: the log cannot be created (Is a directory); going on "
                     "without a log\n");
    std::filesystem::current_path(here);
    std::filesystem::remove_all(blocked);
}

// A directory whose log can hold `bytes` bytes at most: a small tmpfs of its own where this
// process may mount one; -1 bytes when it may not.
class SmallFileSystem {
public:
    explicit SmallFileSystem(const std::filesystem::path& where) : dir(where) {
        std::filesystem::create_directories(dir);
        mounted =
            testsupport::runWithin(
                "mount -t tmpfs -o size=16k tmpfs '" + dir.string() + "' 2>/dev/null", 10) == 0;
    }
    ~SmallFileSystem() {
        if (mounted)
            testsupport::runWithin("umount '" + dir.string() + "'", 10);
        std::filesystem::remove_all(dir);
    }
    bool isMounted() const { return mounted; }

private:
    std::filesystem::path dir;
    bool mounted = false;
};

TEST_F(LogManagerTest, AFullDiskIsSaidOnceOnStandardErrorAndTheLogStopsThere) {
    const std::filesystem::path here = std::filesystem::current_path();
    struct Case {
        const char* name;
        bool fullAtOnce;
    };
    for (const Case& c : {Case{"/dev/full through a link", true}, Case{"a 16 KiB tmpfs", false}}) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path dir = here / "full";
        std::filesystem::remove_all(dir);
        std::optional<SmallFileSystem> small;
        if (c.fullAtOnce) {
            std::filesystem::create_directories(dir);
            std::filesystem::create_symlink("/dev/full", dir / "Debugthrimble.log");
        } else {
            small.emplace(dir);
            if (!small->isMounted()) {
                std::printf("no tmpfs may be mounted here: %s left out\n", c.name);
                continue;
            }
        }
        std::filesystem::current_path(dir);
        testing::internal::CaptureStderr();
        EXPECT_EQ(log.startUp(), 0);
        // The entries go on being asked for, as a game's would, well past the disk's end.
        int refused = 0;
        for (int i = 0; i < 2000; ++i)
            refused += log.writeLog("entry %d of a game that plays on\n", i) == -1;
        log.shutDown();
        const std::string error = testing::internal::GetCapturedStderr();
        std::filesystem::current_path(here);
        EXPECT_EQ(error, "Debugthrimble.log: the log cannot be written (No space left on device); "
                         "it stops here and the program goes on\n");
        EXPECT_GT(refused, c.fullAtOnce ? 1998 : 1000);
        if (!c.fullAtOnce) {
            // What fitted is there, from the start; the file stops where the disk did.
            const std::string text = testsupport::readFile((dir / "Debugthrimble.log").string());
            EXPECT_EQ(text.rfind("09: 05 : 03\nMessage: LOG MANAGER STARTED\n", 0), 0u);
            EXPECT_GT(text.size(), 8000u);
            EXPECT_LE(text.size(), 16384u);
        }
        small.reset();
        std::filesystem::remove_all(dir);
    }
}

} // namespace
