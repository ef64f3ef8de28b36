// Holds every object in the world: passes events to all, moves them, reports collisions and
// leaving the world, deletes marked objects at the end of a pass and draws in altitude order.
// The single instance owns every object in its list, every object marked for deletion, and every
// object made while the world was full.
#pragma once

#include <thrimble/Box.h>
#include <thrimble/Manager.h>
#include <thrimble/ObjectList.h>
#include <thrimble/Vector.h>

#include <memory>
#include <string>
#include <vector>

namespace tb {

class CollisionIndex;
class Event;
class Object;

class WorldManager : public Manager {
public:
    static WorldManager& getInstance();
    ~WorldManager() override;

    int startUp() override;
    // Deletes every object still in the world, every object marked for deletion and every object
    // the world was too full to list, each once, and also what their destructors make meanwhile:
    // the world ends empty.
    void shutDown() override;

    // Appends an object that was taken out of the world back to its end. An object already listed
    // stays where it is; a full world refuses it with a log line, and it stays its caller's.
    void insertObject(Object* object);
    // Takes the object out of the world without deleting it; whoever does so owns it from then.
    int removeObject(Object* object);
    // Called by a listed object whose position, box or solidity changed.
    void objectChanged(Object* object);
    ObjectList getAllObjects() const;
    // The listed objects whose type is the given one, in list order.
    ObjectList getObjectsOfType(std::string type) const;

    // Passes the event to every object in list order; objects made meanwhile get it too.
    void broadcastEvent(const Event* event);

    // Queues the object for deletion at the end of the next update; -1 if already queued.
    int markForDelete(Object* object);
    // Marks every listed object for deletion, for a new scene or a restart; objects made after
    // the call stay. Objects already marked stay marked without a second mark's log line.
    // Returns how many objects it marked.
    int markAllForDelete();
    // The same, except for the objects in keep (a score that outlives the scene, say).
    int markAllForDeleteExcept(const ObjectList& keep);

    // Moves the object unless two blocking objects would meet; -1 when refused. The view is
    // centred on the new position when the object is the one followed, or when none is.
    int moveObject(Object* object, Vector position);

    // The objects that the object would collide with at the position.
    ObjectList getCollisions(const Object* object, Vector position) const;

    // Moves every moving object by its velocity, then deletes the marked objects and those made
    // while the world was full. Objects marked or made by those destructors are deleted in the
    // same update, each once.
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
    // Has the view follow the listed object: centred on it now, and from then on moved by its
    // moves alone. Null follows none, so that every move centres the view. Returns -1, following
    // what it followed before, for an object the world does not list. A deleted object is
    // followed no more.
    int setViewFollowing(Object* object);
    Object* getViewFollowing() const { return viewFollowing; }

private:
    friend class Object;

    WorldManager();

    // Called by every object's constructor. An object made while the world manager is not
    // started is not listed (a log line says so) and stays its maker's. One made while the world
    // holds maxObjects is not listed either (a log line names it): the world deletes it at the
    // end of the next update, or at shutDown, whichever comes first, so that it is never
    // leaked. Until then it exists but moves, draws and hears nothing.
    void enter(Object* object);
    // Called by every object's destructor: the object leaves the list and every other list of the
    // world's, and is no longer followed.
    void forget(Object* object);
    // Deletes the marked and the refused objects, and what their destructors mark or make, until
    // none is left.
    void deleteDoomed();

    // Answers getCollisions; changed wherever objectList or a listed object's position, box or
    // solidity changes.
    std::unique_ptr<CollisionIndex> collisionIndex;
    ObjectList objectList;
    ObjectList deleteList;
    // Objects made while the world was full: the world's to delete.
    std::vector<Object*> refusedObjects;
    Object* viewFollowing = nullptr;
    Box worldBox;
    Box viewBox;
};

} // namespace tb
