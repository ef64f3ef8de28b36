// Holds every object in the world: passes events to all, moves them, reports collisions and
// leaving the world, deletes marked objects at the end of a pass and draws in altitude order.
// The single instance owns every object in its list.
#pragma once

#include <thrimble/Box.h>
#include <thrimble/Manager.h>
#include <thrimble/ObjectList.h>
#include <thrimble/Vector.h>

#include <memory>

namespace tb {

class CollisionIndex;
class Event;
class Object;

class WorldManager : public Manager {
public:
    static WorldManager& getInstance();
    ~WorldManager() override;

    int startUp() override;
    // Deletes every object still in the world.
    void shutDown() override;

    // Appends the object unless the world is full or already lists it.
    void insertObject(Object* object);
    int removeObject(Object* object);
    // Called by a listed object whose position, box or solidity changed.
    void objectChanged(Object* object);
    ObjectList getAllObjects() const;

    // Passes the event to every object in list order; objects made meanwhile get it too.
    void broadcastEvent(const Event* event);

    // Queues the object for deletion at the end of the next update; -1 if already queued.
    int markForDelete(Object* object);

    // Moves the object unless two blocking objects would meet; -1 when refused.
    int moveObject(Object* object, Vector position);

    // The objects that the object would collide with at the position.
    ObjectList getCollisions(const Object* object, Vector position) const;

    // Moves every moving object by its velocity, then deletes the marked objects.
    void update();

    // Has every object in view (and every view object) draw itself, altitude 0 first.
    void draw();

    Box getWorldBox() const { return worldBox; }
    void setWorldBox(Box box) { worldBox = box; }
    Box getViewBox() const { return viewBox; }
    // Also hands the view's corner to the display, which draws world positions relative to it.
    void setViewBox(Box box);

    // Centres the view on the position, kept inside the world.
    void centreViewOn(Vector position);

private:
    WorldManager();

    // Answers getCollisions; changed wherever objectList or a listed object's position, box or
    // solidity changes.
    std::unique_ptr<CollisionIndex> collisionIndex;
    ObjectList objectList;
    ObjectList deleteList;
    Box worldBox;
    Box viewBox;
};

} // namespace tb
