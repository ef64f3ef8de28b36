#include <thrimble/CollisionIndex.h>

#include <thrimble/Object.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tb {

namespace {

// Cells of 4 by 4: a letter (4 by 3) or the player (5 by 3) reaches two or three across, an
// object of one cell one or two. A power of two keeps the scaling exact.
constexpr float cellsPerUnit = 0.25f;
// Cells are counted up to this far from the origin; a box beyond shares the outermost cells.
constexpr int cellLimit = 1 << 20;
// The grid's cells fold onto a square of buckets this many across, a power of two: neighbouring
// cells have neighbouring buckets, and cells share a bucket only when this many cells apart.
constexpr std::size_t bucketsAcross = 64;
constexpr std::size_t bucketCount = bucketsAcross * bucketsAcross;
// An object reaching more cells than this is kept with the wide objects, tested by every query.
constexpr long long mostCellsPerObject = 16;
// A query reaching more cells than this tests every object rather than walking the cells.
constexpr long long mostCellsPerQuery = 64;

// Clamping before the conversion keeps the mapping monotonic, so two boxes that overlap always
// share a cell, however far out they lie. Shifted to be positive, truncation is the floor.
int cellOf(float coordinate) {
    const double scaled = static_cast<double>(coordinate) * cellsPerUnit;
    const double limit = cellLimit;
    if (!(scaled > -limit))
        return -cellLimit;
    if (scaled > limit)
        return cellLimit;
    return static_cast<int>(scaled + limit) - cellLimit;
}

// The cells one axis of a box can meet: from its corner to its far edge. A box whose far edge does
// not lie beyond its corner (a negative or undefined size) meets others at its corner alone, and
// one whose corner is undefined meets nothing.
bool spanOf(float corner, float size, int& low, int& high) {
    if (std::isnan(corner))
        return false;
    const float farEdge = corner + size;
    low = cellOf(corner);
    high = farEdge > corner ? cellOf(farEdge) : low;
    return true;
}

} // namespace

CollisionIndex::CollisionIndex() : buckets(bucketCount) {
    clear();
}

bool CollisionIndex::rangeOf(const Box& placed, CellRange& range) {
    return spanOf(placed.corner.x, placed.width, range.left, range.right) &&
           spanOf(placed.corner.y, placed.height, range.top, range.bottom);
}

std::size_t CollisionIndex::bucketOf(int cellX, int cellY) {
    const auto x = static_cast<std::size_t>(static_cast<std::uint32_t>(cellX));
    const auto y = static_cast<std::size_t>(static_cast<std::uint32_t>(cellY));
    return (x & (bucketsAcross - 1)) | ((y & (bucketsAcross - 1)) * bucketsAcross);
}

// Calls visit with the bucket of every cell. An object's cells lie fewer than bucketsAcross apart,
// so no two of them share a bucket and the object stands in each bucket once.
template <typename Visit> void CollisionIndex::forEachBucket(const CellRange& cells, Visit visit) {
    static_assert(mostCellsPerObject < static_cast<long long>(bucketsAcross));
    for (int y = cells.top; y <= cells.bottom; ++y) {
        for (int x = cells.left; x <= cells.right; ++x)
            visit(buckets[bucketOf(x, y)]);
    }
}

void CollisionIndex::place(int slot) {
    Entry& entry = entries[slot];
    placedBoxes[slot] = placedBox(entry.object, entry.object->getPosition());
    entry.place = Place::Nowhere;
    if (entry.object->getSolidity() == Solidity::Untouchable ||
        !rangeOf(placedBoxes[slot], entry.cells))
        return;
    entry.place = entry.cells.cellCount() > mostCellsPerObject ? Place::Wide : Place::Cells;
}

void CollisionIndex::enter(int slot, Place where, const CellRange& cells) {
    if (where == Place::Wide)
        wide.push_back(slot);
    if (where == Place::Cells) {
        const Occupant occupant{slot, cells.left, cells.top};
        forEachBucket(cells,
                      [occupant](std::vector<Occupant>& bucket) { bucket.push_back(occupant); });
    }
}

void CollisionIndex::leave(int slot, Place where, const CellRange& cells) {
    // Order within a bucket does not matter: collect sorts what it finds.
    if (where == Place::Wide) {
        *std::find(wide.begin(), wide.end(), slot) = wide.back();
        wide.pop_back();
    }
    if (where == Place::Cells) {
        forEachBucket(cells, [slot](std::vector<Occupant>& bucket) {
            *std::find_if(bucket.begin(), bucket.end(), [slot](const Occupant& occupant) {
                return occupant.slot == slot;
            }) = bucket.back();
            bucket.pop_back();
        });
    }
}

void CollisionIndex::insert(Object* object) {
    if (holds(object) || freeSlots.empty())
        return;
    const int slot = freeSlots.back();
    freeSlots.pop_back();
    object->collisionSlot = slot;
    Entry& entry = entries[slot];
    entry.object = object;
    entry.order = nextOrder++;
    place(slot);
    enter(slot, entry.place, entry.cells);
}

void CollisionIndex::remove(Object* object) {
    if (!holds(object))
        return;
    const int slot = object->collisionSlot;
    leave(slot, entries[slot].place, entries[slot].cells);
    entries[slot] = Entry();
    object->collisionSlot = -1;
    freeSlots.push_back(slot);
}

void CollisionIndex::update(Object* object) {
    if (!holds(object))
        return;
    const int slot = object->collisionSlot;
    Entry& entry = entries[slot];
    const Place wasPlace = entry.place;
    const CellRange wasCells = entry.cells;
    place(slot);
    // Most moves stay within the same cells: only the placed box changes.
    if (entry.place == wasPlace && (wasPlace != Place::Cells || entry.cells == wasCells))
        return;
    leave(slot, wasPlace, wasCells);
    enter(slot, entry.place, entry.cells);
}

void CollisionIndex::clear() {
    for (Entry& entry : entries) {
        if (entry.object)
            entry.object->collisionSlot = -1;
        entry = Entry();
    }
    for (std::vector<Occupant>& bucket : buckets)
        bucket.clear();
    wide.clear();
    freeSlots.clear();
    for (int slot = maxObjects - 1; slot >= 0; --slot)
        freeSlots.push_back(slot);
    nextOrder = 0;
}

bool CollisionIndex::holds(const Object* object) const {
    return object->collisionSlot >= 0;
}

void CollisionIndex::collect(const Box& box, const Object* except, ObjectList& found) const {
    CellRange range;
    if (!rangeOf(box, range))
        return;
    int hits[maxObjects];
    int hitCount = 0;
    const auto test = [&](int slot) {
        if (boxesOverlap(box, placedBoxes[slot]) && entries[slot].object != except)
            hits[hitCount++] = slot;
    };
    for (const int slot : wide)
        test(slot);
    if (range.cellCount() > mostCellsPerQuery) {
        for (int slot = 0; slot < maxObjects; ++slot) {
            if (entries[slot].place == Place::Cells)
                test(slot);
        }
    } else {
        for (int y = range.top; y <= range.bottom; ++y) {
            for (int x = range.left; x <= range.right; ++x) {
                for (const Occupant& occupant : buckets[bucketOf(x, y)]) {
                    // An object that shares several cells with the query is tested in the first
                    // of them only. One that only hashes alike may pass too, but in one cell at
                    // most, and the box test turns it away.
                    if (std::max(occupant.left, range.left) == x &&
                        std::max(occupant.top, range.top) == y)
                        test(occupant.slot);
                }
            }
        }
    }
    std::sort(hits, hits + hitCount,
              [this](int a, int b) { return entries[a].order < entries[b].order; });
    for (int i = 0; i < hitCount; ++i)
        found.insert(entries[hits[i]].object);
}

} // namespace tb
