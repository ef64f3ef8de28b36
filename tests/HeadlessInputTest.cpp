// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// The input rules through real game-loop passes on the headless backend: typed text, modifiers,
// keys pressed in a pass, mouse buttons, the wheel and the pointer, from scripts and injected
// calls; screen text over a scrolling world; the window's title. The desktop's own events are
// InputManagerTest's.
#include <thrimble/Clock.h>
#include <thrimble/DisplayManager.h>
#include <thrimble/EventKeyboard.h>
#include <thrimble/EventMouse.h>
#include <thrimble/EventStep.h>
#include <thrimble/EventText.h>
#include <thrimble/GameManager.h>
#include <thrimble/Headless.h>
#include <thrimble/InputManager.h>
#include <thrimble/LogManager.h>
#include <thrimble/Object.h>
#include <thrimble/WorldManager.h>

#include "HeadlessBackend.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Writes down the input events it hears, one short line each, and what a step asks.
class Listener : public tb::Object {
public:
    Listener() { setSolidity(tb::Solidity::Untouchable); }
    int eventHandler(const tb::Event* event) override {
        if (const auto* key = dynamic_cast<const tb::EventKeyboard*>(event)) {
            heard.push_back(
                "key " + std::to_string(static_cast<int>(key->getKeyboardAction())) + " " +
                tb::keyName(key->getKey()) + (key->isShiftDown() ? " shift" : "") +
                (key->isControlDown() ? " control" : "") + (key->isAltDown() ? " alt" : ""));
        } else if (const auto* text = dynamic_cast<const tb::EventText*>(event)) {
            heard.push_back("text " + text->getText());
        } else if (const auto* mouse = dynamic_cast<const tb::EventMouse*>(event)) {
            const tb::Vector at = mouse->getMousePosition();
            heard.push_back("mouse " + std::to_string(static_cast<int>(mouse->getMouseAction())) +
                            " " + std::to_string(static_cast<int>(mouse->getMouseButton())) + " " +
                            std::to_string(static_cast<int>(at.x)) + "," +
                            std::to_string(static_cast<int>(at.y)) + " " +
                            std::to_string(mouse->getWheelDelta()).substr(0, 4));
        } else if (event->isType(tb::stepEventType) && onStep) {
            onStep();
        }
        return 0;
    }
    int draw() override {
        if (onDraw)
            onDraw();
        return 0;
    }

    std::vector<std::string> heard;
    std::function<void()> onStep;
    std::function<void()> onDraw;
};

} // namespace

class HeadlessInputTest : public ::testing::Test {
protected:
    // Opens the headless picture with the script, and a listener in the world.
    void start(const std::string& script) {
        tb::LogManager::getInstance().startUp();
        world.startUp();
        const tb::Box screen(tb::Vector(0, 0), 120, 36);
        world.setWorldBox(tb::Box(tb::Vector(0, 0), 400, 200));
        world.setViewBox(screen);
        display.setBackend("headless");
        tb::headless::setScript(script);
        ASSERT_EQ(display.startUp(), 0);
        ASSERT_EQ(input.startUp(), 0);
        listener = new Listener;
    }
    void TearDown() override {
        tb::headless::setScript("");
        tb::headless::holdModifiers(false, false, false);
        input.shutDown();
        display.shutDown();
        world.shutDown();
        tb::LogManager::getInstance().shutDown();
    }
    void passes(int count) {
        for (int i = 0; i < count; ++i)
            game.pass(clock);
    }

    tb::GameManager& game = tb::GameManager::getInstance();
    tb::WorldManager& world = tb::WorldManager::getInstance();
    tb::DisplayManager& display = tb::DisplayManager::getInstance();
    tb::InputManager& input = tb::InputManager::getInstance();
    tb::Clock clock;
    Listener* listener = nullptr;
};

TEST_F(HeadlessInputTest, ScriptVerbsGiveTheEventsADesktopWould) {
    struct Case {
        const char* script;
        std::vector<std::string> heard;
    };
    // Cell (10, 5)'s middle is pixel (126, 176).
    const std::vector<Case> cases = {
        {"1 type H\u00e9 llo!",
         {"text H", "text \u00e9", "text  ", "text l", "text l", "text o", "text !"}},
        {"1 type \u20ac\U0001F600", {"text \u20ac", "text \U0001F600"}},
        {"1 tap Shift+A", {"key 0 A shift", "key 1 A shift"}},
        {"1 tap control+alt+Delete", {"key 0 Delete control alt", "key 1 Delete control alt"}},
        {"1 press LeftShift; 1 tap b; 1 release LeftShift; 1 tap B",
         {"key 0 LeftShift", "key 0 B shift", "key 1 B shift", "key 1 LeftShift shift", "key 0 B",
          "key 1 B"}},
        {"1 press RightControl; 1 tap Home; 1 release RightControl",
         {"key 0 RightControl", "key 0 Home control", "key 1 Home control",
          "key 1 RightControl control"}},
        {"1 tap PageUp; 1 tap PageDown; 1 tap End; 1 tap Insert",
         {"key 0 PageUp", "key 1 PageUp", "key 0 PageDown", "key 1 PageDown", "key 0 End",
          "key 1 End", "key 0 Insert", "key 1 Insert"}},
        {"1 wheel 10 5 1; 1 wheel 10 5 -2.5",
         {"mouse 3 -1 126,176 1.00", "mouse 3 -1 126,176 -2.5"}},
        {"1 mousedown 10 5 Right; 1 mouseup 10 5 right",
         {"mouse 0 1 126,176 0.00", "mouse 2 1 126,176 0.00"}},
        {"1 click 0 0; 1 click 119 35 Middle",
         {"mouse 0 0 6,16 0.00", "mouse 2 0 6,16 0.00", "mouse 0 2 1434,1136 0.00",
          "mouse 2 2 1434,1136 0.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        start(c.script);
        passes(1);
        EXPECT_EQ(listener->heard, c.heard);
        TearDown();
    }
}

TEST_F(HeadlessInputTest, AScriptItemThatCannotBeReadRefusesTheStartSayingWhy) {
    struct Case {
        const char* script;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"1 type", "\"type\" needs the text typed (item 1 of the scripted input: \"1 type\")"},
        {"1 wheel 3 4", "\"wheel\" needs a column, a row and how far it turns (as 1 or -2)"},
        {"2 wheel 3 4 0", "\"wheel\" needs a column, a row and how far it turns"},
        {"1 click 3 4 Fourth", "\"Fourth\" is no mouse button: Left, Right or Middle"},
        {"1 mousedown 3", "\"mousedown\" needs a column and a row"},
        {"1 tap Hyper+A", "\"Hyper+A\" is not the name of a key"},
        {"1 tap Shift+", "\"Shift+\" is not the name of a key"},
        {"1 scroll 3 4 1", "\"scroll\" is none of press, release, tap, type, move, click, "
                           "mousedown, mouseup, wheel, focus, close"},
    };
    tb::LogManager::getInstance().startUp();
    display.setBackend("headless");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        tb::headless::setScript(c.script);
        EXPECT_EQ(display.startUp(), -1);
        EXPECT_NE(display.getFailureReason().find(c.reason), std::string::npos)
            << display.getFailureReason();
    }
    tb::headless::setScript("");
    tb::LogManager::getInstance().shutDown();
}

// A step handler hears of a press in the pass after its input (steps come first), a keyboard
// handler and drawing in the pass of it; each once.
TEST_F(HeadlessInputTest, AKeyIsPressedForOnePassOfEachPhaseAndHeldUntilItsRelease) {
    start("3 tap Space; 5 press Space; 8 release Space");
    std::string steps, draws;
    listener->onStep = [&] {
        steps += input.wasKeyPressed(tb::Key::Space) ? 'P' : '.';
        steps += input.isKeyDown(tb::Key::Space) ? 'H' : '.';
        steps += input.wasKeyReleased(tb::Key::Space) ? 'R' : '.';
        steps += ' ';
    };
    listener->onDraw = [&] {
        draws += input.wasKeyPressed(tb::Key::Space) ? 'P' : '.';
        draws += input.isKeyDown(tb::Key::Space) ? 'H' : '.';
        draws += input.wasKeyReleased(tb::Key::Space) ? 'R' : '.';
        draws += ' ';
    };
    passes(10);
    //            1   2   3   4   5   6   7   8   9   10
    EXPECT_EQ(steps, "... ... ... P.R ... PH. .H. .H. ..R ... ");
    EXPECT_EQ(draws, "... ... P.R ... PH. .H. .H. ..R ... ... ");
    EXPECT_FALSE(input.wasKeyPressed(tb::Key::Undefined));
    EXPECT_FALSE(input.wasKeyPressed(static_cast<tb::Key>(tb::keyCount)));
    EXPECT_FALSE(input.wasKeyPressed(static_cast<tb::Key>(-4)));
}

TEST_F(HeadlessInputTest, ButtonsAndThePointerFollowTheirEventsAndTheFocus) {
    start("2 move 50 10; 3 mousedown 20 7; 3 mousedown 21 7 Right; 5 mouseup 20 7; "
          "6 wheel 100 30 1; 8 focus lost; 9 focus gained");
    world.setViewBox(tb::Box(tb::Vector(40, 3), 120, 36));
    listener->setPosition(tb::Vector(60, 10)); // in the view, so that it draws
    std::vector<std::string> seen;
    listener->onDraw = [&] {
        const tb::Vector pixel = input.getMousePosition(), cell = input.getMouseCell();
        seen.push_back(std::to_string(static_cast<int>(pixel.x)) + "," +
                       std::to_string(static_cast<int>(pixel.y)) + " " +
                       std::to_string(static_cast<int>(cell.x)) + "," +
                       std::to_string(static_cast<int>(cell.y)) + " " +
                       (input.isButtonDown(tb::MouseButton::Left) ? "L" : "-") +
                       (input.isButtonDown(tb::MouseButton::Right) ? "R" : "-") +
                       (input.isButtonDown(tb::MouseButton::Middle) ? "M" : "-"));
    };
    passes(9);
    const std::vector<std::string> expected = {
        "-1,-1 -1,-1 ---",     "606,336 50,10 ---",   "258,240 21,7 LR-",
        "258,240 21,7 LR-",    "246,240 20,7 -R-",    "1206,976 100,30 -R-",
        "1206,976 100,30 -R-", "1206,976 100,30 ---", "1206,976 100,30 ---",
    };
    EXPECT_EQ(seen, expected);
    // The world position under the pointer is the view's business, the cell is not.
    EXPECT_EQ(display.pixelToCell(input.getMousePosition()).x, 140);
    EXPECT_FALSE(input.isButtonDown(tb::MouseButton::Undefined));
}

TEST_F(HeadlessInputTest, InjectedInputReachesTheNextPass) {
    start("");
    tb::headless::holdModifiers(true, false, true);
    tb::headless::tap(tb::Key::Tab);
    tb::headless::holdModifiers(false, false, false);
    tb::headless::type("ok");
    tb::headless::pressButton(1, 1, tb::MouseButton::Middle);
    tb::headless::releaseButton(1, 1, tb::MouseButton::Middle);
    tb::headless::turnWheel(2, 2, -1);
    EXPECT_TRUE(listener->heard.empty());
    passes(1);
    const std::vector<std::string> expected = {
        "key 0 Tab shift alt",  "key 1 Tab shift alt",   "text o", "text k", "mouse 0 2 18,48 0.00",
        "mouse 2 2 18,48 0.00", "mouse 3 -1 30,80 -1.0",
    };
    EXPECT_EQ(listener->heard, expected);
}

// A backend may hand over several characters at once (a paste, an input method): objects hear
// one character at a time.
TEST_F(HeadlessInputTest, TextTakenAtOnceIsHeardOneCharacterAtATime) {
    start("");
    auto* backend = dynamic_cast<tb::detail::HeadlessBackend*>(display.getBackend());
    ASSERT_NE(backend, nullptr);
    for (const std::string& text : {std::string("a\u00f1\u20ac\U0001F600!"), std::string()}) {
        tb::detail::InputEvent event;
        event.type = tb::detail::InputEvent::Type::TextEntered;
        event.text = text;
        backend->inject(event);
    }
    passes(1);
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"text a", "text \u00f1", "text \u20ac",
                                                         "text \U0001F600", "text !"}));
}

// A score drawn in screen cells stays in the top row while the view scrolls over the world,
// and stands over world marks drawn in the same cells later in the pass. It is drawn from a
// step handler: the object that draws it left the view long ago.
TEST_F(HeadlessInputTest, ScreenTextStaysWhileTheViewScrollsAndStandsOverTheWorld) {
    start("");
    int score = 0;
    listener->setPosition(tb::Vector(0, 0));
    listener->onStep = [&] {
        display.drawScreenString(0, 0, "Score " + std::to_string(score), tb::Color::Yellow);
        display.drawScreenString(119, 35, "v1", tb::Color::Cyan, tb::Alignment::Right);
    };
    listener->onDraw = [&] {
        // World marks under the score's first cell and beside it, wherever the view is.
        const tb::Vector corner = world.getViewBox().getCorner();
        display.drawCharacter(corner, '#', tb::Color::Red);
        display.drawCharacter(corner + tb::Vector(30, 1), '#', tb::Color::Red);
    };
    // A world object that draws is in the view; this one follows it.
    const auto follow = [&] { listener->setPosition(world.getViewBox().getCorner()); };
    for (int step = 0; step < 6; ++step) {
        SCOPED_TRACE(step);
        score = step * 7;
        world.setViewBox(tb::Box(tb::Vector(step * 25.0f, step * 9.0f), 120, 36));
        follow();
        passes(1);
        const std::string shown = "Score " + std::to_string(score);
        EXPECT_EQ(tb::headless::rowText(0).substr(0, shown.size() + 1), shown + " ");
        EXPECT_EQ(tb::headless::cell(0, 0).color, tb::Color::Yellow);
        EXPECT_EQ(tb::headless::rowText(35).substr(118), "v1");
        EXPECT_EQ(tb::headless::cell(30, 1).character, '#');
    }
}

TEST_F(HeadlessInputTest, TheTitleIsTheGamesBeforeAndAfterStartUp) {
    EXPECT_EQ(display.getTitle(), tb::defaultWindowTitle);
    game.setTitle("Brick Breaker");
    start("");
    EXPECT_EQ(tb::headless::title(), "Brick Breaker");
    game.setTitle("Brick Breaker: level 2");
    EXPECT_EQ(tb::headless::title(), "Brick Breaker: level 2");
    EXPECT_EQ(display.getTitle(), "Brick Breaker: level 2");
    game.setTitle(tb::defaultWindowTitle);
    EXPECT_EQ(tb::headless::title(), "Thrimble");
}

// The pause notice stands in the picture's fourth row over the screen text, wherever the view
// has gone.
TEST_F(HeadlessInputTest, ThePauseNoticeStandsOverScreenTextWhereverTheViewIs) {
    start("2 focus lost");
    game.pauseWhenUnfocused("Paused");
    // Drawn as the world draws, which a paused game still does.
    listener->onDraw = [&] {
        display.drawScreenString(0, 3, std::string(120, '='), tb::Color::Cyan);
    };
    for (const tb::Vector corner : {tb::Vector(0, 0), tb::Vector(150.5f, 80.7f)}) {
        SCOPED_TRACE(corner.x);
        world.setViewBox(tb::Box(corner, 120, 36));
        listener->setPosition(corner + tb::Vector(1, 1));
        passes(2);
        ASSERT_TRUE(game.isPausedForFocus());
        const std::string row = tb::headless::rowText(3);
        EXPECT_EQ(row.substr(55, 10), "= Paused =") << row;
        EXPECT_EQ(tb::headless::cell(57, 3).color, tb::Color::Yellow);
        EXPECT_EQ(tb::headless::cell(56, 3).background, tb::Color::Black);
    }
    game.neverPause();
}
