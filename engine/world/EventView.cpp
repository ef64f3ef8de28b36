// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include <thrimble/EventView.h>

namespace tb {

EventView::EventView(std::string label, int newValue, bool doAdd) : value(0), add(false) {
    setType(viewEventType);
    viewLabel = std::move(label);
    value = newValue;
    add = doAdd;
}

} // namespace tb
