// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// Asks the view objects with a given label to add to, or replace, the number they show.
// Sent by the game to every object; only matching view objects act on it.
#pragma once

#include <thrimble/Event.h>

namespace tb {

inline const std::string viewEventType = "tb::view";

class EventView : public Event {
public:
    EventView(std::string label, int newValue, bool doAdd);

    std::string getViewLabel() const { return viewLabel; }
    const std::string& viewLabelRef() const { return viewLabel; }
    int getValue() const { return value; }
    bool getAdd() const { return add; }

private:
    std::string viewLabel;
    int value;
    bool add;
};

} // namespace tb
