// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// View objects: their places on the screen, their reaction to view events, and their text as
// drawn into a real window.
#include "WindowCapture.h"
#include "WorldFixture.h"
#include <thrimble/DisplayManager.h>
#include <thrimble/EventStep.h>
#include <thrimble/EventView.h>
#include <thrimble/ViewObject.h>
#include <thrimble/sfml/Sfml.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

using ViewObjectTest = WorldFixture;

TEST_F(ViewObjectTest, StartsAsAnUntouchableTopLayerObjectAtTheTopCentre) {
    // The test never deletes the object it makes with new. The count of 1 checked at the end shows
    // that construction alone put it in the world's list.
    tb::ViewObject* view = new tb::ViewObject;
    EXPECT_EQ(view->getType(), "ViewObject");
    EXPECT_EQ(view->getSolidity(), tb::Solidity::Untouchable);
    EXPECT_EQ(view->getAltitude(), tb::maxAltitude);
    EXPECT_EQ(view->getViewLabel(), "");
    EXPECT_EQ(view->getValue(), 0);
    EXPECT_TRUE(view->getBorder());
    EXPECT_EQ(view->getColor(), tb::Color::White);
    EXPECT_EQ(view->getLocation(), tb::ViewLocation::TopCenter);
    // Column 60 is the middle of a view 120 wide. Row 1 rather than 0 goes with the border being
    // on at the start.
    EXPECT_EQ(view->getPosition().x, 60);
    EXPECT_EQ(view->getPosition().y, 1);
    EXPECT_EQ(world.getAllObjects().getCount(), 1);
}

// One object runs through all the cases, so each case first sets the border back on after the one
// before left it off.
TEST_F(ViewObjectTest, PlacesEachLocationFromTheViewSizeWithAndWithoutBorder) {
    struct Case {
        int location;
        float x;
        float yWithBorder;
        float yWithout;
    };
    // In a view of 120 by 36 the columns lie at one sixth, one half and five sixths of the width:
    // 20, 60 and 100. The rows are the top, the middle at 18 and the last one at 35, and only the
    // top row depends on the border. Numbers that name no place, here 9, -1 and 100, give (0, 0).
    const std::vector<Case> cases = {
        {0, 20, 1, 0},    {1, 60, 1, 0},    {2, 100, 1, 0},  {3, 20, 18, 18},
        {4, 60, 18, 18},  {5, 100, 18, 18}, {6, 20, 35, 35}, {7, 60, 35, 35},
        {8, 100, 35, 35}, {9, 0, 0, 0},     {-1, 0, 0, 0},   {100, 0, 0, 0},
    };
    tb::ViewObject* view = new tb::ViewObject;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        view->setBorder(true);
        view->setLocation(tb::ViewLocation(c.location));
        // A number that names no place is still kept and read back as it was given.
        EXPECT_EQ(static_cast<int>(view->getLocation()), c.location);
        EXPECT_EQ(view->getPosition().x, c.x);
        EXPECT_EQ(view->getPosition().y, c.yWithBorder);
        // Taking the border away moves the text with the location kept.
        view->setBorder(false);
        EXPECT_EQ(view->getPosition().x, c.x);
        EXPECT_EQ(view->getPosition().y, c.yWithout);
        // Choosing the place with the border already off must give the same row as taking the
        // border off afterwards.
        view->setLocation(tb::ViewLocation(c.location));
        EXPECT_EQ(view->getPosition().y, c.yWithout);
    }
    // A different view size moves the places with it.
    world.setViewBox(tb::Box(tb::Vector(7, 3), 60, 20));
    view->setBorder(true);
    view->setLocation(tb::ViewLocation::BottomRight);
    // Five sixths of 60 is 50, and the last of 20 rows is 19. The box's corner (7, 3) is not
    // added, so the position counts from the view's own corner.
    EXPECT_EQ(view->getPosition().x, 50);
    EXPECT_EQ(view->getPosition().y, 19);
}

TEST_F(ViewObjectTest, SettingTheSameBorderOrALabelLeavesThePositionAlone) {
    tb::ViewObject* view = new tb::ViewObject;
    // (33, 7) is none of the fixed places, so if a setter placed the object again, the checks
    // below would show it.
    view->setPosition(tb::Vector(33, 7));
    // The border is already on, so this call changes nothing. Working the place out again would
    // put the object back at (60, 1).
    view->setBorder(true);
    EXPECT_EQ(view->getPosition().x, 33);
    EXPECT_EQ(view->getPosition().y, 7);
    view->setViewLabel("A much longer label");
    EXPECT_EQ(view->getPosition().x, 33);
    EXPECT_EQ(view->getViewLabel(), "A much longer label");
}

// The handler answers 0 to a view event even when the label does not match and the value stays as
// it was. It answers -1 to events of other types, so the result does not tell whether the value
// changed.
TEST_F(ViewObjectTest, ChangesItsValueOnlyForViewEventsWithExactlyItsLabel) {
    struct Case {
        const char* label;
        int value;
        bool add;
        int result;
        int valueAfter;
    };
    // Each case starts from the value 3.
    const std::vector<Case> cases = {
        {"Lives:", -1, true, 0, 2}, {"Lives:", 5, false, 0, 5},     {"Lives:", 4, true, 0, 7},
        {"Lives", 5, false, 0, 3},  {"lives:", 5, false, 0, 3},     {"Lives: ", 5, false, 0, 3},
        {"", 5, false, 0, 3},       {"Lives:", -10, false, 0, -10},
    };
    tb::ViewObject* view = new tb::ViewObject;
    tb::ViewObject* twin = new tb::ViewObject;
    view->setViewLabel("Lives:");
    twin->setViewLabel("Lives:");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.label) + " " + std::to_string(c.value));
        view->setValue(3);
        const tb::EventView event(c.label, c.value, c.add);
        // Calling the handler directly reaches this object alone. The twin with the same label
        // matters only for the broadcast further down.
        EXPECT_EQ(view->eventHandler(&event), c.result);
        EXPECT_EQ(view->getValue(), c.valueAfter);
    }
    // Through the world every view object with the label changes.
    view->setValue(1);
    twin->setValue(1);
    const tb::EventView more("Lives:", 2, true);
    world.broadcastEvent(&more);
    EXPECT_EQ(view->getValue(), 3);
    EXPECT_EQ(twin->getValue(), 3);

    const tb::EventStep step;
    const tb::Event bare;
    EXPECT_EQ(view->eventHandler(&step), -1);
    EXPECT_EQ(view->eventHandler(&bare), -1);
    EXPECT_EQ(view->getValue(), 3);
}

TEST_F(ViewObjectTest, ShowsTheLabelAndTheValueSpacedByTheBorder) {
    struct Case {
        const char* label;
        int value;
        bool border;
        std::string text;
    };
    // With the border a space follows the label and another follows the value, and without it the
    // two are joined. An empty label still gets its space. The last two cases are the ends of
    // int's range, the lowest written as -2147483647 - 1 because 2147483648 does not fit an int.
    const std::vector<Case> cases = {
        {"Points", 10, true, "Points 10 "},     {"Points", 10, false, "Points10"},
        {"Lives:", -3, true, "Lives: -3 "},     {"Round", 0, false, "Round0"},
        {"", 2147483647, true, " 2147483647 "}, {"x", -2147483647 - 1, false, "x-2147483648"},
    };
    tb::ViewObject* view = new tb::ViewObject;
    for (const Case& c : cases) {
        view->setViewLabel(c.label);
        view->setValue(c.value);
        view->setBorder(c.border);
        EXPECT_EQ(view->displayText(), c.text);
    }
}

class ViewObjectWindowTest : public WindowFixture {
protected:
    // Takes what has been drawn since the last call and leaves a black window behind. Without the
    // clear, a second picture would lie over the first, and a glyph missing from it would go
    // unnoticed in the comparison.
    sf::Image rendered() {
        tb::sfml::renderPending();
        sf::Image image = windowcapture::backBuffer(*tb::sfml::getWindow());
        tb::sfml::getWindow()->clear(sf::Color::Black);
        return image;
    }

    // The text drawn character by character from a first column, as the reference.
    sf::Image drawnByHand(const std::string& text, int firstColumn, int row, tb::Color color) {
        // The first column may be negative, so the arithmetic is done in int. Characters left of
        // column 0 then fall outside the window.
        const int length = static_cast<int>(text.size());
        for (int i = 0; i < length; ++i)
            display.drawCharacter(
                tb::Vector(static_cast<float>(firstColumn + i), static_cast<float>(row)), text[i],
                color);
        return rendered();
    }
};

// The text "Points 10 " has 10 characters and is centred on column 100, so it starts at 100 - 10 /
// 2 = 95. The trailing space counts towards the centring although it lights nothing.
TEST_F(ViewObjectWindowTest, DrawsPointsTenOnRowOneFromColumn95To104) {
    tb::ViewObject* view = new tb::ViewObject;
    view->setViewLabel("Points");
    view->setValue(10);
    view->setColor(tb::Color::Yellow);
    view->setLocation(tb::ViewLocation::TopRight);
    const sf::Image expected = drawnByHand("Points 10 ", 95, 1, tb::Color::Yellow);
    EXPECT_EQ(view->draw(), 0);
    const sf::Image drawn = rendered();
    EXPECT_EQ(windowcapture::countDiffering(expected, drawn), 0);
    EXPECT_EQ(windowcapture::brightest(drawn), sf::Color::Yellow);
    // Everything lit lies on row 1, from column 95 to the end of column 104 (a glyph's edge
    // may reach a pixel or two past its cell).
    const sf::IntRect lit = windowcapture::litBounds(drawn);
    // A cell is 12 pixels wide and 32 high, so column 95 starts at pixel 1140 and row 1 covers
    // pixels 32 to 63. The next check wants the first letter to begin inside its own cell.
    EXPECT_GE(lit.left, 95 * 12 - 2);
    EXPECT_LT(lit.left, 96 * 12);
    EXPECT_LE(lit.left + lit.width, 105 * 12 + 2);
    EXPECT_GE(lit.top, 32);
    EXPECT_LE(lit.top + lit.height, 64);

    // The world drawing it gives the same, also with the view's corner moved.
    world.setViewBox(tb::Box(tb::Vector(40.6f, 12.9f), 120, 36));
    // The view's corner now has fractions on both axes, yet the picture must match to the pixel,
    // as the text keeps its place on the screen.
    world.draw();
    EXPECT_EQ(windowcapture::countDiffering(expected, rendered()), 0);
}

TEST_F(ViewObjectWindowTest, DrawsAnUnknownLocationCentredOnTheViewsCorner) {
    tb::ViewObject* view = new tb::ViewObject;
    view->setViewLabel("Lives");
    view->setValue(-4);
    view->setLocation(tb::ViewLocation(9));
    // Nine characters centred on column 0 start at -4, half of 9 rounded down, so "Live" is cut
    // off at the left and "s -4 " stays in sight.
    const sf::Image expected = drawnByHand("Lives -4 ", -4, 0, tb::Color::White);
    view->draw();
    const sf::Image drawn = rendered();
    // Two blank pictures would also compare equal, so this first makes sure that something was
    // drawn.
    EXPECT_GT(windowcapture::countLit(drawn), 50);
    EXPECT_EQ(windowcapture::countDiffering(expected, drawn), 0);
    // Without the border it is two characters shorter and sits on the same row.
    view->setBorder(false);
    // Seven characters start at -3, half of 7 rounded down, which leaves "s-4" and the "e" before
    // it in sight.
    const sf::Image shorter = drawnByHand("Lives-4", -3, 0, tb::Color::White);
    view->draw();
    EXPECT_EQ(windowcapture::countDiffering(shorter, rendered()), 0);
}
