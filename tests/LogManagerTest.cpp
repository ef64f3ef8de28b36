#include "TestSupport.h"
#include <thrimble/LogManager.h>
#include <thrimble/Platform.h>

#include <gtest/gtest.h>

#include <filesystem>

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

TEST_F(LogManagerTest, AnUnopenableFileLeavesTheLogStoppedAndSilent) {
    // A directory in the log file's place cannot be opened for writing, even by root.
    const std::filesystem::path here = std::filesystem::current_path();
    const std::filesystem::path blocked = here / "blocked";
    std::filesystem::create_directories(blocked / "Debugthrimble.log");
    std::filesystem::current_path(blocked);
    EXPECT_EQ(log.startUp(), -1);
    EXPECT_FALSE(log.isStarted());
    EXPECT_EQ(log.writeLog("dropped\n"), -1);
    log.writeLog(10, "dropped\n");
    log.shutDown();
    std::filesystem::current_path(here);
    std::filesystem::remove_all(blocked);
}

} // namespace
