// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// The base of everything in the world: id, type, position, velocity, altitude, solidity, box,
// animation. Objects live on the heap; each enters the world's list when made, and the world
// manager owns it.
#pragma once

#include <thrimble/Animation.h>
#include <thrimble/Box.h>
#include <thrimble/Vector.h>

#include <string>

namespace tb {

class Event;

constexpr int maxAltitude = 4;

enum class Solidity : int {
    Blocking = 0,
    Passable = 1,
    Untouchable = 2,
};

class alignas(64) Object {
public:
    Object();
    virtual ~Object();

    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Kept empty so that the handler and draw hold their customary places.
    virtual void reserved() {}

    // Reacts to an event; the base ignores every event and returns 0.
    virtual int eventHandler(const Event* event);

    // Draws the current frame of the object's sprite and steps its animation.
    virtual int draw();

    int getId() const { return id; }
    std::string getType() const { return type; }
    void setType(std::string newType);

    Vector getPosition() const { return position; }
    // Places the object directly: no collision test, no event.
    void setPosition(Vector newPosition);

    // Stores the velocity as a speed and a unit direction.
    void setVelocity(Vector velocity);
    Vector getVelocity() const { return direction * speed; }
    float getSpeed() const { return speed; }
    Vector getDirection() const { return direction; }

    int getAltitude() const { return altitude; }
    // Accepts 0 to maxAltitude; anything else is refused with a log line and returns -1.
    int setAltitude(int newAltitude);

    Solidity getSolidity() const { return solidity; }
    void setSolidity(Solidity newSolidity);

    // Binds the sprite with that label and centres the box on the position; -1 if none has it.
    int setSprite(std::string label);

    Box getBox() const { return box; }
    // Sizes the box directly, for objects that show no sprite.
    void setBox(Box newBox);
    const Box& getBoxRef() const { return box; }
    Animation& getAnimation() { return animation; }
    const Animation& getAnimation() const { return animation; }

private:
    friend class CollisionIndex;

    // Tells the world's collision index, while the object is listed, that what it tests changed.
    void collisionFieldsChanged();

    // What a pass of update reads of every object comes first, in the object's first cache line.
    Vector position;
    Box box;
    Solidity solidity = Solidity::Blocking;
    int id;
    Vector direction;
    float speed = 0.0f;
    // The object's place in the world's collision index, -1 while the world does not list it;
    // written by the index alone.
    int collisionSlot = -1;
    int altitude = 2;
    std::string type;
    Animation animation;
    // Whether the missing sprite has been said in the log.
    bool spritelessSaid = false;
};

} // namespace tb
