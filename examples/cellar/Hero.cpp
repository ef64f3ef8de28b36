// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include "Hero.h"

#include "Spark.h"

#include <thrimble/DisplayManager.h>
#include <thrimble/GameManager.h>
#include <thrimble/WorldManager.h>

namespace {

// The step each key takes, or none for keys the hero does not move by.
bool stepFor(tb::Key key, tb::Vector* delta) {
    // Rows count downward, so Up lowers y. delta is written only when the result is true.
    switch (key) {
    case tb::Key::Left:
    case tb::Key::A:
        *delta = tb::Vector(-1, 0);
        return true;
    case tb::Key::Right:
    case tb::Key::D:
        *delta = tb::Vector(1, 0);
        return true;
    case tb::Key::Up:
    case tb::Key::W:
        *delta = tb::Vector(0, -1);
        return true;
    case tb::Key::Down:
    case tb::Key::S:
        *delta = tb::Vector(0, 1);
        return true;
    default:
        return false;
    }
}

} // namespace

Hero::Hero(tb::Vector start) {
    setType("Hero");
    setSprite("hero");
    // Altitude 0 is drawn first, so 3 puts the hero over the rug (0) and the walls (1).
    setAltitude(3);
    setPosition(start);
}

int Hero::eventHandler(const tb::Event* event) {
    if (event->isType(tb::keyboardEventType)) {
        if (const auto* key = dynamic_cast<const tb::EventKeyboard*>(event))
            onKey(*key);
        return 1;
    }
    if (event->isType(tb::mouseEventType)) {
        if (const auto* mouse = dynamic_cast<const tb::EventMouse*>(event))
            onMouse(*mouse);
        return 1;
    }
    return 0;
}

void Hero::onKey(const tb::EventKeyboard& key) {
    // Without this test, any other action reported for the same key would move the hero again.
    if (key.getKeyboardAction() != tb::KeyboardAction::Pressed)
        return;
    if (key.getKey() == tb::Key::Escape) {
        tb::GameManager::getInstance().setGameOver();
        return;
    }
    tb::Vector delta;
    if (stepFor(key.getKey(), &delta))
        step(delta);
}

void Hero::onMouse(const tb::EventMouse& mouse) {
    if (mouse.getMouseAction() != tb::MouseAction::Clicked ||
        mouse.getMouseButton() != tb::MouseButton::Left)
        return;
    // Mouse positions come in the picture's pixels; the world counts cells.
    const tb::Vector target =
        tb::DisplayManager::getInstance().pixelToCell(mouse.getMousePosition());
    const tb::Vector toward = target - getPosition();
    // A click on the hero's own position gives a zero vector, which has no direction to fly in, so
    // no spark is made. The pointer is not kept, because the spark's base constructor enters it
    // into the world.
    if (toward.length() > 0)
        new Spark(getPosition(), toward);
}

void Hero::step(tb::Vector delta) {
    const tb::Vector next = getPosition() + delta;
    const tb::Box view = tb::WorldManager::getInstance().getViewBox();
    // The limits use the view's size, not its corner, so they assume a view starting at (0, 0). In
    // a view of 80 by 24, x may run from 1 to 78 and y from 1 to 21.
    const bool inside = next.x >= 1 && next.x <= view.getWidth() - 2 && next.y >= 1 &&
                        next.y <= view.getHeight() - 3;
    // The result can be ignored: a refused move leaves the hero where it stood.
    if (inside)
        tb::WorldManager::getInstance().moveObject(this, next);
}
