// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include <thrimble/WorldManager.h>

#include <thrimble/CollisionIndex.h>
#include <thrimble/DisplayManager.h>
#include <thrimble/EventCollision.h>
#include <thrimble/EventHandlerError.h>
#include <thrimble/EventOut.h>
#include <thrimble/LogManager.h>
#include <thrimble/Object.h>
#include <thrimble/Platform.h>
#include <thrimble/ViewObject.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace tb {

namespace {

// The largest float that an int holds: INT_MAX itself becomes 2^31 as a float, which does not.
constexpr float largestIntFloat = 2147483520.0f;
constexpr float smallestIntFloat = -2147483648.0f;

// Converting a float outside int's range (or NaN) to int is undefined: clamp first, and read NaN
// as 0. Far-off objects, flown away or placed there, are an ordinary sight in a world. The result
// stays a float's value, so that it still fits an int when it is stored as a float and read back.
int truncatedToInt(float value) {
    if (std::isnan(value))
        return 0;
    return static_cast<int>(std::clamp(value, smallestIntFloat, largestIntFloat));
}

// A coordinate the display will convert to int: kept within int's range, NaN read as 0.
float fittingInt(float value) {
    if (std::isnan(value))
        return 0.0f;
    return std::clamp(value, smallestIntFloat, largestIntFloat);
}

template <typename Items> bool erased(Items& items, const Object* object) {
    const auto found = std::find(items.begin(), items.end(), object);
    if (found == items.end())
        return false;
    items.erase(found);
    return true;
}

} // namespace

WorldManager::WorldManager() : collisionIndex(std::make_unique<CollisionIndex>()) {
    setType("World Manager");
    deleteList.reserve(maxObjects);
}

WorldManager::~WorldManager() = default;

WorldManager& WorldManager::getInstance() {
    static WorldManager instance;
    return instance;
}

int WorldManager::startUp() {
    LogManager& log = LogManager::getInstance();
    log.writeLog(1, "Starting World Manager\n");
    started = true;
    objectList.clear();
    collisionIndex->clear();
    deleteList.clear();
    refusedObjects.clear();
    viewFollowing = nullptr;
    deletionRoundsSaid = false;
    refusedEntries = 0;
    log.writeLog(1, "World Manager started succesfully\n");
    return 0;
}

void WorldManager::shutDown() {
    LogManager& log = LogManager::getInstance();
    log.writeLog(0, "Shutting down world manager\n");
    if (refusedEntries > 1)
        log.writeLog(3, "%d objects in all were not entered: the world holds at most %d objects\n",
                     refusedEntries, maxObjects);
    refusedEntries = 0;
    std::vector<Object*> round;
    for (int rounds = 0;; ++rounds) {
        // What this round's destructors make waits for the next round.
        collectOwned(round);
        if (round.empty())
            break;
        if (rounds == maxDeletionRounds) {
            log.writeLog(3,
                         "World shut down after %d rounds of deletions with %d objects left "
                         "undeleted: their destructors kept making objects\n",
                         rounds, static_cast<int>(round.size()));
            break;
        }
        for (Object* object : round) {
            // A destructor may have deleted another object of the round itself.
            if (objectList.contains(object) || isDoomed(object))
                destroy(object);
            sayDeletionFailure();
        }
    }
    objectList.clear();
    deleteList.clear();
    refusedObjects.clear();
    viewFollowing = nullptr;
    collisionIndex->clear();
    started = false;
}

void WorldManager::collectOwned(std::vector<Object*>& owned) const {
    owned.clear();
    for (int i = 0; i < objectList.getCount(); ++i)
        owned.push_back(objectList[i]);
    for (Object* doomed : deleteList) {
        if (!objectList.contains(doomed))
            owned.push_back(doomed);
    }
    owned.insert(owned.end(), refusedObjects.begin(), refusedObjects.end());
}

void WorldManager::sayDeletionFailure() {
    if (!deletionFailure)
        return;
    // No pass is left to end: it is said, and the deletions go on.
    LogManager& log = LogManager::getInstance();
    try {
        std::rethrow_exception(std::exchange(deletionFailure, nullptr));
    } catch (const std::exception& thrown) {
        log.writeError("while the world shut down: %s", thrown.what());
    } catch (...) {
        log.writeError("while the world shut down: something that is no std::exception was "
                       "thrown");
    }
}

void WorldManager::enter(Object* object) {
    LogManager& log = LogManager::getInstance();
    if (!started) {
        log.writeLog(
            3, "Object %d was made before the world manager started: it is not in the world\n",
            object->getId());
        // Made before the program's start-up, most likely, when the log is not open either.
        if (!log.isStarted())
            std::fprintf(stderr,
                         "%s: object %d was made before the world manager started: it is not in "
                         "the world\n",
                         Platform::programName(), object->getId());
        return;
    }
    if (objectList.getCount() >= maxObjects) {
        // A game that makes too many objects would say so for each: the first is said, and the
        // count of them all when the world shuts down.
        if (refusedEntries++ == 0)
            log.writeLog(3,
                         "Object %d was not entered: the world already holds %d objects; it is "
                         "deleted at the end of the pass (any more are counted, and the count "
                         "said when the world shuts down)\n",
                         object->getId(), maxObjects);
        refusedObjects.push_back(object);
        return;
    }
    objectList.insert(object);
    collisionIndex->insert(object);
}

int WorldManager::refuseNull(const char* operation) {
    LogManager::getInstance().writeLog(3, "%s refused: the object is null\n", operation);
    return -1;
}

int WorldManager::insertObject(Object* object) {
    if (!object)
        return refuseNull("insertObject");
    if (objectList.contains(object))
        return 0;
    if (objectList.insert(object) != 0) {
        LogManager::getInstance().writeLog(
            3, "Object %d was not inserted: the world already holds %d objects\n", object->getId(),
            maxObjects);
        return -1;
    }
    collisionIndex->insert(object);
    // Listed now, so the world owns it as it owns every listed object.
    erased(refusedObjects, object);
    return 0;
}

bool WorldManager::leave(Object* object) {
    collisionIndex->remove(object);
    objectList.remove(object);
    const bool wasMarked = erased(deleteList, object);
    const bool wasRefused = erased(refusedObjects, object);
    if (viewFollowing == object)
        viewFollowing = nullptr;
    return wasMarked || wasRefused;
}

int WorldManager::removeObject(Object* object) {
    if (!object)
        return refuseNull("removeObject");
    if (leave(object))
        LogManager::getInstance().writeLog(
            1, "Object %d was taken out of the world before its deletion: its caller owns it\n",
            object->getId());
    return 0;
}

void WorldManager::forget(Object* object) {
    leave(object);
}

void WorldManager::objectChanged(Object* object) {
    collisionIndex->update(object);
}

ObjectList WorldManager::getAllObjects() const {
    LogManager::getInstance().writeLog(-5, "Retreiving all objects\n");
    return objectList;
}

ObjectList WorldManager::getObjectsOfType(std::string type) const {
    ObjectList found;
    for (int i = 0; i < objectList.getCount(); ++i) {
        if (objectList[i]->getType() == type)
            found.insert(objectList[i]);
    }
    return found;
}

void WorldManager::deliver(Object* object, const Event* event) {
    if (deletionDepth == 0) {
        deliverEvent(object, event);
        return;
    }
    // Inside a destructor, which cannot let it through: kept until the destructor returns.
    try {
        deliverEvent(object, event);
    } catch (...) {
        if (!deletionFailure)
            deletionFailure = std::current_exception();
    }
}

void WorldManager::broadcastEvent(const Event* event) {
    // The count is read afresh after every handler, which may add or remove objects.
    for (int i = 0; i < objectList.getCount(); ++i)
        deliver(objectList[i], event);
}

int WorldManager::markForDelete(Object* object) {
    if (!object)
        return refuseNull("markForDelete");
    LogManager& log = LogManager::getInstance();
    if (std::find(deleteList.begin(), deleteList.end(), object) != deleteList.end()) {
        log.writeLog(3, "OBJECT %d NOT MARKED FOR DELETION SUCCESSFULLY\n", object->getId());
        log.writeLog(3,
                     "Object %d is marked for deletion already; it is deleted once, at the end "
                     "of the pass\n",
                     object->getId());
        return -1;
    }
    log.writeLog(0, "OBJECT %d MARKED FOR DELETION SUCCESSFULLY\n", object->getId());
    deleteList.push_back(object);
    return 0;
}

int WorldManager::markAllForDelete() {
    return markAllForDeleteExcept(ObjectList());
}

int WorldManager::markAllForDeleteExcept(const ObjectList& keep) {
    // Marks leave the list as it is, so a broadcast that a handler calls this from goes on.
    int marked = 0;
    for (int i = 0; i < objectList.getCount(); ++i) {
        Object* object = objectList[i];
        if (keep.contains(object) ||
            std::find(deleteList.begin(), deleteList.end(), object) != deleteList.end())
            continue;
        markForDelete(object);
        ++marked;
    }
    return marked;
}

ObjectList WorldManager::getCollisions(const Object* object, Vector position) const {
    ObjectList collisions;
    if (!object) {
        refuseNull("getCollisions");
        return collisions;
    }
    collisionIndex->collect(placedBox(object, position), object, collisions);
    LogManager& log = LogManager::getInstance();
    for (int i = 0; i < collisions.getCount(); ++i) {
        log.writeLog(-3, "Object collision at location (%d,%d) with objects with id %d and %d\n",
                     truncatedToInt(position.x), truncatedToInt(position.y), object->getId(),
                     collisions[i]->getId());
    }
    return collisions;
}

ObjectList WorldManager::getObjectsInBox(Box box) const {
    ObjectList found;
    collisionIndex->collect(box, nullptr, found);
    return found;
}

ObjectList WorldManager::getObjectsAt(Vector point) const {
    return getObjectsInBox(Box(point, 0, 0));
}

int WorldManager::moveObject(Object* object, Vector position) {
    if (!object)
        return refuseNull("moveObject");
    if (object->getSolidity() != Solidity::Untouchable) {
        const ObjectList collisions = getCollisions(object, position);
        bool refused = false;
        for (int i = 0; i < collisions.getCount(); ++i) {
            Object* other = collisions[i];
            EventCollision collision;
            collision.setPosition(position);
            collision.setObject1(object);
            collision.setObject2(other);
            deliver(object, &collision);
            deliver(other, &collision);
            if (object->getSolidity() == Solidity::Blocking &&
                other->getSolidity() == Solidity::Blocking)
                refused = true;
        }
        if (refused)
            return -1;
    }
    const Box oldBox = placedBox(object, object->getPosition());
    object->setPosition(position);
    if (!viewFollowing || viewFollowing == object)
        centreViewOn(position);
    if (boxesOverlap(oldBox, worldBox) && !boxesOverlap(placedBox(object, position), worldBox)) {
        EventOut out;
        deliver(object, &out);
        LogManager::getInstance().writeLog(-1, "Object with id %d was sent an out of bounds evet\n",
                                           object->getId());
    }
    return 0;
}

void WorldManager::update() {
    LogManager::getInstance().writeLog(-2, "Updating game world\n");
    for (int i = 0; i < objectList.getCount(); ++i) {
        Object* object = objectList[i];
        const float speed = object->getSpeed();
        const Vector direction = object->getDirection();
        const Vector velocity(direction.x * speed, direction.y * speed);
        if (velocity.getMagnitude() == 0.0f)
            continue;
        const Vector position = object->getPosition();
        const Vector target(direction.x * speed + position.x, direction.y * speed + position.y);
        moveObject(object, target);
    }
    deleteDoomed();
}

void WorldManager::deleteMarked() {
    deleteDoomed();
}

bool WorldManager::isDoomed(const Object* object) const {
    return std::find(deleteList.begin(), deleteList.end(), object) != deleteList.end() ||
           std::find(refusedObjects.begin(), refusedObjects.end(), object) != refusedObjects.end();
}

void WorldManager::destroy(Object* object) {
    // Off the marks first, so that its destructor meets it as an object being deleted, not as a
    // marked one.
    erased(deleteList, object);
    erased(refusedObjects, object);
    ++deletionDepth;
    delete object;
    --deletionDepth;
}

void WorldManager::deleteDoomed() {
    std::vector<Object*> round;
    for (int rounds = 0; !deleteList.empty() || !refusedObjects.empty(); ++rounds) {
        if (rounds == maxDeletionRounds) {
            if (!deletionRoundsSaid)
                LogManager::getInstance().writeLog(
                    3,
                    "Deletions stopped after %d rounds with %d objects still to delete: their "
                    "destructors keep marking or making objects; the rest wait for the next "
                    "update\n",
                    rounds, static_cast<int>(deleteList.size() + refusedObjects.size()));
            deletionRoundsSaid = true;
            return;
        }
        // What this round's destructors mark or make is the next round's.
        round.assign(deleteList.begin(), deleteList.end());
        round.insert(round.end(), refusedObjects.begin(), refusedObjects.end());
        for (Object* object : round) {
            if (!isDoomed(object))
                continue;
            destroy(object);
            // The pass fails as though the handler had thrown outside a destructor; the
            // objects not yet deleted stay marked for the shut-down that follows.
            if (deletionFailure && deletionDepth == 0)
                std::rethrow_exception(std::exchange(deletionFailure, nullptr));
        }
    }
}

void WorldManager::draw() {
    for (int altitude = 0; altitude <= maxAltitude; ++altitude) {
        for (int i = 0; i < objectList.getCount(); ++i) {
            Object* object = objectList[i];
            const bool inView = boxesOverlap(placedBox(object, object->getPosition()), viewBox);
            if (!inView && !dynamic_cast<ViewObject*>(object))
                continue;
            if (object->getAltitude() == altitude)
                object->draw();
        }
    }
}

void WorldManager::setWorldBox(Box box) {
    worldBox = box;
    // Most objects lie inside the world: there the index keeps its finest cells in an array.
    collisionIndex->setRegion(box);
}

void WorldManager::setViewBox(Box box) {
    viewBox = box;
    viewBox.corner = Vector(fittingInt(box.corner.x), fittingInt(box.corner.y));
    DisplayManager::getInstance().setViewCorner(viewBox.corner);
}

void WorldManager::centreViewOn(Vector position) {
    const auto centre = [](float point, float viewSize, float worldSize) {
        int corner = truncatedToInt(point - viewSize * 0.5f);
        if (static_cast<float>(corner) + viewSize > worldSize)
            corner = truncatedToInt(worldSize - viewSize);
        if (corner < 0)
            corner = 0;
        return static_cast<float>(corner);
    };
    viewBox.corner = Vector(centre(position.x, viewBox.width, worldBox.width),
                            centre(position.y, viewBox.height, worldBox.height));
    DisplayManager::getInstance().setViewCorner(viewBox.corner);
}

int WorldManager::setViewFollowing(Object* object) {
    if (!object) {
        viewFollowing = nullptr;
        return 0;
    }
    if (!objectList.contains(object))
        return -1;
    viewFollowing = object;
    centreViewOn(object->getPosition());
    return 0;
}

} // namespace tb
