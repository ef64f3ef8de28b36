// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include <thrimble/EventCollision.h>
#include <thrimble/EventDeath.h>
#include <thrimble/EventKeyboard.h>
#include <thrimble/EventMouse.h>
#include <thrimble/EventOut.h>
#include <thrimble/EventStep.h>
#include <thrimble/EventText.h>
#include <thrimble/EventView.h>

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

// Pins down what a freshly built event holds and how key names map to key codes. The tests build
// events directly and read them back, with no manager started. Type names, default values and key
// codes are compared as literals, so changing one in the library fails here even if the library
// still agrees with itself.
TEST(EventTest, EachKindCarriesItsTypeName) {
    const std::pair<std::string, std::string> cases[] = {
        {tb::Event().getType(), "tb::undefined"},
        {tb::EventStep().getType(), "tb::step"},
        {tb::EventKeyboard().getType(), "tb::keyboard"},
        {tb::EventMouse().getType(), "tb::mouse"},
        {tb::EventCollision().getType(), "tb::collision"},
        {tb::EventOut().getType(), "tb::out"},
        {tb::EventView("x", 1, true).getType(), "tb::view"},
        {tb::EventDeath().getType(), "death"},
        {tb::EventText().getType(), "tb::text"},
    };
    for (const auto& [type, expected] : cases)
        EXPECT_EQ(type, expected);
}

// An empty name leaves the current type in place, and matching is case-sensitive with no prefix
// added: the death event is plain "death", so neither "tb::Death" nor "tb::death" matches it.
TEST(EventTest, SetTypeIgnoresTheEmptyNameAndComparesExactly) {
    tb::Event event;
    event.setType("");
    EXPECT_EQ(event.getType(), "tb::undefined");
    event.setType("tb::Death");
    EXPECT_FALSE(event.isType(tb::deathEventType));
    EXPECT_FALSE(tb::EventDeath().isType("tb::death"));
}

TEST(EventTest, NewEventsHoldTheirUnfilledPayloads) {
    const tb::EventKeyboard keyboard;
    // The casts to int check the stored numbers themselves, so reordering the enumerators shows up
    // here.
    EXPECT_EQ(static_cast<int>(keyboard.getKey()), 1);
    EXPECT_EQ(static_cast<int>(keyboard.getKeyboardAction()), -1);
    const tb::EventMouse mouse;
    EXPECT_EQ(static_cast<int>(mouse.getMouseAction()), -1);
    EXPECT_EQ(static_cast<int>(mouse.getMouseButton()), -1);
    EXPECT_EQ(mouse.getMousePosition().x, 0);
    EXPECT_EQ(mouse.getWheelDelta(), 0);
    EXPECT_FALSE(keyboard.isShiftDown() || keyboard.isControlDown() || keyboard.isAltDown());
    EXPECT_EQ(tb::EventText().getText(), "");
    const tb::EventCollision collision;
    EXPECT_EQ(collision.getObject1(), nullptr);
    EXPECT_EQ(collision.getObject2(), nullptr);
    // The step count starts at 1, unlike the mouse position and wheel delta, which start at 0.
    EXPECT_EQ(tb::EventStep().getStepCount(), 1);
    const tb::EventView view("Points", -3, false);
    EXPECT_EQ(view.getViewLabel(), "Points");
    EXPECT_EQ(view.getValue(), -3);
    EXPECT_FALSE(view.getAdd());
}

} // namespace

TEST(EventTest, EveryKeyIsFoundByItsNameInAnyCaseAndNoOtherTextNamesOne) {
    // The codes from Space up to keyCount must have no gaps, since each one needs a name that
    // leads back to the same key.
    for (int code = static_cast<int>(tb::Key::Space); code < tb::keyCount; ++code) {
        const tb::Key key = static_cast<tb::Key>(code);
        const std::string name = tb::keyName(key);
        ASSERT_NE(name, "Undefined") << code;
        EXPECT_EQ(tb::keyFromName(name), key) << name;
        std::string lower = name;
        // The cast to unsigned char matters because std::tolower is undefined for negative values
        // other than EOF.
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(tb::keyFromName(lower), key) << lower;
    }
    EXPECT_EQ(tb::keyName(tb::Key::NumpadDivide), "NumpadDivide");
    // The keys added last keep every earlier code where it was.
    const std::pair<tb::Key, int> added[] = {
        {tb::Key::NumpadDivide, 84}, {tb::Key::Home, 85},     {tb::Key::End, 86},
        {tb::Key::PageUp, 87},       {tb::Key::PageDown, 88}, {tb::Key::Insert, 89},
    };
    for (const auto& [key, code] : added)
        EXPECT_EQ(static_cast<int>(key), code) << tb::keyName(key);
    // The count is one past the last code: Insert is 89, so 90. A key appended after it changes
    // only this number, while one inserted earlier also shifts the codes above.
    EXPECT_EQ(tb::keyCount, 90);
    EXPECT_EQ(tb::keyFromName("pageup"), tb::Key::PageUp);
    // Code 90 is the first outside the range and gets the fallback name.
    EXPECT_EQ(tb::keyName(static_cast<tb::Key>(tb::keyCount)), "Undefined");
    // Longer, shorter, empty: none of them a key.
    for (const char* text : {"Spacebar", "Spac", "", "Undefined", "F13", "Num"})
        EXPECT_EQ(tb::keyFromName(text), tb::Key::Undefined) << text;
}
