#include <thrimble/WorldManager.h>

#include <thrimble/CollisionIndex.h>
#include <thrimble/DisplayManager.h>
#include <thrimble/EventCollision.h>
#include <thrimble/EventHandlerError.h>
#include <thrimble/EventOut.h>
#include <thrimble/LogManager.h>
#include <thrimble/Object.h>
#include <thrimble/ViewObject.h>

namespace tb {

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
    log.writeLog(1, "World Manager started succesfully\n");
    return 0;
}

void WorldManager::shutDown() {
    LogManager::getInstance().writeLog(0, "Shutting down world manager\n");
    const ObjectList everyObject = objectList;
    for (int i = 0; i < everyObject.getCount(); ++i)
        delete everyObject[i];
    // Marks that pointed at the deleted objects must not outlive them.
    deleteList.clear();
    collisionIndex->clear();
    started = false;
}

void WorldManager::insertObject(Object* object) {
    // A list never holds an object twice; the index knows in one step whether this one is listed.
    if (collisionIndex->holds(object))
        return;
    if (objectList.insert(object) == 0)
        collisionIndex->insert(object);
}

int WorldManager::removeObject(Object* object) {
    collisionIndex->remove(object);
    return objectList.remove(object);
}

void WorldManager::objectChanged(Object* object) {
    collisionIndex->update(object);
}

ObjectList WorldManager::getAllObjects() const {
    LogManager::getInstance().writeLog(-5, "Retreiving all objects\n");
    return objectList;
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

ObjectList WorldManager::getCollisions(const Object* object, Vector position) const {
    ObjectList collisions;
    collisionIndex->collect(placedBox(object, position), object, collisions);
    LogManager& log = LogManager::getInstance();
    for (int i = 0; i < collisions.getCount(); ++i) {
        log.writeLog(-3, "Object collision at location (%d,%d) with objects with id %d and %d\n",
                     static_cast<int>(position.x), static_cast<int>(position.y), object->getId(),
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
    const ObjectList doomed = deleteList;
    for (int i = 0; i < doomed.getCount(); ++i)
        delete doomed[i];
    deleteList.clear();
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
        int corner = static_cast<int>(point - viewSize * 0.5f);
        if (corner + viewSize > worldSize)
            corner = static_cast<int>(worldSize - viewSize);
        if (corner < 0)
            corner = 0;
        return static_cast<float>(corner);
    };
    viewBox.corner = Vector(centre(position.x, viewBox.width, worldBox.width),
                            centre(position.y, viewBox.height, worldBox.height));
    DisplayManager::getInstance().setViewCorner(viewBox.corner);
}

} // namespace tb
