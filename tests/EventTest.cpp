#include <thrimble/EventCollision.h>
#include <thrimble/EventDeath.h>
#include <thrimble/EventKeyboard.h>
#include <thrimble/EventMouse.h>
#include <thrimble/EventOut.h>
#include <thrimble/EventStep.h>
#include <thrimble/EventView.h>

#include <gtest/gtest.h>

namespace {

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
    };
    for (const auto& [type, expected] : cases)
        EXPECT_EQ(type, expected);
}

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
    EXPECT_EQ(static_cast<int>(keyboard.getKey()), 1);
    EXPECT_EQ(static_cast<int>(keyboard.getKeyboardAction()), -1);
    const tb::EventMouse mouse;
    EXPECT_EQ(static_cast<int>(mouse.getMouseAction()), -1);
    EXPECT_EQ(static_cast<int>(mouse.getMouseButton()), -1);
    EXPECT_EQ(mouse.getMousePosition().x, 0);
    const tb::EventCollision collision;
    EXPECT_EQ(collision.getObject1(), nullptr);
    EXPECT_EQ(collision.getObject2(), nullptr);
    EXPECT_EQ(tb::EventStep().getStepCount(), 1);
    const tb::EventView view("Points", -3, false);
    EXPECT_EQ(view.getViewLabel(), "Points");
    EXPECT_EQ(view.getValue(), -3);
    EXPECT_FALSE(view.getAdd());
}

} // namespace
