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
#include <climits>
#include <cmath>
#include <cstdio>

namespace tb {

namespace {

// Converting a float outside int's range (or NaN) to int is undefined: clamp first, and read NaN
// as 0. Far-off objects, flown away or placed there, are an ordinary sight in a world.
int truncatedToInt(float value) {
    if (std::isnan(value))
        return 0;
    const double wide = value;
    if (wide <= static_cast<double>(INT_MIN))
        return INT_MIN;
    if (wide >= static_cast<double>(INT_MAX))
        return INT_MAX;
    return static_cast<int>(wide);
}

} // namespace

WorldManager::WorldManager() : collisionIndex(std::make_unique<CollisionIndex>()) {
    setType("World Manager");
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
    log.writeLog(1, "World Manager started succesfully\n");
    return 0;
}

void WorldManager::shutDown() {
    LogManager::getInstance().writeLog(0, "Shutting down world manager\n");
    // One at a time from the front: each destructor takes its object off every list, and what a
    // destructor makes is appended and deleted in its turn.
    while (!objectList.isEmpty() || !deleteList.isEmpty() || !refusedObjects.empty()) {
        if (!objectList.isEmpty())
            delete objectList[0];
        else
            deleteDoomed();
    }
    collisionIndex->clear();
    started = false;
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
        log.writeLog(3,
                     "Object %d was not entered: the world already holds %d objects; it is "
                     "deleted at the end of the pass\n",
                     object->getId(), maxObjects);
        refusedObjects.push_back(object);
        return;
    }
    objectList.insert(object);
    collisionIndex->insert(object);
}

void WorldManager::insertObject(Object* object) {
    if (objectList.contains(object))
        return;
    if (objectList.insert(object) != 0) {
        LogManager::getInstance().writeLog(
            3, "Object %d was not inserted: the world already holds %d objects\n", object->getId(),
            maxObjects);
        return;
    }
    collisionIndex->insert(object);
    // Listed now, so the world owns it as it owns every listed object.
    refusedObjects.erase(std::remove(refusedObjects.begin(), refusedObjects.end(), object),
                         refusedObjects.end());
}

int WorldManager::removeObject(Object* object) {
    collisionIndex->remove(object);
    return objectList.remove(object);
}

void WorldManager::forget(Object* object) {
    removeObject(object);
    deleteList.discard(object);
    refusedObjects.erase(std::remove(refusedObjects.begin(), refusedObjects.end(), object),
                         refusedObjects.end());
    if (viewFollowing == object)
        viewFollowing = nullptr;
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

void WorldManager::broadcastEvent(const Event* event) {
    // The count is read afresh after every handler, which may add or remove objects.
    for (int i = 0; i < objectList.getCount(); ++i)
        deliverEvent(objectList[i], event);
}

int WorldManager::markForDelete(Object* object) {
    LogManager& log = LogManager::getInstance();
    if (deleteList.contains(object)) {
        log.writeLog(3, "OBJECT %d NOT MARKED FOR DELETION SUCCESSFULLY\n", object->getId());
        return -1;
    }
    log.writeLog(0, "OBJECT %d MARKED FOR DELETION SUCCESSFULLY\n", object->getId());
    deleteList.insert(object);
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
        if (keep.contains(object) || deleteList.contains(object))
            continue;
        markForDelete(object);
        ++marked;
    }
    return marked;
}

ObjectList WorldManager::getCollisions(const Object* object, Vector position) const {
    ObjectList collisions;
    collisionIndex->collect(placedBox(object, position), object, collisions);
    LogManager& log = LogManager::getInstance();
    for (int i = 0; i < collisions.getCount(); ++i) {
        log.writeLog(-3, "Object collision at location (%d,%d) with objects with id %d and %d\n",
                     truncatedToInt(position.x), truncatedToInt(position.y), object->getId(),
                     collisions[i]->getId());
    }
    return collisions;
}

int WorldManager::moveObject(Object* object, Vector position) {
    if (object->getSolidity() != Solidity::Untouchable) {
        const ObjectList collisions = getCollisions(object, position);
        bool refused = false;
        for (int i = 0; i < collisions.getCount(); ++i) {
            Object* other = collisions[i];
            EventCollision collision;
            collision.setPosition(position);
            collision.setObject1(object);
            collision.setObject2(other);
            deliverEvent(object, &collision);
            deliverEvent(other, &collision);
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
        deliverEvent(object, &out);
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

void WorldManager::deleteDoomed() {
    // Each destructor takes its object off the lists (forget), so the front is always the next.
    for (;;) {
        if (!deleteList.isEmpty())
            delete deleteList[0];
        else if (!refusedObjects.empty())
            delete refusedObjects.front();
        else
            return;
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

void WorldManager::setViewBox(Box box) {
    viewBox = box;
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
