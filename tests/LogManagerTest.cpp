// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include "TestSupport.h"
#include <thrimble/LogManager.h>
#include <thrimble/Platform.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

using testsupport::readLog;

namespace {

// Checks the log by what it leaves in its file, returns to its caller and prints on standard
// error. The fixture pins the clock to one time, so whole files can be compared as text, and stops
// the shared log after each test. Which file the log opens depends on the process's working
// directory, so the failure tests move that directory to a blocked, full or unfit place and go
// back before they clean up. They capture standard error before the first startUp, because
// starting can already print a complaint.
class LogManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The single digits matter: 9, 5 and 3 must come out as 09, 05 and 03, which shows the
        // padding.
        tb::Platform::setLocalClockSource([] { return tb::LocalTime{9, 5, 3}; });
    }
    void TearDown() override {
        // Some tests have stopped the log themselves by now, so shutDown has to bear being called
        // on a stopped log.
        log.shutDown();
        tb::Platform::setLocalClockSource({});
    }
    tb::LogManager& log = tb::LogManager::getInstance();
};

TEST_F(LogManagerTest, EntriesCarryAPaddedTimeStampAndTheMessage) {
    ASSERT_EQ(log.startUp(), 0);
    EXPECT_GE(log.writeLog("plain %d and %s\n", 42, "text"), 0);
    // This message has no newline, and the expected text has the next time stamp directly after
    // it: the log adds no line end of its own.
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
    // An entry that does get through shows the file was being written, so the missing traces mean
    // something.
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
    // Comparing the whole file also shows that shutDown adds no entry.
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
    // The entry "still first run" contains "first run" as well, so this one search covers both
    // entries of the earlier run.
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
    // The checks made while the directory is changed are EXPECTs: a failed ASSERT would return at
    // once and leave later tests in the blocked directory.
    EXPECT_EQ(log.startUp(), -1);
    EXPECT_FALSE(log.isStarted());
    EXPECT_EQ(log.writeLog("dropped\n"), -1);
    log.writeLog(10, "dropped\n");
    log.shutDown();
    // A second failed start must add nothing to standard error, which the exact comparison below
    // proves.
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
        // Only an exit status of 0 counts as mounted. The command's own complaint is thrown away,
        // as a refusal is an expected outcome.
        mounted =
            testsupport::runWithin(
                "mount -t tmpfs -o size=16k tmpfs '" + dir.string() + "' 2>/dev/null", 10) == 0;
    }
    // Unmounting comes first, since a directory that is still a mount point cannot be removed.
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
    // /dev/full can be opened but refuses every write for lack of space, while the tmpfs takes
    // entries until it fills up.
    for (const Case& c : {Case{"/dev/full through a link", true}, Case{"a 16 KiB tmpfs", false}}) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path dir = here / "full";
        std::filesystem::remove_all(dir);
        // Being optional, the mount exists for the tmpfs case alone and can be undone at a chosen
        // point with reset.
        std::optional<SmallFileSystem> small;
        if (c.fullAtOnce) {
            std::filesystem::create_directories(dir);
            std::filesystem::create_symlink("/dev/full", dir / "Debugthrimble.log");
        } else {
            small.emplace(dir);
            // Without the right to mount, the case is left out with a note and does not fail the
            // test.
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
        // The process has to leave the directory before the unmounting below, as a file system
        // holding a working directory is busy.
        std::filesystem::current_path(here);
        EXPECT_EQ(error, "Debugthrimble.log: the log cannot be written (No space left on device); "
                         "it stops here and the program goes on\n");
        // An entry with a three-digit number takes 55 bytes, 12 for the stamp line and 43 for the
        // message line, so about 300 entries fit in 16384 bytes and some 1700 of the 2000 are
        // refused. On /dev/full at most one may be accepted.
        EXPECT_GT(refused, c.fullAtOnce ? 1998 : 1000);
        if (!c.fullAtOnce) {
            // What fitted is there, from the start; the file stops where the disk did.
            const std::string text = testsupport::readFile((dir / "Debugthrimble.log").string());
            EXPECT_EQ(text.rfind("09: 05 : 03\nMessage: LOG MANAGER STARTED\n", 0), 0u);
            EXPECT_GT(text.size(), 8000u);
            EXPECT_LE(text.size(), 16384u);
        }
        // The file has been read by now; unmounting discards what the tmpfs held.
        small.reset();
        std::filesystem::remove_all(dir);
    }
}

// A working directory that refuses the log (Linux's /sys, even to root), or that is Windows' own
// folder, where a shortcut may start a game.
std::filesystem::path unfitWorkingDirectory() {
#ifdef _WIN32
    wchar_t folder[MAX_PATH] = {};
    GetWindowsDirectoryW(folder, MAX_PATH);
    return std::filesystem::path(folder);
#else
    return "/sys";
#endif
}

#ifdef _WIN32
constexpr const char* stateVariable = "LOCALAPPDATA";
const std::string whyMoved = " is the system's own: the log is written in ";
#else
constexpr const char* stateVariable = "XDG_STATE_HOME";
const std::string whyMoved = " cannot hold the log (Permission denied): it is written in ";
#endif

// Windows turns each newline into a carriage return and newline in text output, so these are
// dropped to let one expected text serve both systems.
std::string withoutCarriageReturns(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

// A file that cannot be opened gives an empty text, so the searches in it fail and not the
// reading.
std::string readFileText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST_F(LogManagerTest, AnUnfitWorkingDirectoryPutsTheLogInTheUsersStateFolderSaidOnce) {
    namespace fs = std::filesystem;
    const fs::path here = fs::current_path();
    const fs::path unfit = unfitWorkingDirectory();
    const fs::path states = here / "states";
    // The folder is absent at the start, so the log has to create it and the program's own folder
    // inside it.
    fs::remove_all(states);
    tb::Platform::setEnvironment(stateVariable, states.u8string().c_str());
    const fs::path state = states / tb::Platform::programName();
    fs::current_path(unfit);
    testing::internal::CaptureStderr();
    // Two starts, yet the comparison with standard error below allows the line once.
    for (int start = 0; start < 2; ++start) {
        ASSERT_EQ(log.startUp(), 0);
        log.writeLog(1, "start %d\n", start);
        log.shutDown();
    }
    const std::string error = withoutCarriageReturns(testing::internal::GetCapturedStderr());
    fs::current_path(here);
    const std::string moved = "the working directory " + unfit.u8string();
    // On Linux this reads "the working directory /sys cannot hold the log (Permission denied): it
    // is written in" and then the state folder's path.
    const std::string line = moved + whyMoved + state.u8string();
    EXPECT_EQ(error, std::string(tb::Platform::programName()) + ": " + line + "\n");
    const std::string text = withoutCarriageReturns(readFileText(state / "Debugthrimble.log"));
    EXPECT_NE(text.find("Message: " + line + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Message: start 1\n"), std::string::npos) << text;
    EXPECT_FALSE(fs::exists(unfit / "Debugthrimble.log"));

    // Where no state folder can be made either, the log is where it was before.
    std::ofstream(states / "a file") << "not a folder";
    // The variable now names a regular file, and no folder can be created beneath one.
    tb::Platform::setEnvironment(stateVariable, (states / "a file").u8string().c_str());
    fs::current_path(unfit);
    // The result is kept and checked after the working directory is back.
    const int started = log.startUp();
    fs::current_path(here);
#ifdef _WIN32
    // Windows' own folder takes the log when nothing else will.
    EXPECT_EQ(started, 0);
    // The log is closed before its file is deleted, as Windows normally refuses to delete an open
    // file.
    log.shutDown();
    fs::remove(unfit / "Debugthrimble.log");
#else
    EXPECT_EQ(started, -1);
#endif
    EXPECT_FALSE(fs::exists(states / "a file" / tb::Platform::programName()));
    fs::remove_all(states);
}

} // namespace
