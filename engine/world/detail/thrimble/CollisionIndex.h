// Answers which listed objects a box overlaps: every listed object's placed box, entered in a
// uniform grid of cells, kept true by the world manager at every change to its list and by every
// object at every change to its position, box or solidity. Points at the objects; owns none.
#pragma once

#include <thrimble/Box.h>
#include <thrimble/ObjectList.h>

#include <cstdint>
#include <vector>

namespace tb {

class Object;

class CollisionIndex {
public:
    CollisionIndex();

    // Enters an object just appended to the world's list: it comes last in list order.
    void insert(Object* object);
    // Takes out an object that has left the world's list; one it does not hold is ignored.
    void remove(Object* object);
    // Follows a change to a held object's position, box or solidity.
    void update(Object* object);
    // Forgets every object, as the world's list is emptied.
    void clear();
    bool holds(const Object* object) const;

    // Appends to found, in list order, every held object but except that can be touched and whose
    // placed box overlaps the box: what testing each listed object with boxesOverlap finds.
    void collect(const Box& box, const Object* except, ObjectList& found) const;

private:
    // The cells a placed box reaches, inclusive, on each axis.
    struct CellRange {
        int left = 0, top = 0, right = 0, bottom = 0;
        bool operator==(const CellRange& other) const {
            return left == other.left && top == other.top && right == other.right &&
                   bottom == other.bottom;
        }
        long long cellCount() const {
            return (static_cast<long long>(right) - left + 1) *
                   (static_cast<long long>(bottom) - top + 1);
        }
    };
    // Where a held object can be found: nowhere (it can never be touched), in the grid's cells,
    // or among the wide objects that every query tests.
    enum class Place : unsigned char { Nowhere, Cells, Wide };
    // An object in a bucket, with the first cell it reaches.
    struct Occupant {
        int slot;
        int left, top;
    };
    struct Entry {
        Object* object = nullptr;
        std::uint64_t order = 0;
        CellRange cells;
        Place place = Place::Nowhere;
    };

    static bool rangeOf(const Box& placed, CellRange& range);
    static std::size_t bucketOf(int cellX, int cellY);
    template <typename Visit> void forEachBucket(const CellRange& cells, Visit visit);
    // Reads the entry's object afresh: its placed box and where it belongs.
    void place(int slot);
    void enter(int slot, Place where, const CellRange& cells);
    void leave(int slot, Place where, const CellRange& cells);

    Entry entries[maxObjects];
    // Apart from the entries, so that the boxes a query tests lie close together.
    Box placedBoxes[maxObjects];
    std::vector<int> freeSlots;
    std::vector<std::vector<Occupant>> buckets;
    std::vector<int> wide;
    std::uint64_t nextOrder = 0;
};

} // namespace tb
