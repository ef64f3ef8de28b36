// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// Answers which listed objects a box overlaps: every listed object's placed box, entered in the
// cells it reaches on grids whose cells are, across and down, about the object's size, kept true
// by the world manager at every change to its list and to its world box, and by every object at
// every change to its position, box or solidity. Points at the objects; owns none.
#pragma once

#include <thrimble/Box.h>
#include <thrimble/ObjectList.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace tb {

class Object;

// The least power of two not below n.
constexpr std::size_t powerOfTwoFrom(std::size_t n) {
    std::size_t power = 1;
    while (power < n)
        power *= 2;
    return power;
}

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
    // Where the finest cells are indexed directly, in tiles of plain arrays, rather than hashed:
    // the world's box, or as much of it from its corner as directTileLimit tiles cover.
    void setRegion(const Box& worldBox);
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
    // At least twice the cells that maxObjects objects can occupy, so that the table is never
    // more than half full: a free slot always ends a probe, and runs stay short.
    static constexpr std::size_t tableSize =
        powerOfTwoFrom(2 * static_cast<std::size_t>(maxObjects) * cellsPerObject);
    // The region's cells come in square tiles of 1 KiB, each made when an object first enters
    // it, so that a large world costs memory only where objects are, and a sparse one little
    // more. The tiles' table is at most 2 MiB, a world of 8192 by 8192.
    static constexpr int tileShift = 4;
    static constexpr int tileSide = 1 << tileShift;
    static constexpr long long directTileLimit = 1 << 18;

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
    // The cell's slot in the table, or -1; probes no further than the longest run ever made.
    int findCell(int level, int x, int y) const;
    // Whether the finest level's cell lies in the region, and where: its tile and its place in it.
    bool inRegion(int x, int y, std::size_t& tile, std::size_t& place) const {
        const long long across = static_cast<long long>(x) - regionLeft;
        const long long down = static_cast<long long>(y) - regionTop;
        if (across < 0 || across >= regionAcross || down < 0 || down >= regionDown)
            return false;
        tile = static_cast<std::size_t>((down >> tileShift) * tilesAcross + (across >> tileShift));
        place = static_cast<std::size_t>((down & (tileSide - 1)) * tileSide +
                                         (across & (tileSide - 1)));
        return true;
    }
    // The first node of the cell's list, or -1 for an empty cell.
    int headOf(int level, int x, int y) const;
    // The head of the cell's list, made where there is none yet.
    int& headFor(int level, int x, int y);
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
    // The most slots any lookup has had to pass, so that one for a missing cell stops there.
    std::size_t longestProbe = 0;
    // The finest level's cells in the region, tile by tile, each cell the head of its list or -1;
    // a tile not made yet holds no object.
    std::vector<std::unique_ptr<int[]>> tiles;
    int regionLeft = 0, regionTop = 0;
    long long regionAcross = 0, regionDown = 0, tilesAcross = 0;
    // Each pair of levels' slots, for a query too large to walk that level's cells, and the pairs
    // that hold any, with where each stands among them.
    std::vector<int> members[levelPairs];
    std::vector<int> occupied;
    int occupiedIndex[levelPairs];
    std::vector<int> freeSlots;
    std::uint64_t nextOrder = 0;
};

} // namespace tb
