// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// The input manager's key table, and real key and mouse input sent to a window under Xvfb.
#include "TestSupport.h"
#include "WindowCapture.h"
#include "WorldFixture.h"
#include <thrimble/DisplayManager.h>
#include <thrimble/EventKeyboard.h>
#include <thrimble/EventMouse.h>
#include <thrimble/EventText.h>
#include <thrimble/InputManager.h>
#include <thrimble/LogManager.h>
#include <thrimble/Object.h>
#include <thrimble/WorldManager.h>
#include <thrimble/sfml/Sfml.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using windowcapture::runCommand;

TEST(TranslateKey, MapsEverySfmlKeyCodeAsTheKeyTableSays) {
    std::map<int, int> expected;
    for (int code = 0; code <= 25; ++code) // A to Z
        expected[code] = 33 + code;
    expected[26] = 68;                      // Num0 comes after Num9
    for (int code = 27; code <= 35; ++code) // Num1 to Num9
        expected[code] = 59 + (code - 27);
    for (int code = 85; code <= 96; ++code) // F1 to F12
        expected[code] = 21 + (code - 85);
    const std::map<int, int> single = {
        {36, 4},
        {37, 17},
        {38, 19},
        {41, 18},
        {42, 20},
        {49, 15},
        {50, 14},
        {52, 16},
        {54, 13},
        {55, 12},
        {56, 11},
        {57, 2},
        {58, 3},
        {60, 5},
        {71, 6},
        {72, 7},
        {73, 8},
        {74, 9},
        {100, 10},
        // The keys a name entry needs, after the table's own: Backspace, Delete, the keypad's
        // operators (+, -, *, /) and its digits.
        {59, 69},
        {66, 70},
        {67, 81},
        {68, 82},
        {69, 83},
        {70, 84},
        // Added after those: PageUp, PageDown, End, Home and Insert.
        {61, 87},
        {62, 88},
        {63, 86},
        {64, 85},
        {65, 89},
    };
    for (int code = 75; code <= 84; ++code) // Numpad0 to Numpad9
        expected[code] = 71 + (code - 75);
    expected.insert(single.begin(), single.end());
    for (int code = -1; code <= 100; ++code) {
        const auto found = expected.find(code);
        const int want = found == expected.end() ? 1 : found->second;
        EXPECT_EQ(static_cast<int>(tb::sfml::toKey(static_cast<sf::Keyboard::Key>(code))), want)
            << "SFML key code " << code;
    }
    // The named keys the engine leaves undefined, spot-checked by name.
    for (const sf::Keyboard::Key key :
         {sf::Keyboard::Unknown, sf::Keyboard::LAlt, sf::Keyboard::RSystem, sf::Keyboard::Menu,
          sf::Keyboard::F13, sf::Keyboard::F15})
        EXPECT_EQ(tb::sfml::toKey(key), tb::Key::Undefined) << key;
    EXPECT_EQ(tb::sfml::toKey(sf::Keyboard::Space), tb::Key::Space);
    EXPECT_EQ(tb::sfml::toKey(sf::Keyboard::Escape), tb::Key::Escape);
    EXPECT_EQ(tb::sfml::toKey(sf::Keyboard::Backspace), tb::Key::Backspace);
    EXPECT_EQ(tb::sfml::toKey(sf::Keyboard::Numpad7), tb::Key::Numpad7);
    EXPECT_EQ(tb::sfml::toKey(sf::Keyboard::PageDown), tb::Key::PageDown);
    EXPECT_EQ(tb::sfml::toKey(sf::Keyboard::Home), tb::Key::Home);
}

TEST(InputWithoutDisplay, RefusesToStartAndSaysWhy) {
    tb::LogManager& log = tb::LogManager::getInstance();
    log.startUp();
    tb::InputManager& input = tb::InputManager::getInstance();
    EXPECT_EQ(input.getType(), "InputManager");
    EXPECT_EQ(input.startUp(), -1);
    EXPECT_FALSE(input.isStarted());
    input.getInput(); // no window: polls nothing
    log.shutDown();
    EXPECT_EQ(testsupport::countOccurrences(
                  testsupport::readLog(),
                  "Message: UNABLE TO START INPUT MANAGER AS DISPLAY MANAGER IS OFF\n"),
              1);
}

namespace {

// Writes down every keyboard and mouse event it is sent, as one short line each.
class Recorder : public tb::Object {
public:
    int eventHandler(const tb::Event* event) override {
        if (const auto* key = dynamic_cast<const tb::EventKeyboard*>(event))
            seen.push_back("key " + std::to_string(static_cast<int>(key->getKeyboardAction())) +
                           " " + std::to_string(static_cast<int>(key->getKey())) +
                           (key->isShiftDown() ? " shift" : "") +
                           (key->isControlDown() ? " control" : "") +
                           (key->isAltDown() ? " alt" : ""));
        else if (const auto* text = dynamic_cast<const tb::EventText*>(event))
            seen.push_back("text " + text->getText());
        else if (const auto* mouse = dynamic_cast<const tb::EventMouse*>(event))
            record(*mouse);
        else
            seen.push_back(event->getType());
        return 0;
    }
    int draw() override { return 0; }

    std::vector<std::string> seen;
    std::vector<tb::EventMouse> mice;

private:
    void record(const tb::EventMouse& mouse) {
        mice.push_back(mouse);
        if (mouse.getMouseAction() == tb::MouseAction::Moved)
            return; // how many moves the pointer makes is the server's business
        seen.push_back("mouse " + std::to_string(static_cast<int>(mouse.getMouseAction())) + " " +
                       std::to_string(static_cast<int>(mouse.getMouseButton())) + " " +
                       std::to_string(static_cast<int>(mouse.getMousePosition().x)) + "," +
                       std::to_string(static_cast<int>(mouse.getMousePosition().y)) +
                       (mouse.getMouseAction() == tb::MouseAction::Wheel
                            ? " " + std::to_string(static_cast<int>(mouse.getWheelDelta()))
                            : ""));
    }
};

} // namespace

class InputTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        ASSERT_EQ(input.startUp(), 0);
        windowId = std::to_string(tb::sfml::getWindow()->getSystemHandle());
        // Xvfb has no window manager: the window may start partly off the screen, and focus
        // is given to it directly.
        xdotool("windowmove " + windowId + " 0 0");
        xdotool("windowfocus --sync " + windowId);
        recorder = new Recorder;
        settle();
    }
    void TearDown() override {
        input.shutDown();
        WindowFixture::TearDown();
    }

    static void xdotool(const std::string& arguments) {
        runCommand("xdotool " + arguments + " 2>&1");
    }

    // Polls until the recorder has seen at least `count` entries, or a few seconds pass.
    void pollFor(std::size_t count) {
        for (int attempt = 0; attempt < 300 && recorder->seen.size() < count; ++attempt) {
            input.getInput();
            if (recorder->seen.size() < count)
                sf::sleep(sf::milliseconds(10));
        }
    }

    // The same for key events alone: keys that type text add text events between them.
    void pollForKeys(std::size_t count) {
        for (int attempt = 0; attempt < 300 && keysSeen().size() < count; ++attempt) {
            input.getInput();
            if (keysSeen().size() < count)
                sf::sleep(sf::milliseconds(10));
        }
    }

    // Lets the events of mapping, moving and focusing arrive, then forgets them.
    void settle() {
        for (int i = 0; i < 10; ++i) {
            input.getInput();
            sf::sleep(sf::milliseconds(10));
        }
        recorder->seen.clear();
        recorder->mice.clear();
    }

    // The recorder's key events alone, for keys whose typed text is not the point.
    std::vector<std::string> keysSeen() const {
        std::vector<std::string> keys;
        for (const std::string& entry : recorder->seen) {
            if (entry.rfind("key ", 0) == 0)
                keys.push_back(entry);
        }
        return keys;
    }

    tb::InputManager& input = tb::InputManager::getInstance();
    std::string windowId;
    Recorder* recorder = nullptr;
};

TEST_F(InputTest, PressAndReleaseWithinOneFrameGiveTwoEventsPressedFirst) {
    xdotool("key space");
    // Both events were already queued when this one poll ran.
    sf::sleep(sf::milliseconds(200));
    input.getInput();
    pollFor(3);
    // The space typed comes between the two, as the window reports it.
    EXPECT_EQ(recorder->seen, (std::vector<std::string>{"key 0 2", "text  ", "key 1 2"}));
}

TEST_F(InputTest, HeldKeyGivesOnePressAndOneReleaseWithoutRepeats) {
    xdotool("keydown a");
    pollFor(1);
    // Long enough for the server's auto-repeat to start if it were let through.
    const sf::Clock held;
    while (held.getElapsedTime() < sf::milliseconds(1200)) {
        input.getInput();
        sf::sleep(sf::milliseconds(33));
    }
    xdotool("keyup a");
    pollFor(3);
    EXPECT_EQ(recorder->seen, (std::vector<std::string>{"key 0 33", "text a", "key 1 33"}));
}

TEST_F(InputTest, KeysOfTheWindowBecomeEngineKeys) {
    struct Case {
        const char* keysym;
        int key;
    };
    const std::vector<Case> cases = {
        {"BackSpace", 69}, {"KP_End", 72}, {"KP_Insert", 71}, {"0", 68},    {"1", 59},
        {"9", 67},         {"Escape", 4},  {"Return", 3},     {"Left", 6},  {"Right", 7},
        {"w", 55},         {"z", 58},      {"F1", 21},        {"F12", 32},  {"minus", 11},
        {"grave", 13},     {"Delete", 70}, {"F13", 1},        {"Home", 85}, {"End", 86},
        {"Prior", 87},     {"Next", 88},   {"Insert", 89},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keysym);
        recorder->seen.clear();
        xdotool(std::string("key ") + c.keysym);
        pollFor(2);
        const std::string key = std::to_string(c.key);
        EXPECT_EQ(keysSeen(), (std::vector<std::string>{"key 0 " + key, "key 1 " + key}));
    }
    // A modifier's own press is not modified; its release is, as the window reports it.
    const std::vector<Case> modifiers = {{"Shift_L", 19}, {"Control_L", 17}};
    for (const Case& c : modifiers) {
        SCOPED_TRACE(c.keysym);
        recorder->seen.clear();
        xdotool(std::string("key ") + c.keysym);
        pollFor(2);
        const std::string key = std::to_string(c.key);
        const std::string held = c.key == 19 ? " shift" : " control";
        EXPECT_EQ(keysSeen(), (std::vector<std::string>{"key 0 " + key, "key 1 " + key + held}));
    }
}

TEST_F(InputTest, ClickGivesItsPixelPositionAndButtonThenItsRelease) {
    xdotool("mousemove --window " + windowId + " 600 320 click 1");
    pollFor(2);
    ASSERT_EQ(recorder->seen, (std::vector<std::string>{"mouse 0 0 600,320", "mouse 2 0 600,320"}));
    ASSERT_FALSE(recorder->mice.empty());
    // The move to the click's place came first, in pixels too, with no button.
    const tb::EventMouse& moved = recorder->mice.front();
    EXPECT_EQ(moved.getMouseAction(), tb::MouseAction::Moved);
    EXPECT_EQ(moved.getMouseButton(), tb::MouseButton::Undefined);
    EXPECT_EQ(recorder->mice[recorder->mice.size() - 3].getMousePosition().x, 600);

    struct Case {
        const char* button;
        std::vector<std::string> seen;
    };
    const std::vector<Case> cases = {
        {"3", {"mouse 0 1 600,320", "mouse 2 1 600,320"}},
        {"2", {"mouse 0 2 600,320", "mouse 2 2 600,320"}},
        // The wheel, one notch a click: away from the player, then toward.
        {"4", {"mouse 3 -1 600,320 1"}},
        {"5", {"mouse 3 -1 600,320 -1"}},
        {"8", {"mouse 0 -1 600,320", "mouse 2 -1 600,320"}},
        {"9", {"mouse 0 -1 600,320", "mouse 2 -1 600,320"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        recorder->seen.clear();
        xdotool(std::string("click ") + c.button);
        pollFor(c.seen.size());
        // A little longer, for anything that would wrongly follow.
        const sf::Clock extra;
        while (extra.getElapsedTime() < sf::milliseconds(150))
            input.getInput();
        EXPECT_EQ(recorder->seen, c.seen);
    }
    // The sideways wheel (buttons 6 and 7) has no action of its own.
    recorder->seen.clear();
    xdotool("click 6 click 7");
    const sf::Clock sideways;
    while (sideways.getElapsedTime() < sf::milliseconds(300))
        input.getInput();
    EXPECT_EQ(recorder->seen, std::vector<std::string>{});
}

// What the keyboard's layout and Shift make of keys, and what the events say was held as each
// key went down. (A release's modifiers are what the window system says; xdotool lets the
// modifiers go first.)
TEST_F(InputTest, TypedTextFollowsShiftAndTheLayoutAndKeysSayTheirModifiers) {
    struct Case {
        const char* layout;
        const char* keys; // as xdotool key takes them
        std::vector<std::string> seen;
    };
    // On a German layout Shift with 3 types a section sign, and the layout has an o umlaut key
    // that the engine has no key for.
    const std::vector<Case> cases = {
        {"us", "a", {"key 0 33", "text a", "key 1 33"}},
        {"us", "shift+a", {"key 0 33 shift", "text A", "key 1 33"}},
        {"us", "shift+1", {"key 0 59 shift", "text !", "key 1 59"}},
        {"us", "shift+3", {"key 0 61 shift", "text #", "key 1 61"}},
        {"us", "ctrl+a", {"key 0 33 control", "key 1 33"}},
        {"us", "alt+x", {"key 0 56 alt", "text x", "key 1 56"}},
        {"us", "ctrl+shift+Home", {"key 0 85 shift control", "key 1 85"}},
        {"us", "BackSpace", {"key 0 69", "key 1 69"}},
        {"us", "Return", {"key 0 3", "key 1 3"}},
        {"us", "Tab", {"key 0 5", "key 1 5"}},
        {"us", "Escape", {"key 0 4", "key 1 4"}},
        {"us", "KP_Add", {"key 0 81", "text +", "key 1 81"}},
        {"de", "shift+3", {"key 0 61 shift", "text \u00a7", "key 1 61"}},
        {"de", "odiaeresis", {"text \u00f6"}},
    };
    // The server's own keymap is put back after, so that what SFML has learnt of it holds.
    runCommand("xkbcomp -xkb \"$DISPLAY\" saved-keymap.xkb 2>&1");
    std::string layout = "us";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.layout) + " " + c.keys);
        if (layout != c.layout) {
            runCommand(std::string("setxkbmap ") + c.layout + " 2>&1");
            layout = c.layout;
            settle();
        }
        recorder->seen.clear();
        xdotool(std::string("key ") + c.keys);
        pollFor(c.seen.size() + 2);
        const sf::Clock extra;
        while (extra.getElapsedTime() < sf::milliseconds(100))
            input.getInput();
        // The modifiers' own events (Alt's is an undefined key) are another test's.
        std::vector<std::string> seen;
        for (const std::string& entry : recorder->seen) {
            const std::string key = entry.substr(0, entry.find(' ', 6));
            const bool modifier = key == "key 0 17" || key == "key 1 17" || key == "key 0 19" ||
                                  key == "key 1 19" || key == "key 0 1" || key == "key 1 1";
            if (!modifier)
                seen.push_back(entry.rfind("key 1 ", 0) == 0 ? key : entry);
        }
        EXPECT_EQ(seen, c.seen);
    }
    runCommand("xkbcomp saved-keymap.xkb \"$DISPLAY\" 2>&1");
}

// A key seen going down by one pass's input is "pressed" for that pass alone.
TEST_F(InputTest, KeysPressedInAPassAreSoUntilTheNextPassReadsItsInput) {
    xdotool("key space");
    pollFor(2);
    EXPECT_TRUE(input.wasKeyPressed(tb::Key::Space));
    EXPECT_TRUE(input.wasKeyReleased(tb::Key::Space));
    EXPECT_FALSE(input.isKeyDown(tb::Key::Space));
    EXPECT_FALSE(input.wasKeyPressed(tb::Key::A));
    input.getInput();
    EXPECT_FALSE(input.wasKeyPressed(tb::Key::Space));
    EXPECT_FALSE(input.wasKeyReleased(tb::Key::Space));

    recorder->seen.clear();
    xdotool("keydown Home");
    pollFor(1);
    EXPECT_TRUE(input.wasKeyPressed(tb::Key::Home));
    EXPECT_TRUE(input.isKeyDown(tb::Key::Home));
    input.getInput();
    // Still held, no longer pressed "now".
    EXPECT_FALSE(input.wasKeyPressed(tb::Key::Home));
    EXPECT_TRUE(input.isKeyDown(tb::Key::Home));
    xdotool("keyup Home");
    pollFor(2);
    EXPECT_TRUE(input.wasKeyReleased(tb::Key::Home));
    EXPECT_FALSE(input.wasKeyPressed(tb::Key::Home));
    EXPECT_FALSE(input.isKeyDown(tb::Key::Home));
}

TEST_F(InputTest, ButtonsHeldAndThePointerArePolledAsTheirEventsSay) {
    struct Case {
        int x, y;
        tb::Vector cell;
    };
    const std::vector<Case> cases = {
        {600, 320, tb::Vector(50, 10)},    {0, 0, tb::Vector(0, 0)},
        {11, 31, tb::Vector(0, 0)},        {12, 32, tb::Vector(1, 1)},
        {1439, 1151, tb::Vector(119, 35)},
    };
    // The view's corner moves world positions, not the picture's cells.
    tb::WorldManager::getInstance().setViewBox(tb::Box(tb::Vector(40, 3), 120, 36));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        xdotool("mousemove --window " + windowId + " " + std::to_string(c.x) + " " +
                std::to_string(c.y));
        for (int attempt = 0; attempt < 300 && input.getMousePosition().x != c.x; ++attempt) {
            input.getInput();
            sf::sleep(sf::milliseconds(10));
        }
        EXPECT_EQ(input.getMousePosition().x, c.x);
        EXPECT_EQ(input.getMousePosition().y, c.y);
        EXPECT_EQ(input.getMouseCell().x, c.cell.x);
        EXPECT_EQ(input.getMouseCell().y, c.cell.y);
    }
    struct Press {
        const char* button;
        tb::MouseButton engine;
    };
    for (const Press& p : {Press{"1", tb::MouseButton::Left}, Press{"3", tb::MouseButton::Right},
                           Press{"2", tb::MouseButton::Middle}}) {
        SCOPED_TRACE(p.button);
        recorder->seen.clear();
        xdotool(std::string("mousedown ") + p.button);
        pollFor(1);
        EXPECT_TRUE(input.isButtonDown(p.engine));
        for (const tb::MouseButton other :
             {tb::MouseButton::Left, tb::MouseButton::Right, tb::MouseButton::Middle}) {
            if (other != p.engine) {
                EXPECT_FALSE(input.isButtonDown(other));
            }
        }
        xdotool(std::string("mouseup ") + p.button);
        pollFor(2);
        EXPECT_FALSE(input.isButtonDown(p.engine));
    }
    EXPECT_FALSE(input.isButtonDown(tb::MouseButton::Undefined));
}

TEST_F(InputTest, ShutDownRestoresKeyRepeatAndPollingStopsWithTheWindow) {
    input.shutDown();
    EXPECT_FALSE(input.isStarted());
    xdotool("keydown b");
    // With repeat back on, holding the key gives a stream of presses.
    const sf::Clock held;
    while (held.getElapsedTime() < sf::milliseconds(1500)) {
        input.getInput();
        sf::sleep(sf::milliseconds(33));
    }
    xdotool("keyup b");
    pollFor(4);
    EXPECT_GT(testsupport::countOccurrences(
                  [&] {
                      std::string all;
                      for (const std::string& s : recorder->seen)
                          all += s + "\n";
                      return all;
                  }(),
                  "key 0 34\n"),
              1);
    display.shutDown();
    input.getInput(); // no window: returns at once
}

namespace {

// The X keysym that types each key of the engine's key table.
std::string keysymName(tb::Key key) {
    const int code = static_cast<int>(key);
    if (key >= tb::Key::A && key <= tb::Key::Z)
        return std::string(1, static_cast<char>('a' + code - static_cast<int>(tb::Key::A)));
    if (key >= tb::Key::Num1 && key <= tb::Key::Num9)
        return std::to_string(1 + code - static_cast<int>(tb::Key::Num1));
    if (key >= tb::Key::F1 && key <= tb::Key::F12)
        return "F" + std::to_string(1 + code - static_cast<int>(tb::Key::F1));
    if (key >= tb::Key::Numpad0 && key <= tb::Key::Numpad9)
        return "KP_" + std::to_string(code - static_cast<int>(tb::Key::Numpad0));
    static const std::map<tb::Key, std::string> named = {
        {tb::Key::Num0, "0"},
        {tb::Key::Space, "space"},
        {tb::Key::Enter, "Return"},
        {tb::Key::Escape, "Escape"},
        {tb::Key::Tab, "Tab"},
        {tb::Key::Left, "Left"},
        {tb::Key::Right, "Right"},
        {tb::Key::Up, "Up"},
        {tb::Key::Down, "Down"},
        {tb::Key::Pause, "Pause"},
        {tb::Key::Hyphen, "minus"},
        {tb::Key::Equal, "equal"},
        {tb::Key::Grave, "grave"},
        {tb::Key::Period, "period"},
        {tb::Key::Comma, "comma"},
        {tb::Key::Slash, "slash"},
        {tb::Key::LeftControl, "Control_L"},
        {tb::Key::RightControl, "Control_R"},
        {tb::Key::LeftShift, "Shift_L"},
        {tb::Key::RightShift, "Shift_R"},
        {tb::Key::Backspace, "BackSpace"},
        {tb::Key::Delete, "Delete"},
        {tb::Key::NumpadPlus, "KP_Add"},
        {tb::Key::NumpadMinus, "KP_Subtract"},
        {tb::Key::NumpadMultiply, "KP_Multiply"},
        {tb::Key::NumpadDivide, "KP_Divide"},
        {tb::Key::Home, "Home"},
        {tb::Key::End, "End"},
        {tb::Key::PageUp, "Prior"},
        {tb::Key::PageDown, "Next"},
        {tb::Key::Insert, "Insert"},
    };
    return named.at(key);
}

std::vector<tb::Key> everyKey() {
    std::vector<tb::Key> keys;
    for (int code = static_cast<int>(tb::Key::Space); code < tb::keyCount; ++code)
        keys.push_back(static_cast<tb::Key>(code));
    return keys;
}

// SFML's own code for each engine key, from the input manager's translation.
std::map<tb::Key, sf::Keyboard::Key> sfmlCodes() {
    std::map<tb::Key, sf::Keyboard::Key> codes;
    for (int code = 0; code < sf::Keyboard::KeyCount; ++code) {
        const auto key = static_cast<sf::Keyboard::Key>(code);
        const tb::Key engine = tb::sfml::toKey(key);
        if (engine != tb::Key::Undefined && !codes.count(engine))
            codes[engine] = key;
    }
    return codes;
}

} // namespace

TEST_F(InputTest, EveryKeyOfTheTableHeldIsDownAndNoOtherIs) {
    ASSERT_TRUE(input.hasFocus());
    const std::vector<tb::Key> keys = everyKey();
    for (const tb::Key held : keys) {
        SCOPED_TRACE(keysymName(held));
        xdotool("keydown " + keysymName(held));
        input.readKeyboard();
        std::vector<std::string> down;
        for (const tb::Key key : keys) {
            // xdotool holds a right-hand modifier through its left-hand twin's mask as well.
            const bool twin = (held == tb::Key::RightControl && key == tb::Key::LeftControl) ||
                              (held == tb::Key::RightShift && key == tb::Key::LeftShift);
            if (input.isKeyDown(key) && !twin)
                down.push_back(keysymName(key));
        }
        xdotool("keyup " + keysymName(held));
        EXPECT_EQ(down, std::vector<std::string>{keysymName(held)});
    }
    input.readKeyboard();
    for (const tb::Key key : keys)
        EXPECT_FALSE(input.isKeyDown(key)) << keysymName(key) << " still down";
}

// The reading kept for a pass against SFML's own ask of the X server, for chords of random keys.
TEST_F(InputTest, KeyStateAgreesWithSfmlsOwnAskForRandomChords) {
    const std::vector<tb::Key> keys = everyKey();
    const std::map<tb::Key, sf::Keyboard::Key> sfml = sfmlCodes();
    ASSERT_EQ(sfml.size(), keys.size()) << "a key of the table that SFML cannot name";
    std::mt19937 random(17);
    for (int round = 0; round < 8; ++round) {
        std::string chord;
        for (int i = 0; i < 4; ++i)
            chord += " " + keysymName(keys[random() % keys.size()]);
        SCOPED_TRACE(chord);
        xdotool("keydown" + chord);
        input.readKeyboard();
        int agreed = 0, held = 0;
        for (const tb::Key key : keys) {
            const bool engine = input.isKeyDown(key);
            EXPECT_EQ(engine, sf::Keyboard::isKeyPressed(sfml.at(key))) << keysymName(key);
            agreed += engine == sf::Keyboard::isKeyPressed(sfml.at(key));
            held += engine;
        }
        xdotool("keyup" + chord);
        EXPECT_GE(held, 1);
        EXPECT_EQ(agreed, static_cast<int>(keys.size()));
    }
}

// What the key events keep, pass after pass, against SFML's own ask of the X server.
TEST_F(InputTest, KeysKeptFromTheEventsAgreeWithSfmlsOwnAskForRandomChords) {
    const std::vector<tb::Key> keys = everyKey();
    const std::map<tb::Key, sf::Keyboard::Key> sfml = sfmlCodes();
    std::mt19937 random(1917);
    const long reads = input.getKeyboardReads();
    for (int round = 0; round < 8; ++round) {
        std::vector<tb::Key> chosen;
        while (chosen.size() < 4) {
            const tb::Key key = keys[random() % keys.size()];
            if (std::find(chosen.begin(), chosen.end(), key) == chosen.end())
                chosen.push_back(key);
        }
        std::string chord;
        for (const tb::Key key : chosen)
            chord += " " + keysymName(key);
        SCOPED_TRACE(chord);
        recorder->seen.clear();
        for (const bool down : {true, false}) {
            xdotool((down ? "keydown" : "keyup") + chord);
            pollForKeys(down ? 4 : 8);
            int held = 0;
            for (const tb::Key key : keys) {
                EXPECT_EQ(input.isKeyDown(key), sf::Keyboard::isKeyPressed(sfml.at(key)))
                    << keysymName(key) << (down ? " after the presses" : " after the releases");
                held += input.isKeyDown(key);
            }
            EXPECT_EQ(held > 0, down);
        }
    }
    // At most the one reading the first ask made; every pass after asked the server nothing.
    EXPECT_LE(input.getKeyboardReads() - reads, 1);
}

TEST_F(InputTest, TheFocusComingBackReadsTheKeyboardOnceAndWithoutItNoKeyIsDown) {
    sf::Window other(sf::VideoMode(100, 100), "Another program");
    const auto focusGoesTo = [&](sf::WindowHandle window, bool ours) {
        xdotool("windowfocus --sync " + std::to_string(window));
        for (int attempt = 0; attempt < 300 && input.hasFocus() != ours; ++attempt) {
            input.getInput();
            sf::Event event;
            while (other.pollEvent(event)) {
            }
            sf::sleep(sf::milliseconds(10));
        }
        return input.hasFocus() == ours;
    };
    ASSERT_TRUE(focusGoesTo(other.getSystemHandle(), false));
    // Held while another program had the keyboard: no event of ours says so.
    xdotool("keydown w");
    const long unfocused = input.getKeyboardReads();
    EXPECT_FALSE(input.isKeyDown(tb::Key::W));
    EXPECT_EQ(input.getKeyboardReads(), unfocused) << "read the keyboard without the focus";

    ASSERT_TRUE(focusGoesTo(tb::sfml::getWindow()->getSystemHandle(), true));
    for (int i = 0; i < 50; ++i) {
        input.getInput();
        EXPECT_TRUE(input.isKeyDown(tb::Key::W));
    }
    EXPECT_EQ(input.getKeyboardReads() - unfocused, 1);
    xdotool("keyup w");
    pollFor(1);
    EXPECT_FALSE(input.isKeyDown(tb::Key::W));
    EXPECT_EQ(input.getKeyboardReads() - unfocused, 1);
    other.close();
}
