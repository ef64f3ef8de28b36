// Answers which listed objects a box overlaps: every listed object's placed box, entered in the
// cells it reaches on grids whose cells are, across and down, about the object's size, kept true
// by the world manager at every change to its list and by every object at every change to its
// position, box or solidity. Points at the objects; owns none.
#pragma once

#include <thrimble/Box.h>
#include <thrimble/ObjectList.h>

#include <cstddef>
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
    // Each axis has levels of cells twice as wide as the level below, and an object stands on
    // the lowest level of each axis where it reaches at most 2 cells: a long wall's cells are
    // long and thin. On the top level every object reaches 2 cells at most, however large.
    static constexpr int levelsPerAxis = 31;
    static constexpr int levelPairs = levelsPerAxis * levelsPerAxis;
    static constexpr int cellsPerObject = 4;
    // Twice the cells that 2000 objects can occupy, so that a lookup rarely probes far.
    static constexpr std::size_t tableSize = 16384;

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
    struct Entry {
        Object* object = nullptr;
        std::uint64_t order = 0;
        // Its pair of levels (across times levelsPerAxis plus down); -1 when the object can never
        // be touched and stands nowhere.
        int level = -1;
        CellRange cells;
        // Where the slot stands in its level's members.
        int memberIndex = -1;
    };
    // An object's place in one cell's list; an object's nodes are the slot's cellsPerObject.
    struct Node {
        int next = -1, prev = -1;
        int slot = -1;
        // The object's first cell on its level, so that a query tests it once.
        int left = 0, top = 0;
    };
    // A cell that holds at least one object, in an open-addressed table; head -1 marks a free one.
    struct Cell {
        int x = 0, y = 0, level = 0;
        int head = -1;
    };

    static bool rangeOf(const Box& placed, CellRange& range);
    static CellRange onLevel(const CellRange& range, int level);
    static int levelOf(const CellRange& finest, CellRange& range);
    static std::size_t homeOf(int level, int x, int y);
    int findCell(int level, int x, int y) const;
    void link(int level, int x, int y, int node);
    void unlink(int level, int x, int y, int node);
    void eraseCell(std::size_t hole);
    // Reads the entry's object afresh: its placed box, its level and its cells.
    void place(int slot);
    void enter(int slot);
    void leave(int slot);

    Entry entries[maxObjects];
    // Apart from the entries, so that the boxes a query tests lie close together.
    Box placedBoxes[maxObjects];
    Node nodes[maxObjects * cellsPerObject];
    Cell cells[tableSize];
    // Each pair of levels' slots, for a query too large to walk that level's cells, and the pairs
    // that hold any, with where each stands among them.
    std::vector<int> members[levelPairs];
    std::vector<int> occupied;
    int occupiedIndex[levelPairs];
    std::vector<int> freeSlots;
    std::uint64_t nextOrder = 0;
};

} // namespace tb
