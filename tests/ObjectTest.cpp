// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include "WorldFixture.h"
#include <thrimble/ObjectList.h>

#include <memory>

using testsupport::countOccurrences;
using testsupport::readLog;

namespace {

using ObjectTest = WorldFixture;

TEST_F(ObjectTest, IdsAreHandedOutInOrderAndNeverReused) {
    Probe* first = new Probe;
    Probe* second = new Probe;
    Probe* third = new Probe;
    EXPECT_EQ(second->getId(), first->getId() + 1);
    EXPECT_EQ(third->getId(), first->getId() + 2);
    // Saved first, because the object may not be read once it is deleted.
    const int firstId = first->getId();
    delete first;
    Probe* fourth = new Probe;
    // Deleting the first object must not free its id for use. If the first three were 7, 8 and 9,
    // the fourth is 10, not 7.
    EXPECT_EQ(fourth->getId(), firstId + 3);
}

TEST_F(ObjectTest, ANewObjectHasTheDefaults) {
    tb::Object* object = new tb::Object;
    EXPECT_EQ(object->getType(), "Object");
    EXPECT_EQ(object->getPosition().x, 0);
    EXPECT_EQ(object->getPosition().y, 0);
    EXPECT_EQ(object->getAltitude(), 2);
    EXPECT_EQ(object->getSolidity(), tb::Solidity::Blocking);
    EXPECT_EQ(object->getSpeed(), 0);
    EXPECT_EQ(object->getBox().getWidth(), 0);
    EXPECT_EQ(object->getBox().getHeight(), 0);
    EXPECT_EQ(object->getAnimation().getName(), "DEFAULT ANIMATION NAME");
    // Nothing here inserts the object, so a count of 1 shows that the constructor listed it in the
    // world, which held no others.
    EXPECT_EQ(world.getAllObjects().getCount(), 1);
}

TEST_F(ObjectTest, VelocityIsStoredAsSpeedAndDirection) {
    struct Case {
        tb::Vector velocity;
        float speed, dx, dy;
    };
    // Zero velocity must give a zero direction, not the result of dividing by a zero speed. The
    // velocity (3, 4) has length 5, hence direction (0.6, 0.8), and multiplying back returns (3,
    // 4) to within rounding.
    const Case cases[] = {{{0, 0}, 0, 0, 0}, {{0, -2}, 2, 0, -1}, {{3, 4}, 5, 0.6f, 0.8f}};
    tb::Object* object = new tb::Object;
    for (const Case& c : cases) {
        object->setVelocity(c.velocity);
        EXPECT_FLOAT_EQ(object->getSpeed(), c.speed);
        EXPECT_FLOAT_EQ(object->getDirection().x, c.dx);
        EXPECT_FLOAT_EQ(object->getDirection().y, c.dy);
        EXPECT_NEAR(object->getVelocity().x, c.velocity.x, 1e-6);
        EXPECT_NEAR(object->getVelocity().y, c.velocity.y, 1e-6);
    }
}

TEST_F(ObjectTest, AltitudesOutsideZeroToFourAreRefusedWithALogLine) {
    tb::Object* object = new tb::Object;
    // The cases share one object and their order counts: the two refused values must leave the
    // default of 2 in place before 4 and 0 are accepted.
    const struct {
        int requested, result, altitude;
    } cases[] = {{5, -1, 2}, {-1, -1, 2}, {4, 0, 4}, {0, 0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(object->setAltitude(c.requested), c.result);
        EXPECT_EQ(object->getAltitude(), c.altitude);
    }
    const std::string text = readLog();
    EXPECT_EQ(countOccurrences(text, "Message: ATTEMPTED ALTITUDE OF 5 IS OUT OF RANGE 0-4\n"), 1);
    EXPECT_EQ(countOccurrences(text, "Message: ATTEMPTED ALTITUDE OF -1 IS OUT OF RANGE 0-4\n"), 1);
    EXPECT_EQ(text.find("SUCCESFULLY SET"), std::string::npos); // level 0
}

TEST_F(ObjectTest, AnUnknownSpriteLabelChangesNothing) {
    tb::Object* object = new tb::Object;
    // A size other than the default of 0 makes it visible if the failed call touches the box.
    object->setBox(tb::Box(tb::Vector(-1, -1), 2, 2));
    EXPECT_EQ(object->setSprite("no such sprite"), -1);
    EXPECT_EQ(object->getBox().getWidth(), 2);
    EXPECT_EQ(object->getAnimation().getSprite(), nullptr);
}

TEST(BoxTest, BoxesOverlapWhenTheyTouch) {
    struct Case {
        tb::Box a, b;
        bool overlap;
    };
    // The edges count as part of a box: one that starts at 0 with width 1 still meets one that
    // starts at 1. In the cross, neither box has a corner inside the other, so a test of corners
    // alone would miss it.
    const Case cases[] = {
        {{{0, 0}, 1, 1}, {{1, 0}, 1, 1}, true},      // touching edges
        {{{0, 0}, 1, 1}, {{1.01f, 0}, 1, 1}, false}, // a hair apart
        {{{0, 0}, 1, 1}, {{1, 1}, 1, 1}, true},      // touching corners
        {{{0, 0}, 4, 4}, {{1, 1}, 0, 0}, true},      // a point inside
        {{{1, 1}, 0, 0}, {{0, 0}, 4, 4}, true},      // the same, reversed
        {{{0, 0}, 4, 4}, {{0, 5}, 4, 4}, false},     // apart on y only
        {{{0, 0}, 10, 1}, {{3, -5}, 1, 10}, true},   // a cross
    };
    for (const Case& c : cases)
        EXPECT_EQ(tb::boxesOverlap(c.a, c.b), c.overlap) << c.b.corner.x << "," << c.b.corner.y;
}

TEST_F(ObjectTest, ListsKeepOrderOnRemovalAndReportOnlyFoundObjects) {
    auto list = std::make_unique<tb::ObjectList>();
    Probe* a = new Probe;
    Probe* b = new Probe;
    Probe* c = new Probe;
    // Removal from an empty list returns -1, whereas further down a missing object in a list that
    // holds others returns 0. The return value therefore doesn't tell whether the object was
    // found; only the log line does.
    EXPECT_EQ(list->remove(a), -1); // empty
    list->insert(a);
    list->insert(b);
    list->insert(c);
    EXPECT_EQ(list->remove(b), 0);
    ASSERT_EQ(list->getCount(), 2);
    EXPECT_EQ((*list)[0], a);
    EXPECT_EQ((*list)[1], c);
    // The spelling must match the log text exactly.
    const std::string line = "Object " + std::to_string(b->getId()) + " successfull found";
    EXPECT_EQ(countOccurrences(readLog(), line), 1);
    EXPECT_EQ(list->remove(b), 0); // not held: no line
    EXPECT_EQ(countOccurrences(readLog(), line), 1);
    // The copy has its own count and order but points at the same objects.
    tb::ObjectList copy = *list;
    EXPECT_EQ(copy.getCount(), 2);
    EXPECT_EQ(copy[1], c);
}

TEST_F(ObjectTest, AFullWorldDoesNotListTheNextObject) {
    for (int i = 0; i < tb::maxObjects; ++i)
        new Probe;
    EXPECT_EQ(world.getAllObjects().getCount(), tb::maxObjects);
    // The object is made as usual and gets an id, but the full list does not take it in.
    Probe* extra = new Probe;
    EXPECT_EQ(world.getAllObjects().getCount(), tb::maxObjects);
    const std::string line = "Object " + std::to_string(extra->getId()) + " successfull found";
    delete extra;
    // Deleting an object that was never listed must not log that it was found.
    EXPECT_EQ(readLog().find(line), std::string::npos);
}

} // namespace
