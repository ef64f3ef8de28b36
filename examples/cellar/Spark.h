// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// A spark thrown by the hero: it flies straight on, through everything, until it leaves the room,
// which it reports by a view event. Owned by the world; it deletes itself once out.
#pragma once

#include <thrimble/Object.h>

class Spark : public tb::Object {
public:
    Spark(tb::Vector from, tb::Vector toward);

    // On leaving the world: counts itself and prints a line; 1 then.
    int eventHandler(const tb::Event* event) override;
};
