// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// The platform layer's files by UTF-8 paths, on Linux and (built for Windows, under Wine) on
// Windows, where only its wide calls reach a name outside the ANSI code page: the log's stream,
// the log in a folder of such a name, the single-copy lock with its note, and the stream SFML
// reads sounds and music through.
#include <thrimble/LogManager.h>
#include <thrimble/Platform.h>
#include <thrimble/sfml/FileStream.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Names a user or a folder may have: Latin with accents, a blank, a script outside every ANSI
// code page of Western Windows, and a character outside the Basic Multilingual Plane.
const char* const names[] = {"Jörg", "Spiele für mich", "日本語のフォルダ",
                             "emoji \xF0\x9F\x8E\xAE"};

std::string readAll(const std::string& utf8Path) {
    std::ifstream file(fs::u8path(utf8Path), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class PlatformFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // On Windows a lock this process still holds stays until it ends; a test after the
        // lock's keeps out of its folder.
        std::error_code held;
        fs::remove_all(fs::u8path(root), held);
    }
    void TearDown() override {
        tb::LogManager::getInstance().shutDown();
        tb::LogManager::getInstance().setFolder("");
        // Windows removes no file this process holds locked; the next run's SetUp does.
        std::error_code held;
        fs::remove_all(fs::u8path(root), held);
    }
    const std::string root = "platform-files";
};

TEST_F(PlatformFilesTest, OpenFileWritesAndReadsByAUtf8Name) {
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const std::string folder = root + "/" + name;
        ASSERT_TRUE(fs::create_directories(fs::u8path(folder)));
        const std::string path = folder + "/" + name + ".txt";
        std::FILE* file = tb::Platform::openFile(path, "w");
        ASSERT_NE(file, nullptr);
        std::fputs(name, file);
        ASSERT_EQ(std::fclose(file), 0);
        // The name on the disk is the one given, not its bytes read in another code page.
        EXPECT_TRUE(fs::exists(fs::u8path(path)));
        EXPECT_EQ(readAll(path), name);
        file = tb::Platform::openFile(path, "r");
        ASSERT_NE(file, nullptr);
        char back[64] = {};
        EXPECT_EQ(std::fread(back, 1, sizeof back - 1, file), std::string(name).size());
        std::fclose(file);
        EXPECT_EQ(std::string(back), name);
    }
    EXPECT_EQ(tb::Platform::openFile(root + "/no such folder/x.txt", "r"), nullptr);
}

TEST_F(PlatformFilesTest, TheLogIsWrittenIntoAFolderOfAnyName) {
    tb::LogManager& log = tb::LogManager::getInstance();
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const std::string folder = root + "/" + name + "/Thrimble";
        ASSERT_TRUE(fs::create_directories(fs::u8path(folder)));
        log.setFolder(folder);
        ASSERT_EQ(log.startUp(), 0);
        log.writeLog(1, "in %s\n", name);
        log.shutDown();
        // Windows' text mode ends the lines in CR LF.
        std::string text = readAll(folder + "/Debugthrimble.log");
        text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
        EXPECT_NE(text.find("Message: LOG MANAGER STARTED\n"), std::string::npos) << text;
        EXPECT_NE(text.find(std::string("Message: in ") + name + "\n"), std::string::npos) << text;
    }
}

TEST_F(PlatformFilesTest, AFileStreamReadsSeeksAndSizesAFileOfAnyName) {
    const std::string bytes = "ID3 and then some bytes of a sound";
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const std::string folder = root + "/" + name;
        ASSERT_TRUE(fs::create_directories(fs::u8path(folder)));
        const std::string path = folder + "/" + name + ".mp3";
        std::ofstream(fs::u8path(path), std::ios::binary) << bytes;
        tb::FileStream stream;
        ASSERT_TRUE(stream.open(path));
        EXPECT_EQ(stream.getSize(), static_cast<sf::Int64>(bytes.size()));
        char start[4] = {};
        EXPECT_EQ(stream.read(start, 3), 3);
        EXPECT_EQ(std::string(start), "ID3");
        EXPECT_EQ(stream.tell(), 3);
        EXPECT_EQ(stream.seek(8), 8);
        std::string rest(bytes.size(), '\0');
        EXPECT_EQ(stream.read(rest.data(), static_cast<sf::Int64>(rest.size())),
                  static_cast<sf::Int64>(bytes.size() - 8));
        EXPECT_EQ(rest.substr(0, bytes.size() - 8), bytes.substr(8));
    }
    tb::FileStream missing;
    EXPECT_FALSE(missing.open(root + "/no such file.mp3"));
    char byte = 0;
    EXPECT_EQ(missing.read(&byte, 1), -1);
    EXPECT_EQ(missing.getSize(), -1);
}

// One lock a process: the last case of a table would only find the first one's held.
TEST_F(PlatformFilesTest, TheSingleCopyLockAndItsNoteLieWhereTheirUtf8PathSays) {
    const std::string folder = root + "/Jörg/Spiele für mich";
    ASSERT_TRUE(fs::create_directories(fs::u8path(folder)));
    const std::string path = folder + "/thrimble.lock";
    ASSERT_EQ(tb::Platform::holdSingleCopyLock(path), tb::Platform::Lock::Held);
    EXPECT_TRUE(fs::exists(fs::u8path(path)));
    EXPECT_EQ(tb::Platform::singleCopyNote(path), "");
    tb::Platform::leaveSingleCopyNote("4242");
    EXPECT_EQ(tb::Platform::singleCopyNote(path), "4242");
    EXPECT_EQ(tb::Platform::singleCopyNote(root + "/Jörg/no such lock"), "");
}

// The user's data folder as the system names it, set here for the test: where a game's save
// folder is made, of any name; and one that cannot be made is said once and is empty.
TEST_F(PlatformFilesTest, ASaveFolderIsMadeInTheUsersDataFolderOrSaidOnceWhyNot) {
#ifdef _WIN32
    const char* variable = "APPDATA";
#else
    const char* variable = "XDG_DATA_HOME";
#endif
    // A folder of its own: on Windows the lock of the test before still holds a file in root.
    const std::string saves = "platform-saves";
    std::error_code stale;
    fs::remove_all(fs::u8path(saves), stale);
    const std::string absolute = fs::absolute(fs::u8path(saves)).u8string();
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const std::string data = absolute + "/" + name;
        tb::Platform::setEnvironment(variable, data.c_str());
        const std::string folder = tb::Platform::saveFolder("Star Hunt");
        EXPECT_EQ(folder, data + "/Star Hunt");
        EXPECT_TRUE(fs::is_directory(fs::u8path(folder)));
        // A file written there is found again by its name.
        std::FILE* best = tb::Platform::openFile(folder + "/best.txt", "wb");
        ASSERT_NE(best, nullptr);
        std::fputs("42\n", best);
        std::fclose(best);
        EXPECT_EQ(readAll(folder + "/best.txt"), "42\n");
    }
    tb::LogManager& log = tb::LogManager::getInstance();
    log.setFolder(saves);
    ASSERT_EQ(log.startUp(), 0);
    // Under a file, no folder can be made; nor one named as a path.
    const std::string file = absolute + "/a file";
    std::ofstream(fs::u8path(file)) << "not a folder";
    tb::Platform::setEnvironment(variable, file.c_str());
    EXPECT_EQ(tb::Platform::saveFolder("Star Hunt"), "");
    EXPECT_EQ(tb::Platform::saveFolder("Star Hunt"), "");
    EXPECT_EQ(tb::Platform::saveFolder("../elsewhere"), "");
    log.shutDown();
    std::string text = readAll(saves + "/Debugthrimble.log");
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    const auto count = [&](const std::string& part) {
        std::size_t found = 0;
        for (std::size_t at = text.find(part); at != std::string::npos;
             at = text.find(part, at + 1))
            ++found;
        return found;
    };
    EXPECT_EQ(count("Message: No save folder for Star Hunt: " + file +
                    "/Star Hunt cannot be made; nothing is saved\n"),
              1u)
        << text;
    EXPECT_EQ(count("Message: No save folder for ../elsewhere: \"../elsewhere\" is not a folder's "
                    "name; nothing is saved\n"),
              1u)
        << text;
}

// Run from another folder, as from a shortcut: a relative name not in the working directory is
// looked for beside the program, in names of any script; the working directory comes first.
TEST_F(PlatformFilesTest, DataMissingFromTheWorkingDirectoryIsFoundBesideTheProgram) {
    const fs::path program = fs::u8path(tb::Platform::programFolder());
    ASSERT_TRUE(fs::is_directory(program)) << program;
    const std::string own = tb::Platform::programName();
    EXPECT_TRUE(fs::exists(program / own) || fs::exists(program / (own + ".exe"))) << program;
    const fs::path here = fs::current_path();
    const std::string beside = "platform-beside";
    std::error_code stale;
    fs::remove_all(program / beside, stale);
    // A folder of its own: on Windows the lock of an earlier test still holds a file in root.
    const fs::path elsewhere = fs::absolute("platform-elsewhere");
    fs::remove_all(elsewhere, stale);
    ASSERT_TRUE(fs::create_directories(elsewhere));
    fs::current_path(elsewhere);
    struct Case {
        std::string name;
        bool inWorkingDirectory;
        bool besideProgram;
        // What findData answers: the name itself, or the file beside the program.
        bool answersBeside;
    };
    std::vector<Case> cases;
    for (const char* name : names) {
        cases.push_back({beside + "/" + name + "/only beside.txt", false, true, true});
        cases.push_back({beside + "/" + name + "/in both.txt", true, true, false});
        cases.push_back({beside + "/" + name + "/nowhere.txt", false, false, false});
    }
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        const fs::path relative = fs::u8path(each.name);
        if (each.inWorkingDirectory) {
            fs::create_directories(relative.parent_path());
            std::ofstream(relative) << "here";
        }
        if (each.besideProgram) {
            fs::create_directories((program / relative).parent_path());
            std::ofstream(program / relative) << "beside";
        }
        const std::string found = tb::Platform::findData(each.name);
        if (!each.answersBeside) {
            EXPECT_EQ(found, each.name);
            continue;
        }
        EXPECT_TRUE(fs::equivalent(fs::u8path(found), program / relative)) << found;
        // Opened by the engine's own call, as the loaders open it.
        std::FILE* file = tb::Platform::openFile(found, "rb");
        ASSERT_NE(file, nullptr);
        char text[16] = {};
        std::fread(text, 1, sizeof text - 1, file);
        std::fclose(file);
        EXPECT_STREQ(text, "beside");
    }
    // An absolute name, and no name, are answered as they are.
    const std::string absolute = (program / beside / "absent.txt").u8string();
    EXPECT_EQ(tb::Platform::findData(absolute), absolute);
    EXPECT_EQ(tb::Platform::findData(""), "");
    fs::current_path(here);
    fs::remove_all(program / beside, stale);
    fs::remove_all(elsewhere, stale);
}

TEST_F(PlatformFilesTest, AStateFolderIsMadeInTheUsersStateFolderOrIsEmpty) {
#ifdef _WIN32
    const char* variable = "LOCALAPPDATA";
#else
    const char* variable = "XDG_STATE_HOME";
#endif
    const std::string states = "platform-states";
    std::error_code stale;
    fs::remove_all(fs::u8path(states), stale);
    const fs::path absolute = fs::absolute(fs::u8path(states));
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const fs::path user = absolute / fs::u8path(name);
        tb::Platform::setEnvironment(variable, user.u8string().c_str());
        const std::string folder = tb::Platform::stateFolder("hunt");
        EXPECT_EQ(folder, (user / "hunt").u8string());
        EXPECT_TRUE(fs::is_directory(fs::u8path(folder)));
    }
    // Under a file no folder can be made.
    fs::create_directories(absolute);
    std::ofstream(absolute / "a file") << "not a folder";
    tb::Platform::setEnvironment(variable, (absolute / "a file").u8string().c_str());
    EXPECT_EQ(tb::Platform::stateFolder("hunt"), "");
#ifndef _WIN32
    // The XDG rule: a relative XDG_STATE_HOME is ignored for HOME's .local/state.
    const char* home = std::getenv("HOME");
    const std::string savedHome = home ? home : "";
    tb::Platform::setEnvironment("HOME", (absolute / "home").c_str());
    tb::Platform::setEnvironment(variable, "relative/state");
    EXPECT_EQ(tb::Platform::stateFolder("hunt"), (absolute / "home/.local/state/hunt").string());
    tb::Platform::setEnvironment("HOME", savedHome.c_str());
    unsetenv(variable);
#endif
    fs::remove_all(absolute, stale);
}

} // namespace
