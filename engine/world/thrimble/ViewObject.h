// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// An object that shows a label and a number at one of nine fixed places on the screen.
// Owned by the world like every object; view events with its label change its number.
#pragma once

#include <thrimble/Color.h>
#include <thrimble/Object.h>

#include <string>

namespace tb {

enum class ViewLocation : int {
    TopLeft = 0,
    TopCenter,
    TopRight,
    CenterLeft,
    CenterCenter,
    CenterRight,
    BottomLeft,
    BottomCenter,
    BottomRight,
};

class ViewObject : public Object {
public:
    ViewObject();
    ~ViewObject() override;

    // Adds to or replaces the value on a view event with this label; -1 for other events.
    int eventHandler(const Event* event) override;

    // Draws the label and the value centred on the object's place in the view.
    int draw() override;

    // Places the object from the view's size; a location outside the nine gives (0, 0).
    void setLocation(ViewLocation newLocation);
    ViewLocation getLocation() const { return location; }
    void setBorder(bool newBorder);
    bool getBorder() const { return border; }
    void setColor(Color newColor) { color = newColor; }
    Color getColor() const { return color; }
    void setViewLabel(std::string newLabel) { viewLabel = std::move(newLabel); }
    std::string getViewLabel() const { return viewLabel; }
    void setValue(int newValue) { value = newValue; }
    int getValue() const { return value; }

    // The text that draw shows: label and value, spaced when the border is on.
    std::string displayText() const;

private:
    std::string viewLabel;
    int value = 0;
    bool border = true;
    Color color = Color::White;
    ViewLocation location = ViewLocation::TopCenter;
};

} // namespace tb
