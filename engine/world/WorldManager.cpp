#include <thrimble/WorldManager.h>

#include <thrimble/EventCollision.h>
#include <thrimble/EventOut.h>
#include <thrimble/LogManager.h>
#include <thrimble/Object.h>
#include <thrimble/ViewObject.h>

#include <cstring>

namespace tb {

WorldManager::WorldManager() {
    setType("World Manager");
}

WorldManager& WorldManager::getInstance() {
    static WorldManager instance;
    return instance;
}

int WorldManager::startUp() {
    LogManager& log = LogManager::getInstance();
    log.writeLog(1, "Starting World Manager\n");
    started = true;
    objectList.clear();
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
    started = false;
}

void WorldManager::insertObject(Object* object) {
    objectList.insert(object);
}

int WorldManager::removeObject(Object* object) {
    return objectList.remove(object);
}

ObjectList WorldManager::getAllObjects() const {
    LogManager::getInstance().writeLog(-5, "Retreiving all objects\n");
    return objectList;
}

void WorldManager::broadcastEvent(const Event* event) {
    // The count is read afresh after every handler, which may add or remove objects.
    for (int i = 0; i < objectList.getCount(); ++i)
        objectList[i]->eventHandler(event);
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
    LogManager& log = LogManager::getInstance();
    refreshCollisionTable();
    const Box moving = placedBox(object, position);
    const float left = moving.corner.x, right = moving.corner.x + moving.width;
    const float top = moving.corner.y, bottom = moving.corner.y + moving.height;
    const int count = objectList.getCount();
    // Plain pointers, since a store through unsigned char could otherwise alias the vectors.
    const float* __restrict edgeLeft = collisionTable.left.data();
    const float* __restrict edgeTop = collisionTable.top.data();
    const float* __restrict edgeRight = collisionTable.right.data();
    const float* __restrict edgeBottom = collisionTable.bottom.data();
    const unsigned char* __restrict touchable = collisionTable.touchable.data();
    unsigned char* __restrict hit = collisionTable.hit.data();
    // The same inclusive comparisons as boxesOverlap, with the other boxes' far edges summed once.
    for (int i = 0; i < count; ++i) {
        const bool overlapX = ((left >= edgeLeft[i]) & (left <= edgeRight[i])) |
                              ((edgeLeft[i] >= left) & (edgeLeft[i] <= right));
        const bool overlapY = ((top >= edgeTop[i]) & (top <= edgeBottom[i])) |
                              ((edgeTop[i] >= top) & (edgeTop[i] <= bottom));
        hit[i] = overlapX & overlapY & touchable[i];
    }
    // Hits are rare: skip eight clear entries at a time, the padding after the last made clear.
    const int padded = (count + 7) / 8 * 8;
    for (int i = count; i < padded; ++i)
        hit[i] = 0;
    ObjectList collisions;
    for (int i = 0; i < count; ++i) {
        if (i % 8 == 0) {
            std::uint64_t eight;
            std::memcpy(&eight, hit + i, sizeof eight);
            if (eight == 0) {
                i += 7;
                continue;
            }
        }
        if (!hit[i])
            continue;
        Object* other = objectList[i];
        if (other == object)
            continue;
        collisions.insert(other);
        log.writeLog(-3, "Object collision at location (%d,%d) with objects with id %d and %d\n",
                     static_cast<int>(position.x), static_cast<int>(position.y), object->getId(),
                     other->getId());
    }
    return collisions;
}

void WorldManager::CollisionTable::resize(std::size_t size) {
    for (std::vector<float>* edges : {&left, &top, &right, &bottom})
        edges->resize(size);
    touchable.resize(size);
    hit.resize((size + 7) / 8 * 8);
}

void WorldManager::CollisionTable::set(std::size_t index, const Box& placed, Solidity solidity) {
    left[index] = placed.corner.x;
    top[index] = placed.corner.y;
    right[index] = placed.corner.x + placed.width;
    bottom[index] = placed.corner.y + placed.height;
    touchable[index] = solidity != Solidity::Untouchable;
}

void WorldManager::refreshCollisionTable() const {
    if (collisionTableVersion == Object::getGeometryVersion())
        return;
    collisionTable.resize(static_cast<std::size_t>(objectList.getCount()));
    for (int i = 0; i < objectList.getCount(); ++i) {
        const Object* object = objectList[i];
        collisionTable.set(i, placedBox(object, object->getPosition()), object->getSolidity());
    }
    collisionTableVersion = Object::getGeometryVersion();
}

int WorldManager::indexOf(const Object* object, int indexHint) const {
    if (indexHint >= 0 && indexHint < objectList.getCount() && objectList[indexHint] == object)
        return indexHint;
    for (int i = 0; i < objectList.getCount(); ++i) {
        if (objectList[i] == object)
            return i;
    }
    return -1;
}

// A move changes one entry: mend it in place rather than rebuilding the table, unless
// something else changed since the table was last true.
void WorldManager::patchCollisionTable(const Object* object, bool wasCurrent, int indexHint) {
    if (!wasCurrent)
        return;
    const int index = indexOf(object, indexHint);
    if (index < 0)
        return;
    collisionTable.set(index, placedBox(object, object->getPosition()), object->getSolidity());
    collisionTableVersion = Object::getGeometryVersion();
}

int WorldManager::moveObject(Object* object, Vector position) {
    return moveListedObject(object, position, -1);
}

// The move itself; the hint is where the object probably stands in the list.
int WorldManager::moveListedObject(Object* object, Vector position, int indexHint) {
    if (object->getSolidity() != Solidity::Untouchable) {
        const ObjectList collisions = getCollisions(object, position);
        bool refused = false;
        for (int i = 0; i < collisions.getCount(); ++i) {
            Object* other = collisions[i];
            EventCollision collision;
            collision.setPosition(position);
            collision.setObject1(object);
            collision.setObject2(other);
            object->eventHandler(&collision);
            other->eventHandler(&collision);
            if (object->getSolidity() == Solidity::Blocking &&
                other->getSolidity() == Solidity::Blocking)
                refused = true;
        }
        if (refused)
            return -1;
    }
    const Box oldBox = placedBox(object, object->getPosition());
    const bool tableWasCurrent = collisionTableVersion == Object::getGeometryVersion();
    object->setPosition(position);
    patchCollisionTable(object, tableWasCurrent, indexHint);
    centreViewOn(position);
    if (boxesOverlap(oldBox, worldBox) && !boxesOverlap(placedBox(object, position), worldBox)) {
        EventOut out;
        object->eventHandler(&out);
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
        moveListedObject(object, target, i);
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
}

} // namespace tb
