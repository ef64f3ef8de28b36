// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include <thrimble/ViewObject.h>

#include <thrimble/DisplayManager.h>
#include <thrimble/EventView.h>
#include <thrimble/WorldManager.h>

#include <sstream>

namespace tb {

namespace {

// Shows a labelled number at one of nine places in the view. View events with the same label set
// the number or add to it, and draw shifts the stored place by the view's corner, so it follows
// the view.
std::string toString(int number) {
    std::ostringstream text;
    text << number;
    return text.str();
}

} // namespace

ViewObject::ViewObject() {
    viewLabel = "";
    // WorldManager's moveObject looks for no collisions when it moves an untouchable object.
    setSolidity(Solidity::Untouchable);
    setAltitude(maxAltitude);
    setType("ViewObject");
    value = 0;
    // Must come before setLocation, which reads it to choose the top row.
    border = true;
    setLocation(ViewLocation::TopCenter);
    color = Color::White;
}

ViewObject::~ViewObject() = default;

void ViewObject::setLocation(ViewLocation newLocation) {
    const Box view = WorldManager::getInstance().getViewBox();
    const float width = view.getWidth();
    const float height = view.getHeight();
    const float topRow = border ? 1.0f : 0.0f;
    // Without a border the bottom rows would fall below the screen; they keep the last row.
    const float bottomRow = height - 1.0f;
    Vector place;
    switch (newLocation) {
    case ViewLocation::TopLeft:
        // The columns lie at one, three and five sixths of the width: 10, 30 and 50 in a view 60
        // wide.
        place = Vector(width * 1 / 6, topRow);
        break;
    case ViewLocation::TopCenter:
        place = Vector(width * 3 / 6, topRow);
        break;
    case ViewLocation::TopRight:
        place = Vector(width * 5 / 6, topRow);
        break;
    case ViewLocation::CenterLeft:
        place = Vector(width * 1 / 6, height * 0.5f);
        break;
    case ViewLocation::CenterCenter:
        place = Vector(width * 3 / 6, height * 0.5f);
        break;
    case ViewLocation::CenterRight:
        place = Vector(width * 5 / 6, height * 0.5f);
        break;
    case ViewLocation::BottomLeft:
        place = Vector(width * 1 / 6, bottomRow);
        break;
    case ViewLocation::BottomCenter:
        place = Vector(width * 3 / 6, bottomRow);
        break;
    case ViewLocation::BottomRight:
        place = Vector(width * 5 / 6, bottomRow);
        break;
    default:
        break;
    }
    setPosition(place);
    location = newLocation;
}

void ViewObject::setBorder(bool newBorder) {
    if (newBorder == border)
        return;
    border = newBorder;
    // The top row is 1 with a border and 0 without, so the place is worked out again; a position
    // set by other means is overwritten.
    setLocation(location);
}

int ViewObject::eventHandler(const Event* event) {
    // Other types of event give -1, while a view event for another label gives 0.
    if (!event->isType(viewEventType))
        return -1;
    const EventView* view = dynamic_cast<const EventView*>(event);
    // The type is only a string, so the cast still has to prove that the event is an EventView
    // before its fields are read.
    if (!view || view->viewLabelRef() != viewLabel)
        return 0;
    // With a value of 10, an event carrying 5 gives 15 when it adds and 5 when it does not.
    value = view->getAdd() ? value + view->getValue() : view->getValue();
    return 0;
}

std::string ViewObject::displayText() const {
    if (border)
        return viewLabel + " " + toString(value) + " ";
    return viewLabel + toString(value);
}

int ViewObject::draw() {
    const Vector corner = WorldManager::getInstance().getViewBox().getCorner();
    const Vector position = getPosition();
    // The corner loses its fraction before the position is added: a corner at 12.7 and a position
    // of 30 give 42. WorldManager's setViewBox and centreViewOn keep the corner within int's
    // range, which these casts need.
    const Vector place(static_cast<float>(static_cast<int>(corner.x)) + position.x,
                       static_cast<float>(static_cast<int>(corner.y)) + position.y);
    DisplayManager::getInstance().drawString(place, displayText(), color);
    return 0;
}

} // namespace tb
