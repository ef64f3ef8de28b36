// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// A turning gem, animated by its sprite's four frames; the hero collects it by walking into it.
// Owned by the world; passable, so the hero's step into it is never refused.
#pragma once

#include <thrimble/Object.h>

class Gem : public tb::Object {
public:
    explicit Gem(tb::Vector place);

    // On the hero's touch: counts itself through a view event, chimes and leaves; 1 then.
    int eventHandler(const tb::Event* event) override;
};
