// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// What every small game needs from the engine, through the game loop's real passes: the game's
// own pause (and the music with it), timers, the engine's random numbers, the log's threshold and
// a sound played by its label.
#include "TestSupport.h"
#include "WorldFixture.h"
#include <thrimble/Clock.h>
#include <thrimble/EventStep.h>
#include <thrimble/EventTimer.h>
#include <thrimble/GameManager.h>
#include <thrimble/Platform.h>
#include <thrimble/Random.h>
#include <thrimble/ResourceManager.h>
#include <thrimble/sfml/Sfml.h>

#include <SFML/System/Sleep.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Runs the real game loop one pass at a time and checks pausing, music, timers, animation, random
// numbers, logging and sounds by what can be seen afterwards. The fixture turns sleeping into a
// no-op, so its tests count passes rather than milliseconds, while the music tests built on it
// still wait in real time. Probe objects record the events that reach them, and timer events are
// stamped with the pass they came in. The game and resource managers are singletons shared by the
// tests, so a test has to leave the game unpaused and focused for the next one.
class EngineBasicsTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        // With a sleeper that returns at once, dozens of passes need no real waiting time.
        tb::Platform::setSleeper([](int) {});
    }
    void TearDown() override {
        // Runs even when an ASSERT ended the test half way. Without these three calls a pause or
        // lost focus would carry over to the next test, because the game manager outlives the
        // fixture.
        game.resumeGame();
        game.setWindowFocus(true);
        game.neverPause();
        tb::Platform::setSleeper({});
        WorldFixture::TearDown();
    }
    void passes(int count) {
        for (int i = 0; i < count; ++i)
            game.pass(clock);
    }

    tb::GameManager& game = tb::GameManager::getInstance();
    tb::Clock clock;
};

// --- The game's own pause --------------------------------------------------------------------

TEST_F(EngineBasicsTest, AGamePausedByItselfGetsNoStepAndMovesNothingButStillHearsEvents) {
    auto* mover = new Probe;
    mover->setPosition(tb::Vector(10, 10));
    mover->setVelocity(tb::Vector(0.5f, 0));
    passes(4);
    // Four passes at 0.5 a pass move it by 2, from 10 to 12.
    ASSERT_EQ(mover->getPosition().x, 12);
    const int steps = mover->count(tb::stepEventType);

    game.pauseGame();
    EXPECT_TRUE(game.isPaused());
    EXPECT_TRUE(game.isGamePaused());
    EXPECT_FALSE(game.isPausedForFocus());
    passes(30);
    EXPECT_EQ(mover->getPosition().x, 12) << "a velocity was applied while paused";
    EXPECT_EQ(mover->count(tb::stepEventType), steps);
    // Events the game sends itself still arrive, as the key that resumes it would.
    const tb::Event poke;
    // Sent straight to the world, not through a pass, so it shows that a pause holds back steps
    // but not the delivery of events.
    world.broadcastEvent(&poke);
    EXPECT_EQ(mover->count(tb::undefinedEventType), 1);

    game.resumeGame();
    EXPECT_FALSE(game.isPaused());
    passes(2);
    // Two passes add 1, from 12 to 13. The 30 paused passes are not caught up on; they would have
    // added another 15.
    EXPECT_EQ(mover->getPosition().x, 13);
    EXPECT_EQ(mover->count(tb::stepEventType), steps + 2);
    const std::string logText = testsupport::readLog();
    // Counted over 30 paused passes: the line belongs to the change of state and is not repeated
    // on each pass.
    EXPECT_EQ(testsupport::countOccurrences(logText, "Message: Game paused by the game\n"), 1);
    EXPECT_EQ(testsupport::countOccurrences(logText, "Message: Game goes on\n"), 1);
}

TEST_F(EngineBasicsTest, TheGamesPauseAndTheFocusPauseEndOnlyWhenBothHaveEnded) {
    // Losing the focus pauses the game only after this has been asked for; the fixture's teardown
    // switches it off again.
    game.pauseWhenUnfocused("paused");
    struct Case {
        const char* what;
        bool gamePause, focusLost, paused;
    };
    for (const Case& c : {Case{"neither", false, false, false}, Case{"the game", true, false, true},
                          Case{"the focus", false, true, true}, Case{"both", true, true, true}}) {
        SCOPED_TRACE(c.what);
        if (c.gamePause)
            game.pauseGame();
        // Also called with true in rows where the focus was never lost, which must change nothing.
        game.setWindowFocus(!c.focusLost);
        EXPECT_EQ(game.isPaused(), c.paused);
        EXPECT_EQ(game.isPausedForFocus(), c.focusLost);
        // Also called in rows where the game did not pause itself. From here the focus alone
        // decides: in the row "both" the game is still paused, in "the game" it runs.
        game.resumeGame();
        EXPECT_EQ(game.isPaused(), c.focusLost) << "resuming the game ended the focus pause";
        // Ends the second cause too, so that each row starts from a running game.
        game.setWindowFocus(true);
        EXPECT_FALSE(game.isPaused());
    }
}

// --- Music paused with the game ---------------------------------------------------------------

class MusicPauseTest : public EngineBasicsTest {
protected:
    void SetUp() override {
        EngineBasicsTest::SetUp();
        resources.startUp();
        ASSERT_TRUE(resources.hasSoundDevice()) << "OpenAL's null device did not open";
        // The resource manager keeps its music from one test to the next, so the file is loaded
        // only if the label is not there yet.
        if (!tb::sfml::getMusic("tune")) {
            ASSERT_EQ(
                resources.loadMusic(
                    (fs::path(THRIMBLE_RUN_DIR) / "Audio/Music/brindlewick.mp3").string(), "tune"),
                0);
        }
        music = tb::sfml::getMusic("tune");
        // The stream is shared as well and may stand where an earlier test left it.
        music->setPlayingOffset(sf::Time::Zero);
        music->play();
    }
    void TearDown() override {
        music->stop();
        EngineBasicsTest::TearDown();
    }
    // Waits until the stream has played past `offset`.
    bool playsBeyond(sf::Time offset) {
        // At most 300 naps of 10 ms, so about three seconds before it gives up. These are real
        // waits: the fixture's no-op sleeper does not touch sf::sleep, and the stream plays in
        // real time.
        for (int attempt = 0; attempt < 300; ++attempt) {
            if (music->getPlayingOffset() > offset)
                return true;
            sf::sleep(sf::milliseconds(10));
        }
        return false;
    }

    tb::ResourceManager& resources = tb::ResourceManager::getInstance();
    sf::Music* music = nullptr;
};

TEST_F(MusicPauseTest, MusicStopsWithEitherPauseAndPlaysOnFromWhereItStood) {
    game.pauseWhenUnfocused("paused");
    struct Case {
        const char* what;
        std::function<void()> pause, resume;
    };
    const std::vector<Case> cases = {
        {"the game's pause", [&] { game.pauseGame(); }, [&] { game.resumeGame(); }},
        {"a lost focus", [&] { game.setWindowFocus(false); }, [&] { game.setWindowFocus(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The music must be more than 100 ms in before the pause, or starting over from zero could
        // not be told from playing on.
        ASSERT_TRUE(playsBeyond(music->getPlayingOffset() + sf::milliseconds(100)));
        c.pause();
        // No pass runs in between, so the call that pauses must itself have stopped the music.
        EXPECT_EQ(music->getStatus(), sf::SoundSource::Paused);
        const sf::Time stood = music->getPlayingOffset();
        // Longer than the 300 ms allowed after resuming, so music that had silently run on would
        // be caught.
        sf::sleep(sf::milliseconds(400));
        EXPECT_EQ(music->getPlayingOffset(), stood) << "the paused music went on";
        c.resume();
        EXPECT_EQ(music->getStatus(), sf::SoundSource::Playing);
        // From where it stood, not from the start and not 400 ms on.
        const sf::Time resumed = music->getPlayingOffset();
        EXPECT_GE(resumed, stood);
        // If it stood at 120 ms, anything from 120 to just under 420 passes; music that had run on
        // through the pause would be at about 520.
        EXPECT_LT(resumed, stood + sf::milliseconds(300));
        // The status alone could say Playing while nothing moves, so the offset has to advance
        // too.
        EXPECT_TRUE(playsBeyond(stood));
    }
}

TEST_F(MusicPauseTest, MusicThatTheGameHadStoppedStaysStoppedAfterThePause) {
    // Paused directly, before the game's own pause. Resuming may restart only what that pause had
    // stopped, not everything found paused.
    music->pause();
    game.pauseGame();
    game.resumeGame();
    EXPECT_EQ(music->getStatus(), sf::SoundSource::Paused);
}

// --- Timers -----------------------------------------------------------------------------------

// The passes at which each timer event arrived, as "name@pass".
class TimerProbe : public Probe {
public:
    // Notes timer events and then hands every event to Probe, so the order among all events can
    // still be read from its list.
    int eventHandler(const tb::Event* event) override {
        if (const auto* timer = dynamic_cast<const tb::EventTimer*>(event))
            fired.push_back(timer->getName() + "@" +
                            std::to_string(tb::GameManager::getInstance().getStepCount() - start));
        return Probe::eventHandler(event);
    }
    // Taken when the probe is made, so stamps do not depend on earlier tests: made at step count
    // 57, an event at 60 is noted as "@3".
    int start = tb::GameManager::getInstance().getStepCount();
    std::vector<std::string> fired;
};

TEST_F(EngineBasicsTest, ATimerFiresAfterItsStepsOnceOrEveryTimeAndStopsWhenAsked) {
    auto* probe = new TimerProbe;
    ASSERT_EQ(game.startTimer(probe, 3, "once"), 0);
    ASSERT_EQ(game.startTimer(probe, 4, "every", true), 0);
    ASSERT_EQ(game.startTimer(probe, 1, "each"), 0);
    passes(9);
    // In nine passes the repeating timer comes due at 4 and 8, with 12 still ahead; the other two
    // fire once and are gone.
    EXPECT_EQ(probe->fired, (std::vector<std::string>{"each@1", "once@3", "every@4", "every@8"}));
    // After the step event of the same pass.
    EXPECT_EQ(probe->events[0], tb::stepEventType);
    EXPECT_EQ(probe->events[1], tb::timerEventType);
    EXPECT_EQ(game.stopTimer(probe, "every"), 0);
    // The first stop removed it, so there is nothing of that name left to stop.
    EXPECT_EQ(game.stopTimer(probe, "every"), -1);
    probe->fired.clear();
    // Brings the total to 17 passes, past 12 and 16 where the stopped timer would have fired.
    passes(8);
    EXPECT_TRUE(probe->fired.empty());
    EXPECT_EQ(game.getTimerCount(), 0);
}

TEST_F(EngineBasicsTest, TimersAreRefusedWithoutStepsOrObjectAndCountNoPausedPass) {
    auto* probe = new TimerProbe;
    EXPECT_EQ(game.startTimer(probe, 0, "never"), -1);
    EXPECT_EQ(game.startTimer(nullptr, 5, "nobody"), -1);
    ASSERT_EQ(game.startTimer(probe, 2, "late"), 0);
    game.pass(clock);
    game.pauseGame();
    passes(10);
    EXPECT_TRUE(probe->fired.empty()) << "a paused pass counted";
    game.resumeGame();
    game.pass(clock);
    // One pass, ten paused ones and one more make 12. The step count goes on during the pause, but
    // the timer saw only two passes.
    EXPECT_EQ(probe->fired, std::vector<std::string>{"late@12"});
}

TEST_F(EngineBasicsTest, ATimerOfAnObjectThatLeftTheWorldIsDroppedAndOthersStillFire) {
    auto* leaving = new TimerProbe;
    auto* staying = new TimerProbe;
    ASSERT_EQ(game.startTimer(leaving, 2, "gone", true), 0);
    ASSERT_EQ(game.startTimer(staying, 2, "here", true), 0);
    // A timer's handler may delete another timer's object: its own event never comes.
    bool marked = false;
    // The timer "first" triggers this at pass 1, one pass before both repeating timers are due.
    // Once marking succeeds, the flag keeps later events from using the pointer to the deleted
    // object.
    staying->onEvent = [&](Probe*, const tb::Event* event) {
        if (event->isType(tb::timerEventType) && !marked)
            marked = world.markForDelete(leaving) == 0;
    };
    ASSERT_EQ(game.startTimer(staying, 1, "first"), 0);
    passes(5);
    EXPECT_EQ(staying->fired, (std::vector<std::string>{"first@1", "here@2", "here@4"}));
    // Only "here" is left: "first" has fired and "gone" went with its object.
    EXPECT_EQ(game.getTimerCount(), 1);
    EXPECT_EQ(game.stopTimer(staying, "here"), 0);
}

TEST_F(EngineBasicsTest, TheTimersOfADeletedObjectAreNotCountedBeforeTheyComeDue) {
    auto* leaving = new TimerProbe;
    auto* staying = new TimerProbe;
    ASSERT_EQ(game.startTimer(leaving, 10, "later", true), 0);
    ASSERT_EQ(game.startTimer(leaving, 20, "much later"), 0);
    // Same name and same delay as a timer of the other object, yet it must survive: timers belong
    // to their object, not just to a name.
    ASSERT_EQ(game.startTimer(staying, 10, "later"), 0);
    EXPECT_EQ(game.getTimerCount(), 3);
    ASSERT_EQ(world.markForDelete(leaving), 0);
    passes(1);
    // One pass is enough to drop both timers, though they were due only at 10 and 20.
    EXPECT_EQ(game.getTimerCount(), 1);
    passes(10);
    EXPECT_EQ(staying->fired, std::vector<std::string>{"later@10"});
    EXPECT_EQ(game.getTimerCount(), 0);
}

TEST_F(EngineBasicsTest, AnAnimationStandsStillWhileTheGameIsPausedAndGoesOnAfter) {
    std::ofstream("two-frames.txt") << "<HEADER>\nframes 2\nwidth 1\nheight 1\nslowdown 1\n"
                                       "</HEADER>\n<BODY>\na\nend\nb\nend\n</BODY>\n";
    ASSERT_EQ(tb::ResourceManager::getInstance().loadSprite("two-frames.txt", "two frames"), 0);
    // Drawn as any object with a sprite is, by the object's own draw.
    struct Blinker : tb::Object {};
    auto* blinker = new Blinker;
    blinker->setPosition(tb::Vector(10, 10));
    ASSERT_EQ(blinker->setSprite("two frames"), 0);
    const auto frame = [&] { return blinker->getAnimation().getIndex(); };
    passes(1);
    const int before = frame();
    passes(1);
    ASSERT_NE(frame(), before) << "it does not animate at all";
    using Step = std::function<void()>;
    const std::vector<std::pair<Step, Step>> pauses = {
        {[&] { game.pauseGame(); }, [&] { game.resumeGame(); }},
        {[&] {
             game.pauseWhenUnfocused("paused");
             game.setWindowFocus(false);
         },
         [&] { game.setWindowFocus(true); }},
    };
    for (const auto& [pause, resume] : pauses) {
        pause();
        const int held = frame();
        // An odd number on purpose of the check: with two frames changing on each pass, an even
        // number would end on the same frame and hide an animation that ran on.
        passes(5);
        EXPECT_EQ(frame(), held);
        resume();
        passes(1);
        EXPECT_NE(frame(), held);
    }
}

// --- Random numbers ---------------------------------------------------------------------------

TEST(RandomTest, TheSameSeedGivesTheSameNumbersAndEveryValueOfARangeComes) {
    const auto draw = [](std::uint32_t seed) {
        tb::Random::seed(seed);
        std::vector<int> numbers;
        for (int i = 0; i < 200; ++i)
            numbers.push_back(tb::Random::below(1000));
        return numbers;
    };
    const std::vector<int> first = draw(42);
    EXPECT_EQ(draw(42), first);
    EXPECT_NE(draw(43), first);
    // The last seed given, from the draw with 43 just above.
    EXPECT_EQ(tb::Random::getSeed(), 43u);
    // Fixed by the generator alone, not by the standard library's distributions.
    tb::Random::seed(5489);
    // The remainder is 211612. It is taken unsigned, before the cast, because 3499211612 does not
    // fit in an int.
    EXPECT_EQ(tb::Random::below(1000000), static_cast<int>(3499211612u % 1000000));

    std::map<int, int> seen;
    for (int i = 0; i < 7000; ++i) {
        // Both ends belong to the range, so -3 to 3 holds seven values and 7000 draws give about
        // 1000 of each. The seed set above makes the counts the same on every run.
        const int value = tb::Random::between(-3, 3);
        ASSERT_GE(value, -3);
        ASSERT_LE(value, 3);
        ++seen[value];
    }
    ASSERT_EQ(seen.size(), 7u);
    for (const auto& [value, count] : seen)
        EXPECT_NEAR(count, 1000, 150) << value;
    for (int i = 0; i < 1000; ++i) {
        const float f = tb::Random::fraction();
        ASSERT_GE(f, 0.0f);
        // One itself is excluded. A large 32-bit number scaled down can round up to 1.0f, which
        // would break this.
        ASSERT_LT(f, 1.0f);
    }
}

TEST(RandomTest, EmptyAndWholeRangesGiveWhatTheyCan) {
    EXPECT_EQ(tb::Random::below(0), 0);
    // An empty range gives 0 instead of a remainder by zero or a negative number.
    EXPECT_EQ(tb::Random::below(-5), 0);
    EXPECT_EQ(tb::Random::below(1), 0);
    EXPECT_EQ(tb::Random::between(4, 4), 4);
    // With the bounds reversed, the first one is returned.
    EXPECT_EQ(tb::Random::between(9, 2), 9);
    bool negative = false, positive = false;
    for (int i = 0; i < 100; ++i) {
        // This range holds 2^32 values, a count that overflows an int and wraps to 0 in 32
        // unsigned bits.
        const int value = tb::Random::between(INT32_MIN, INT32_MAX);
        negative |= value < 0;
        positive |= value > 0;
    }
    EXPECT_TRUE(negative && positive);
}

// --- The log's threshold, a sound by its label --------------------------------------------------

TEST_F(EngineBasicsTest, LoweringTheLogLevelLetsTheTraceLinesIn) {
    struct Case {
        int level;
        bool traced;
    };
    // A line is written when its level is at least the threshold: 1 lets in only "level one", 0
    // adds "level zero", -5 adds the step event's line, and 2 keeps all three out.
    for (const Case& c : {Case{1, false}, Case{0, true}, Case{-5, true}, Case{2, false}}) {
        SCOPED_TRACE(c.level);
        log.setLogLevel(c.level);
        log.setFlush(true);
        // Everything up to here is cut off below, so each row looks only at its own lines.
        const std::size_t before = testsupport::readLog().size();
        const tb::EventStep step; // writes "Created Step Event" at level -2
        log.writeLog(0, "level zero\n");
        log.writeLog(1, "level one\n");
        const std::string added = testsupport::readLog().substr(before);
        EXPECT_EQ(added.find("Created Step Event") != std::string::npos, c.level <= -2);
        EXPECT_EQ(added.find("level zero") != std::string::npos, c.traced);
        EXPECT_EQ(added.find("level one") != std::string::npos, c.level <= 1);
    }
    // The last row left the threshold at 2, which would keep out level 1 lines.
    log.setLogLevel(1);
    EXPECT_EQ(log.getLogLevel(), 1);
}

TEST_F(EngineBasicsTest, ASoundPlaysByItsLabelAndAnUnknownLabelIsSaidOnce) {
    tb::ResourceManager& resources = tb::ResourceManager::getInstance();
    resources.startUp();
    if (!tb::sfml::getSound("chime")) {
        ASSERT_EQ(
            resources.loadSound(
                (fs::path(THRIMBLE_RUN_DIR) / "Audio/Sounds/collectLetter.mp3").string(), "chime"),
            0);
    }
    // Flushing puts each line in the file at once, where readLog can find it.
    log.setFlush(true);
    EXPECT_EQ(resources.playSound("chime"), 0);
    EXPECT_EQ(tb::sfml::getSound("chime")->getStatus(), sf::SoundSource::Playing);
    EXPECT_FALSE(tb::sfml::getSound("chime")->getLoop());
    tb::sfml::getSound("chime")->stop();
    // Each call fails with -1, but only the first may write the message, so a sound asked for
    // again and again does not fill the log.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(resources.playSound("chmie"), -1);
    EXPECT_EQ(testsupport::countOccurrences(testsupport::readLog(),
                                            "Message: No sound has the label chmie\n"),
              1);
}

} // namespace
