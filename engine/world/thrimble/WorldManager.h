// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// Holds every object in the world: passes events to all, moves them, reports collisions and
// leaving the world, deletes marked objects at the end of a pass and draws in altitude order.
// The single instance owns every object in its list, every object marked for deletion, and every
// object made while the world was full.
#pragma once

#include <thrimble/Box.h>
#include <thrimble/Manager.h>
#include <thrimble/ObjectList.h>
#include <thrimble/Vector.h>

#include <exception>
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
    // the world was too full to list, each once, and also what their destructors make meanwhile,
    // in rounds: what a round's destructors make is deleted in the next. After
    // maxDeletionRounds the world forgets what is left without deleting it, saying how much that
    // was, so that destructors that always make another cannot keep the program from ending.
    // What an event handler throws meanwhile is said on standard error and in the log.
    void shutDown() override;

    // Appends an object that was taken out of the world back to its end and returns 0. An object
    // already listed stays where it is (0); a full world refuses it with a log line (-1), and it
    // stays its caller's; so does a null object (-1, with a line).
    int insertObject(Object* object);
    // Takes the object out of the world without deleting it: the world forgets it wholly, also
    // when it was marked for deletion or made while the world was full, and whoever called this
    // owns it from then (0). Only a null object is refused (-1, with a line).
    int removeObject(Object* object);
    // Called by a listed object whose position, box or solidity changed.
    void objectChanged(Object* object);
    ObjectList getAllObjects() const;
    // The listed objects whose type is the given one, in list order.
    ObjectList getObjectsOfType(std::string type) const;

    // Passes the event to every object in list order; objects made meanwhile get it too.
    void broadcastEvent(const Event* event);

    // Queues the object for deletion at the end of the next update; -1 if already queued, and -1
    // with a line for a null object. No mark is ever dropped, however many there are. An object
    // the world does not hold (taken out, or made before it started) is the world's to delete
    // from then, too.
    int markForDelete(Object* object);
    // Marks every listed object for deletion, for a new scene or a restart; objects made after
    // the call stay. Objects already marked stay marked without a second mark's log line.
    // Returns how many objects it marked.
    int markAllForDelete();
    // The same, except for the objects in keep (a score that outlives the scene, say).
    int markAllForDeleteExcept(const ObjectList& keep);

    // Moves the object unless two blocking objects would meet; -1 when refused, and -1 with a
    // line for a null object. The view is centred on the new position when the object is the one
    // followed, or when none is.
    int moveObject(Object* object, Vector position);

    // The objects that the object would collide with at the position; none, with a line, for a
    // null object.
    ObjectList getCollisions(const Object* object, Vector position) const;

    // What is here, answered by the world's index without a probe object: the listed objects
    // that can be touched (not Untouchable) whose boxes, where they stand, overlap the box
    // (edges touching count), in list order; those whose boxes hold the point; and whether none
    // does. Nothing is sent to anyone.
    ObjectList getObjectsInBox(Box box) const;
    ObjectList getObjectsAt(Vector point) const;
    bool isFree(Vector point) const { return getObjectsAt(point).isEmpty(); }

    // Moves every moving object by its velocity, then deletes the marked objects and those made
    // while the world was full. Objects marked or made by those destructors are deleted in the
    // same update, each once, in up to maxDeletionRounds rounds; what is still marked after them
    // waits for the next update (said once in the log). An exception that an event handler
    // throws while a destructor runs waits until that destructor has returned and then leaves
    // update, as one thrown while moving does; the objects not yet deleted stay marked.
    void update();
    // Deletes the marked objects and those made while the world was full now, as update does
    // after its moves: for a scene change between passes, when no handler of theirs is running.
    // Called from a handler of a marked object, it would delete the object under it.
    void deleteMarked();

    // Rounds of deletion in one update or shutDown: objects deleted, then those their
    // destructors marked or made, and so on.
    static constexpr int maxDeletionRounds = 64;

    // Has every object in view (and every view object) draw itself, altitude 0 first.
    void draw();

    Box getWorldBox() const { return worldBox; }
    void setWorldBox(Box box);
    Box getViewBox() const { return viewBox; }
    // Also hands the view's corner to the display, which draws world positions relative to it
    // and converts the corner to int: a corner beyond int's range is clamped to it, and an
    // undefined one is read as 0.
    void setViewBox(Box box);

    // Centres the view on the position, kept inside the world; the corner always fits an int.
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
    // Takes the object off every list of the world's; true when it was marked or refused.
    bool leave(Object* object);
    // Deletes the marked and the refused objects, and what their destructors mark or make, in
    // rounds, until none is left or the rounds run out.
    void deleteDoomed();
    // Deletes one object that the world owns; what a handler throws meanwhile is kept in
    // deletionFailure, since it cannot leave the destructor.
    void destroy(Object* object);
    bool isDoomed(const Object* object) const;
    // Every object the world owns, listed ones first, in list order.
    void collectOwned(std::vector<Object*>& owned) const;
    // At shut-down: says what a handler threw during the last deletion, if anything.
    void sayDeletionFailure();
    // Hands the event to the object; during a deletion a handler's exception is kept instead.
    void deliver(Object* object, const Event* event);
    // Says in the log that a null object was refused, and returns -1.
    static int refuseNull(const char* operation);

    // Answers getCollisions; changed wherever objectList or a listed object's position, box or
    // solidity changes.
    std::unique_ptr<CollisionIndex> collisionIndex;
    ObjectList objectList;
    // Room for maxObjects marks is kept from the start; beyond them (objects the world does not
    // list can be marked too) the list grows rather than drop a mark.
    std::vector<Object*> deleteList;
    // Objects made while the world was full: the world's to delete.
    std::vector<Object*> refusedObjects;
    // How deeply destructors the world called are running, and the first exception an event
    // handler threw in one.
    int deletionDepth = 0;
    std::exception_ptr deletionFailure;
    // Whether running out of deletion rounds has been said since the world started.
    // Objects made into a full world since startUp: the first is said, the count at shutDown.
    int refusedEntries = 0;
    bool deletionRoundsSaid = false;
    Object* viewFollowing = nullptr;
    Box worldBox;
    Box viewBox;
};

} // namespace tb
