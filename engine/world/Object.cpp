// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include <thrimble/Object.h>

#include <thrimble/LogManager.h>
#include <thrimble/ResourceManager.h>
#include <thrimble/Sprite.h>
#include <thrimble/WorldManager.h>

namespace tb {

namespace {
// Ties an object's lifetime to the world: construction takes the next id and enters the object,
// destruction takes it out again. Changes to position, solidity or box go through one notifier,
// which keeps the world's collision index in step with the object. Base handling of events does
// nothing and returns 0.
int nextObjectId = 0;
}

Object::Object() : id(nextObjectId++), type("Object") {
    WorldManager::getInstance().enter(this);
}

Object::~Object() {
    // Also drops the object from the deletion lists and from the followed view, so none of them
    // keeps a dangling pointer.
    WorldManager::getInstance().forget(this);
}

int Object::eventHandler(const Event*) {
    return 0;
}

int Object::draw() {
    // An object without a sprite is said once, by name, not on every draw.
    if (!animation.getSprite()) {
        if (!spritelessSaid)
            LogManager::getInstance().writeLog(
                5, "Animaiton Error: Attempted to animate a NULL sprite (object %d, type %s)\n", id,
                type.c_str());
        spritelessSaid = true;
        return -1;
    }
    return animation.draw(position);
}

void Object::setType(std::string newType) {
    type = std::move(newType);
}

void Object::setPosition(Vector newPosition) {
    position = newPosition;
    collisionFieldsChanged();
}

void Object::setSolidity(Solidity newSolidity) {
    solidity = newSolidity;
    collisionFieldsChanged();
}

void Object::setBox(Box newBox) {
    box = newBox;
    collisionFieldsChanged();
}

void Object::collisionFieldsChanged() {
    // A negative slot skips the report, so the setters also work on an object that has no slot.
    if (collisionSlot >= 0)
        WorldManager::getInstance().objectChanged(this);
}

void Object::setVelocity(Vector velocity) {
    speed = velocity.getMagnitude();
    // Length and direction are kept apart: (3, 4) becomes speed 5 and direction (0.6, 0.8). A zero
    // velocity is stored as it is, since dividing by its length would give NaN.
    direction = speed > 0 ? Vector(velocity.x / speed, velocity.y / speed) : velocity;
}

int Object::setAltitude(int newAltitude) {
    LogManager& log = LogManager::getInstance();
    if (newAltitude < 0 || newAltitude > maxAltitude) {
        log.writeLog(10, "ATTEMPTED ALTITUDE OF %d IS OUT OF RANGE 0-%d\n", newAltitude,
                     maxAltitude);
        return -1;
    }
    altitude = newAltitude;
    log.writeLog(0, "SUCCESFULLY SET OBJECT %d ALTITUDE TO %d\n", id, newAltitude);
    return 0;
}

int Object::setSprite(std::string label) {
    Sprite* sprite = ResourceManager::getInstance().getSprite(label);
    // An unknown label leaves the former sprite and box in place.
    if (!sprite) {
        LogManager::getInstance().writeLog(5,
                                           "No sprite has the label \"%s\" (object %d, type %s)\n",
                                           label.c_str(), id, type.c_str());
        return -1;
    }
    animation.setSprite(sprite);
    const float width = static_cast<float>(sprite->getWidth());
    const float height = static_cast<float>(sprite->getHeight());
    // Puts the box's middle at its origin: a 4 by 2 sprite gets the corner (-2, -1).
    setBox(Box(Vector(-width * 0.5f, -height * 0.5f), width, height));
    return 0;
}

} // namespace tb
