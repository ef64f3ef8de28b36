// Holds every object in the world: passes events to all, moves them, reports collisions and
// leaving the world, deletes marked objects at the end of a pass and draws in altitude order.
// The single instance owns every object in its list.
#pragma once

#include <thrimble/Box.h>
#include <thrimble/Event.h>
#include <thrimble/Manager.h>
#include <thrimble/Object.h>
#include <thrimble/ObjectList.h>
#include <thrimble/Vector.h>

#include <cstdint>
#include <vector>

namespace tb {

class WorldManager : public Manager {
public:
    static WorldManager& getInstance();

    int startUp() override;
    // Deletes every object still in the world.
    void shutDown() override;

    void insertObject(Object* object);
    int removeObject(Object* object);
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
    void setViewBox(Box box) { viewBox = box; }

    // Centres the view on the position, kept inside the world.
    void centreViewOn(Vector position);

private:
    WorldManager();

    // Every listed object's placed box edges and whether it can be touched, in arrays of their
    // own, so that a move's test against every object is one tight loop the compiler vectorises.
    struct CollisionTable {
        std::vector<float> left, top, right, bottom;
        std::vector<unsigned char> touchable, hit;
        void resize(std::size_t size);
        void set(std::size_t index, const Box& placed, Solidity solidity);
    };
    void refreshCollisionTable() const;
    void patchCollisionTable(const Object* object, bool wasCurrent, int indexHint);
    int indexOf(const Object* object, int indexHint) const;
    int moveListedObject(Object* object, Vector position, int indexHint);

    mutable CollisionTable collisionTable;
    mutable std::uint64_t collisionTableVersion = ~std::uint64_t{0};

    ObjectList objectList;
    ObjectList deleteList;
    Box worldBox;
    Box viewBox;
};

} // namespace tb
