// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// Recordings of the real program played back: a game scripted on the headless backend and one
// played in a window under Xvfb with keys through xdotool, each replayed to the same score,
// letters and log (headless, and the scripted one in a window too); a recording that goes astray,
// said at its pass with status 1; every kind of bad file refused before anything starts, saying
// what is wrong; and a recording that cannot be written, said once.
#include "EndToEnd.h"
#include "TestSupport.h"

#include <thrimble/Key.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <regex>
#include <sys/wait.h>

namespace {

using namespace e2e;

// Space starts a game, D and W move the player, Right claims three letters, Left loses a life,
// Escape released ends the game and pressed on the start screen quits.
constexpr const char* script = "3 tap Space; 10 press D; 40 release D; 45 tap Right; 50 tap Right; "
                               "55 tap Right; 60 press W; 90 release W; 100 tap Left; "
                               "200 tap Escape; 210 press Escape";

GameOptions headless(const fs::path& dir, std::vector<std::string> arguments,
                     const std::string& input = "") {
    GameOptions options;
    options.workDir = dir;
    options.setEnv = {{"THRIMBLE_BACKEND", "headless"}};
    if (!input.empty())
        options.setEnv.push_back({"THRIMBLE_SCRIPT", input});
    options.unsetEnv = {"DISPLAY"};
    options.arguments = std::move(arguments);
    return options;
}

struct Played {
    int status = -1;
    std::vector<std::string> output;
    std::vector<std::string> messages;
    std::string standardError;
};

// Runs the program to its end and keeps what it said.
Played playToEnd(const GameOptions& options) {
    Game game(options);
    Played run;
    const std::optional<int> status = game.waitForExit(120);
    EXPECT_TRUE(status.has_value()) << "the program did not end";
    if (status && WIFEXITED(*status))
        run.status = WEXITSTATUS(*status);
    for (const Line& line : game.lines())
        run.output.push_back(line.text);
    run.messages = logMessages(game.log());
    run.standardError = game.standardError();
    return run;
}

// The log without the lines that only a recording run, a replay, or a backend with a sound
// device to miss writes.
std::vector<std::string> gameMessages(const std::vector<std::string>& messages) {
    static const std::regex own("(Recorded \\d+ passes into .*|Replay ended after \\d+ passes, "
                                "each world as recorded|no sound device could be opened; "
                                "playing without sound)\n");
    std::vector<std::string> kept;
    for (const std::string& message : messages) {
        if (!std::regex_match(message, own))
            kept.push_back(message);
    }
    return kept;
}

std::string scoreLine(const std::vector<std::string>& messages) {
    for (const std::string& message : messages) {
        if (message.rfind("Game ended with ", 0) == 0)
            return message;
    }
    return "";
}

long recordedPasses(const std::string& recording) {
    long passes = -1;
    const std::size_t at = recording.find("\npasses ");
    if (at != std::string::npos)
        std::sscanf(recording.c_str() + at, "\npasses %ld", &passes);
    return passes;
}

// The replay of a recording made from `recorded`, headless or in a window: the same letters, the
// same score, the same log, and the line that says every pass agreed.
void expectSameGame(const Played& recorded, const fs::path& dir, const fs::path& recording,
                    bool inWindow = false) {
    GameOptions options = headless(dir, {"--replay", recording.string()});
    if (inWindow) {
        options.setEnv.clear();
        options.unsetEnv.clear();
    }
    const Played replayed = playToEnd(options);
    EXPECT_EQ(replayed.status, 0) << replayed.standardError;
    // A window may have no sound device to play through, and says so; nothing else is said.
    EXPECT_EQ(std::regex_replace(replayed.standardError,
                                 std::regex("thrimble: no sound device could be opened; playing "
                                            "without sound\n"),
                                 ""),
              "");
    EXPECT_GE(recorded.output.size(), 48u);
    EXPECT_EQ(replayed.output, recorded.output);
    EXPECT_NE(scoreLine(recorded.messages), "");
    EXPECT_EQ(scoreLine(replayed.messages), scoreLine(recorded.messages));
    EXPECT_EQ(gameMessages(replayed.messages), gameMessages(recorded.messages));
    const long passes = recordedPasses(testsupport::readFile(recording));
    EXPECT_GT(passes, 0);
    EXPECT_EQ(
        testsupport::countOccurrences(testsupport::readFile((dir / "Debugthrimble.log").string()),
                                      "Replay ended after " + std::to_string(passes) +
                                          " passes, each world as recorded\n"),
        1);
}

TEST(EndToEndReplayTest, AScriptedGameReplaysHeadlessToTheSameScoreLettersAndLog) {
    const fs::path dir = freshRunCopy("scripted-replay");
    const fs::path recording = dir / "game.replay";
    const Played recorded = playToEnd(headless(dir, {"--record", recording.string()}, script));
    ASSERT_EQ(recorded.status, 0) << recorded.standardError;
    // Three letters claimed, and the life lost costs no points.
    EXPECT_EQ(scoreLine(recorded.messages), "Game ended with 3 points\n");
    expectSameGame(recorded, dir, recording);
}

TEST(EndToEndReplayTest, AScriptedGameReplaysInAWindowAsItWasPlayed) {
    XServer x;
    ASSERT_TRUE(x.running());
    const fs::path dir = freshRunCopy("scripted-window-replay");
    const fs::path recording = dir / "game.replay";
    const Played recorded = playToEnd(headless(dir, {"--record", recording.string()}, script));
    ASSERT_EQ(recorded.status, 0) << recorded.standardError;
    expectSameGame(recorded, dir, recording, true);
}

TEST(EndToEndReplayTest, AGamePlayedInAWindowReplaysHeadlessToTheSameScoreLettersAndLog) {
    XServer x;
    ASSERT_TRUE(x.running());
    const fs::path dir = freshRunCopy("window-replay");
    const fs::path recording = dir / "window.replay";
    Played recorded;
    {
        GameOptions options;
        options.workDir = dir;
        options.arguments = {"--record", recording.string()};
        Game game(options);
        Window window;
        ASSERT_TRUE(openOnStartScreen(window, game));
        ASSERT_TRUE(keyPress("space"));
        ASSERT_TRUE(game.waitForLines(48, 30));
        ASSERT_TRUE(window.waitFor(showsCounters, 10));
        ASSERT_TRUE(keyDown("d"));
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        ASSERT_TRUE(keyUp("d"));
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(keyPress("Right"));
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
        }
        ASSERT_TRUE(keyDown("w"));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        ASSERT_TRUE(keyUp("w"));
        ASSERT_TRUE(keyPress("Left"));
        ASSERT_TRUE(keyPress("Escape"));
        ASSERT_TRUE(window.waitFor(showsStartScreen, 10));
        ASSERT_TRUE(keyPress("Escape"));
        const std::optional<int> status = game.waitForExit(20);
        ASSERT_TRUE(status.has_value() && WIFEXITED(*status));
        recorded.status = WEXITSTATUS(*status);
        for (const Line& line : game.lines())
            recorded.output.push_back(line.text);
        recorded.messages = logMessages(game.log());
    }
    ASSERT_EQ(recorded.status, 0);
    EXPECT_EQ(scoreLine(recorded.messages), "Game ended with 2 points\n");
    expectSameGame(recorded, dir, recording);
}

std::string recordScripted(const fs::path& dir) {
    const fs::path recording = dir / "good.replay";
    const Played recorded = playToEnd(headless(dir, {"--record", recording.string()}, script));
    EXPECT_EQ(recorded.status, 0) << recorded.standardError;
    return testsupport::readFile(recording);
}

TEST(EndToEndReplayTest, AReplayThatGoesAstraySaysAtWhichPassAndEndsWithStatusOne) {
    const fs::path dir = freshRunCopy("astray");
    const std::string good = recordScripted(dir);
    // D pressed becomes A pressed: the player steps left where it stepped right.
    const std::string pressD = "\nE 0 " + std::to_string(static_cast<int>(tb::Key::D)) + " ";
    const std::size_t at = good.find(pressD);
    ASSERT_NE(at, std::string::npos);
    std::string changed = good;
    changed.replace(at, pressD.size(),
                    "\nE 0 " + std::to_string(static_cast<int>(tb::Key::A)) + " ");
    const long pass = testsupport::countOccurrences(good.substr(0, at), "\nC ") + 1;
    const fs::path file = dir / "astray.replay";
    testsupport::writeFile(file.string(), testsupport::resignedRecording(changed));

    const Played replayed = playToEnd(headless(dir, {"--replay", file.string()}));
    EXPECT_EQ(replayed.status, 1);
    // 24 letters, three counters and the player, where the recording has them elsewhere.
    const std::regex said("thrimble: the replay went astray at pass " + std::to_string(pass) +
                          " of " + std::to_string(recordedPasses(good)) +
                          ": its world has 28 objects of checksum [0-9a-f]{16}, the recorded one "
                          "28 of checksum [0-9a-f]{16}\n");
    EXPECT_TRUE(std::regex_match(replayed.standardError, said)) << replayed.standardError;
    // The game stopped there: it never came back to the start screen that Escape brings.
    EXPECT_EQ(scoreLine(replayed.messages), "");
}

struct BadRecording {
    const char* name;
    std::function<std::string(const std::string&)> make; // from a good recording
    std::string said;                                    // after "is refused: "
};

TEST(EndToEndReplayTest, EveryKindOfBadRecordingIsRefusedAtOnceSayingWhatIsWrong) {
    const fs::path dir = freshRunCopy("bad-recordings");
    const std::string good = recordScripted(dir);
    const std::string body = good.substr(good.find("\n\n") + 2);
    const std::string bodySize = std::to_string(body.size());
    const std::size_t seedAt = good.find("\nR ") + 3;
    const std::vector<BadRecording> cases = {
        {"truncated in its records",
         [](const std::string& g) { return g.substr(0, g.size() - 40); },
         "it is truncated: its records should take " + bodySize + " bytes, " +
             std::to_string(body.size() - 40) + " are there"},
        {"truncated in its header", [](const std::string& g) { return g.substr(0, 40); },
         "it is truncated: it ends inside its header"},
        {"of another game",
         [](std::string g) { return g.replace(g.find("game thrimble"), 13, "game cellar"); },
         "it is a recording of the game \"cellar\", not of \"thrimble\""},
        {"of another engine version",
         [](std::string g) {
             return g.replace(g.find("engine " THRIMBLE_VERSION), 7 + sizeof THRIMBLE_VERSION - 1,
                              "engine 0.1.7");
         },
         "it was recorded with Thrimble 0.1.7, this is Thrimble " THRIMBLE_VERSION
         ", which may play the same input differently"},
        {"with an edited seed",
         [seedAt](std::string g) {
             g[seedAt] = g[seedAt] == '1' ? '2' : '1';
             return g;
         },
         "it has been changed since it was recorded: its records do not match the checksum in "
         "its header"},
        {"with a record added", [](const std::string& g) { return g + "E 0 2 0 -1 0 0\n"; },
         "it has been changed since it was recorded: 15 bytes follow its records"},
        {"never finished",
         [](std::string g) {
             const std::size_t at = g.find("passes ");
             return g.replace(at, g.find("\n\n") - at,
                              "passes ----------\nbody ------------ bytes, checksum "
                              "----------------");
         },
         "the recording was never finished: the game that made it stopped before shutting down"},
        {"of another format", [](std::string g) { return g.replace(0, 17, "Thrimble replay 2"); },
         "its format is 2; this engine reads format 1"},
        {"not a recording at all", [](const std::string&) { return "Space, then D.\n"; },
         "it is not a Thrimble recording"},
        {"empty", [](const std::string&) { return ""; }, "it is empty"},
    };
    for (const BadRecording& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir / "bad.replay";
        testsupport::writeFile(file.string(), c.make(good));
        fs::remove(dir / "Debugthrimble.log");
        const Played replayed = playToEnd(headless(dir, {"--replay", file.string()}));
        EXPECT_EQ(replayed.status, 1);
        EXPECT_EQ(replayed.standardError,
                  "thrimble: the recording " + file.string() + " is refused: " + c.said + "\n");
        // At once: no letter made, no log begun.
        EXPECT_TRUE(replayed.output.empty());
        EXPECT_FALSE(fs::exists(dir / "Debugthrimble.log"));
    }
    const fs::path missing = dir / "missing.replay";
    const Played replayed = playToEnd(headless(dir, {"--replay", missing.string()}));
    EXPECT_EQ(replayed.status, 1);
    EXPECT_EQ(replayed.standardError, "thrimble: the recording " + missing.string() +
                                          " is refused: it cannot be read: No such file or "
                                          "directory\n");
}

TEST(EndToEndReplayTest, ARecordingThatCannotBeWrittenIsSaidOnce) {
    const fs::path dir = freshRunCopy("unwritable");
    // A file that cannot be made: said before anything starts, with the start's status.
    const fs::path nowhere = dir / "no-such-folder" / "game.replay";
    const Played refused = playToEnd(headless(dir, {"--record", nowhere.string()}, script));
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.standardError, "thrimble: the recording " + nowhere.string() +
                                         " cannot be written: No such file or directory\n");
    EXPECT_TRUE(refused.output.empty());

    // A disk that fills: said once, and the game plays on to its end.
    const Played full = playToEnd(headless(dir, {"--record", "/dev/full"}, script));
    EXPECT_EQ(full.status, 0);
    EXPECT_EQ(full.standardError, "thrimble: the recording /dev/full cannot be written (No space "
                                  "left on device): it is left unfinished, and a replay refuses "
                                  "it\n");
    EXPECT_EQ(scoreLine(full.messages), "Game ended with 3 points\n");
}

} // namespace
