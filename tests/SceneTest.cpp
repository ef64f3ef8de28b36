// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// Scenes through the whole engine on the headless backend: what a scene change keeps and what
// goes, when it begins, what the new scene's objects hear, and which music plays, as the audio
// device reports it (the silent device checks the files and keeps each music's state).
#include "TestSupport.h"
#include "WorldFixture.h"
#include <thrimble/EventKeyboard.h>
#include <thrimble/EventStep.h>
#include <thrimble/GameManager.h>
#include <thrimble/Headless.h>
#include <thrimble/ResourceManager.h>
#include <thrimble/Scene.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>

namespace {

namespace fs = std::filesystem;

// SetUpTestSuite loads these labels, all from one file, and playing() asks about these alone.
// Music under a label missing here would look like silence to the tests.
const std::vector<std::string> musicLabels = {"title", "play", "end"};

// A scene that makes a probe of each of its types and keeps what it is told to keep.
class ProbeScene : public tb::Scene {
public:
    // Music and kept types are set while the scene is built, before the game receives it. The
    // journal is optional; where one is given, it is handed on to the probes too.
    ProbeScene(std::string name, std::string music, std::vector<std::string> makes,
               std::vector<std::string> keeps = {}, std::vector<std::string>* journal = nullptr)
        : Scene(name), makes(std::move(makes)), journal(journal) {
        setMusic(std::move(music));
        for (const std::string& type : keeps)
            keepType(type);
    }
    // The entry is written before the probes are made, so in the journal it stands ahead of
    // whatever they hear. The probes are not held by the scene: they appear in the world's list
    // and may outlive the scene if the next one keeps their type.
    void enter() override {
        if (journal)
            journal->push_back("enter " + getName());
        for (const std::string& type : makes) {
            auto* probe = new Probe(journal);
            probe->setType(type);
        }
    }
    // Marks in the journal when the game lets go of the scene. The base part still exists while
    // this body runs, so getName() works.
    ~ProbeScene() override {
        if (journal)
            journal->push_back("scene " + getName() + " deleted");
    }

private:
    std::vector<std::string> makes;
    // Not owned and may be null. It must outlive the scene, as the destructor still writes to it.
    std::vector<std::string>* journal;
};

// For tests that need no journal. The result is a unique_ptr to the base, as changeScene takes the
// scene over.
std::unique_ptr<tb::Scene> scene(std::string name, std::string music,
                                 std::vector<std::string> makes,
                                 std::vector<std::string> keeps = {}) {
    return std::make_unique<ProbeScene>(std::move(name), std::move(music), std::move(makes),
                                        std::move(keeps));
}

// The listed objects' types, in list order.
std::vector<std::string> listedTypes() {
    // The order is kept because the tests compare it: objects that stayed are expected ahead of
    // the new scene's.
    std::vector<std::string> types;
    const tb::ObjectList all = tb::WorldManager::getInstance().getAllObjects();
    for (int i = 0; i < all.getCount(); ++i)
        types.push_back(all[i]->getType());
    return types;
}

// The music labels playing now, as the device says.
std::set<std::string> playing() {
    // A set, since the order in which labels are asked about means nothing to the tests.
    std::set<std::string> labels;
    for (const std::string& label : musicLabels) {
        if (tb::ResourceManager::getInstance().isMusicPlaying(label))
            labels.insert(label);
    }
    return labels;
}

} // namespace

// The engine starts once for the whole suite and its log grows across the tests. SetUp clears the
// stage with an empty scene instead of a restart.
class SceneTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Remembered so that TearDownTestSuite can go back. The working directory is changed
        // before the engine starts, so files it opens by relative path land in the fresh
        // directory.
        home = fs::current_path();
        const fs::path dir = home / "scenes";
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::current_path(dir);
        // With no display named, the start below must manage without an X server. The backend has
        // to be chosen before startUp.
        unsetenv("DISPLAY");
        tb::GameManager& game = tb::GameManager::getInstance();
        game.setBackend("headless");
        ASSERT_EQ(game.startUp(), 0);
        // The tests read the log while the engine is still running, so lines must not wait in a
        // buffer.
        tb::LogManager::getInstance().setFlush(true);
        tb::ResourceManager& resources = tb::ResourceManager::getInstance();
        ASSERT_FALSE(resources.hasSoundDevice()) << "the headless backend plays through none";
        const fs::path music = fs::path(THRIMBLE_RUN_DIR) / "Audio/Music/brindlewick.mp3";
        for (const std::string& label : musicLabels)
            ASSERT_EQ(resources.loadMusic(music.string(), label), 0);
    }
    static void TearDownTestSuite() {
        tb::GameManager::getInstance().shutDown();
        fs::current_path(home);
    }
    void SetUp() override {
        ASSERT_TRUE(tb::headless::isActive());
        // A silent scene of nothing between tests: the last test's objects and music go.
        game.resumeGame();
        // The game is resumed first because a paused game does not begin a waiting scene. The
        // change takes effect in a pass, so one is run before checking that nothing is listed or
        // playing.
        ASSERT_EQ(game.changeScene(scene("blank", "", {})), 0);
        ASSERT_EQ(game.runPasses(1), 0);
        ASSERT_TRUE(listedTypes().empty());
        ASSERT_TRUE(playing().empty());
    }

    static inline fs::path home;
    tb::GameManager& game = tb::GameManager::getInstance();
    tb::WorldManager& world = tb::WorldManager::getInstance();
};

TEST_F(SceneTest, AChangeKeepsTheKeptTypesAndSwitchesTheMusicAsTheSceneSays) {
    struct Case {
        const char* what;
        std::string firstMusic;
        // These belong to the second scene: the arriving scene names what stays, not the one that
        // leaves.
        std::vector<std::string> keeps;
        std::string nextMusic;
        std::vector<std::string> listed; // after the change, in list order
        std::set<std::string> playing;
    };
    // The first scene makes Wall, Hero and Score in each case. With Score and Wall kept, Hero goes
    // and the list reads Wall, Score, Coin: the survivors hold their old order, not that of the
    // keeps list, and the new object comes last.
    const std::vector<Case> cases = {
        {"nothing kept, other music", "title", {}, "play", {"Coin"}, {"play"}},
        {"a type kept, the same music", "play", {"Score"}, "play", {"Score", "Coin"}, {"play"}},
        {"two types kept, to silence",
         "title",
         {"Score", "Wall"},
         "",
         {"Wall", "Score", "Coin"},
         {}},
        {"a type that nothing has", "", {"Ghost"}, "end", {"Coin"}, {"end"}},
        {"from silence to music", "", {}, "title", {"Coin"}, {"title"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // This scene keeps nothing, so what the case before left behind is gone and the list is
        // exactly its own three objects.
        ASSERT_EQ(game.changeScene(scene("first", c.firstMusic, {"Wall", "Hero", "Score"})), 0);
        ASSERT_EQ(game.runPasses(1), 0);
        ASSERT_EQ(listedTypes(), (std::vector<std::string>{"Wall", "Hero", "Score"}));
        // By id: a deleted object's memory may well hold a new object of the next scene.
        std::set<int> before;
        const tb::ObjectList first = world.getAllObjects();
        for (int i = 0; i < first.getCount(); ++i)
            before.insert(first[i]->getId());
        ASSERT_EQ(game.changeScene(scene("next", c.nextMusic, {"Coin"}, c.keeps)), 0);
        ASSERT_EQ(game.runPasses(1), 0);
        EXPECT_EQ(listedTypes(), c.listed);
        EXPECT_EQ(playing(), c.playing);
        // What stayed is the very object of the scene before, not a new one of its type.
        const tb::ObjectList after = world.getAllObjects();
        // One comparison covers both directions: a Coin must have an id not seen before the
        // change, and anything else must have one that was.
        for (int i = 0; i < after.getCount(); ++i)
            EXPECT_EQ(before.count(after[i]->getId()) == 1, after[i]->getType() != "Coin");
        ASSERT_NE(game.getScene(), nullptr);
        EXPECT_EQ(game.getScene()->getName(), "next");
    }
}

TEST_F(SceneTest, TheOldSceneGoesBeforeTheNewOneIsMadeAndTheNewOneHearsThatPass) {
    std::vector<std::string> journal;
    // Built directly, because the helper passes no journal.
    game.changeScene(std::make_unique<ProbeScene>("title", "", std::vector<std::string>{"Banner"},
                                                  std::vector<std::string>{}, &journal));
    game.runPasses(1);
    // The change is asked in the banner's own key handler, and takes effect between passes.
    auto* probe = dynamic_cast<Probe*>(world.getAllObjects()[0]);
    ASSERT_NE(probe, nullptr);
    // A tap brings two keyboard events, down and up; acting on the press alone asks for the scene
    // once. The cast gives null for step events, which are passed over.
    probe->onEvent = [&](Probe*, const tb::Event* event) {
        const auto* key = dynamic_cast<const tb::EventKeyboard*>(event);
        if (key && key->getKeyboardAction() == tb::KeyboardAction::Pressed)
            game.changeScene(std::make_unique<ProbeScene>("play", "",
                                                          std::vector<std::string>{"Ship"},
                                                          std::vector<std::string>{}, &journal));
    };
    tb::headless::tap(tb::Key::Space);
    game.runPasses(1);
    ASSERT_EQ(game.getScene()->getName(), "title") << "the change waits for the pass to end";
    ASSERT_EQ(listedTypes(), (std::vector<std::string>{"Banner"}));
    // Drops what was heard so far, so that the comparison below covers a single pass.
    journal.clear();
    // This key is meant for the new scene. Were the banner still there, its handler would ask for
    // another change.
    tb::headless::tap(tb::Key::Enter);
    game.runPasses(1);
    // Probes put their object's id in their journal entries, so the expected lines can be built
    // only once the ship exists.
    const int ship = world.getAllObjects()[0]->getId();
    const std::string s = std::to_string(ship) + ":";
    // The banner hears nothing more; the title scene is deleted before the play scene makes its
    // ship, which hears the whole pass: its step, then the key going down and up.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"scene title deleted", "enter play", s + tb::stepEventType,
                                        s + tb::keyboardEventType, s + tb::keyboardEventType,
                                        "draw " + std::to_string(ship)}));
    EXPECT_EQ(listedTypes(), (std::vector<std::string>{"Ship"}));
    // The play scene and its ship hold pointers to the local journal, so they are replaced before
    // it goes out of scope. The last entry shows that the ship wrote nothing after its scene was
    // deleted.
    game.changeScene(scene("blank", "", {}));
    game.runPasses(1);
    EXPECT_EQ(journal.back(), "scene play deleted");
}

TEST_F(SceneTest, ASceneAskedWhilePausedBeginsAtTheFirstPassAfterTheGameGoesOn) {
    game.changeScene(scene("level", "title", {"Hero"}));
    game.runPasses(1);
    game.pauseGame();
    EXPECT_TRUE(playing().empty()) << "music pauses with the game";
    game.changeScene(scene("over", "end", {"Banner"}));
    // Five passes while paused must not begin the waiting scene.
    game.runPasses(5);
    EXPECT_EQ(listedTypes(), (std::vector<std::string>{"Hero"}));
    EXPECT_EQ(game.getScene()->getName(), "level");
    game.resumeGame();
    // No pass has run since the resume, so the old scene is still on and its music is heard again;
    // the pass below switches to the new one.
    EXPECT_EQ(playing(), (std::set<std::string>{"title"}));
    game.runPasses(1);
    EXPECT_EQ(listedTypes(), (std::vector<std::string>{"Banner"}));
    EXPECT_EQ(playing(), (std::set<std::string>{"end"}));
    // Its music pauses with the game and plays on after.
    game.pauseGame();
    EXPECT_TRUE(playing().empty());
    game.resumeGame();
    EXPECT_EQ(playing(), (std::set<std::string>{"end"}));
}

// Each bad call is made twice and its line must stand in the log once.
TEST_F(SceneTest, BadCallsAreSaidOnceAndPlayGoesOn) {
    struct Case {
        const char* what;
        std::function<void()> call; // made twice
        std::string line;
    };
    const std::vector<Case> cases = {
        {"a null scene", [&] { EXPECT_EQ(game.changeScene(nullptr), -1); },
         "changeScene was given no scene; the scene on stays\n"},
        {"music never loaded",
         [&] {
             game.changeScene(scene("lost", "nosuch", {"Hero"}));
             game.runPasses(1);
             // The scene begins with its objects although its music is unknown; only the music is
             // left out.
             EXPECT_EQ(listedTypes(), (std::vector<std::string>{"Hero"}));
             EXPECT_TRUE(playing().empty());
         },
         "Scene lost names music nosuch, which was never loaded; it plays without music\n"},
        {"music whose file is missing, which the silent device too refuses",
         [&] {
             // The failed load leaves no music under the label, so the scene gets the same message
             // as for a label that was never loaded.
             EXPECT_EQ(tb::ResourceManager::getInstance().loadMusic("missing.mp3", "gone"), -1);
             game.changeScene(scene("cave", "gone", {"Bat"}));
             game.runPasses(1);
             EXPECT_EQ(listedTypes(), (std::vector<std::string>{"Bat"}));
             EXPECT_TRUE(playing().empty());
         },
         "Scene cave names music gone, which was never loaded; it plays without music\n"},
        {"a scene asked for in place of one that waits",
         [&] {
             // Three requests come before a pass, and the last one wins. The line counted is the
             // one for late replacing early.
             game.changeScene(scene("early", "", {"Early"}));
             game.changeScene(scene("late", "", {"Late"}));
             game.changeScene(scene("later", "", {"Later"}));
             game.runPasses(1);
             EXPECT_EQ(listedTypes(), (std::vector<std::string>{"Later"}));
         },
         "Scene late is asked for before early has begun, and takes its place\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.call();
        c.call();
        EXPECT_EQ(testsupport::countOccurrences(testsupport::readLog(), c.line), 1);
        // A bad call must not end the game with an error status.
        EXPECT_EQ(game.getExitStatus(), 0);
    }
}

TEST_F(SceneTest, TheLogSaysWhichSceneBeginsAndHowManyObjectsItKept) {
    // Two objects share the type Score, so the 2 expected for the hall counts objects, not types;
    // the Wall is not kept. The armoury reports 0 because it names no types to keep. Both scene
    // names are used in this test alone, which keeps the counts at one in the shared log.
    game.changeScene(scene("armoury", "", {"Score", "Score", "Wall"}));
    game.runPasses(1);
    game.changeScene(scene("hall", "", {}, {"Score"}));
    game.runPasses(1);
    const std::string log = testsupport::readLog();
    EXPECT_EQ(testsupport::countOccurrences(log, "Scene armoury begins, objects kept: 0\n"), 1);
    EXPECT_EQ(testsupport::countOccurrences(log, "Scene hall begins, objects kept: 2\n"), 1);
}
