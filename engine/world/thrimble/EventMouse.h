// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// A mouse button going down or up, the pointer moving or the wheel turning, with the pointer's
// position in the picture's pixels (1536 by 1152, however large the window shows it;
// DisplayManager::pixelToCell gives its cell). The input manager makes one per window mouse
// event and passes it to every object.
#pragma once

#include <thrimble/Event.h>
#include <thrimble/Key.h>
#include <thrimble/Vector.h>

namespace tb {

inline const std::string mouseEventType = "tb::mouse";

class EventMouse : public Event {
public:
    EventMouse();

    MouseAction getMouseAction() const { return mouseAction; }
    void setMouseAction(MouseAction newAction) { mouseAction = newAction; }
    MouseButton getMouseButton() const { return mouseButton; }
    void setMouseButton(MouseButton newButton) { mouseButton = newButton; }
    Vector getMousePosition() const { return mousePosition; }
    void setMousePosition(Vector newPosition) { mousePosition = newPosition; }
    // How far the wheel turned, for MouseAction::Wheel: in notches, positive away from the
    // player (scrolling up), negative toward; a touchpad may give fractions. 0 for every other
    // action.
    float getWheelDelta() const { return wheelDelta; }
    void setWheelDelta(float delta) { wheelDelta = delta; }

private:
    MouseAction mouseAction = MouseAction::Undefined;
    MouseButton mouseButton = MouseButton::Undefined;
    Vector mousePosition;
    float wheelDelta = 0;
};

} // namespace tb
