// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include <thrimble/CollisionIndex.h>

#include <thrimble/Object.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>

namespace tb {

namespace {

// Below this magnitude a cell is 1 wide: an object of one cell, the size of a character, then
// meets only the cells its neighbours share with it. From here on consecutive floats lie a cell
// or more apart, so each float has a cell of its own, counted in floats from here: every
// position, to infinity, gets its own cell in an int, and the mapping stays monotonic, so that two
// boxes that overlap always share a cell.
constexpr float linearLimit = 8388608.0f; // 2 to the 23rd
constexpr int cellsWithin = 1 << 23;      // linearLimit / 1

inline int cellOf(float coordinate) {
    if (coordinate > -linearLimit && coordinate < linearLimit) {
        // Shifted to be positive, truncation is the floor; exact in double.
        return static_cast<int>(static_cast<double>(coordinate) + cellsWithin) - cellsWithin;
    }
    const float magnitude = std::fabs(coordinate);
    std::uint32_t bits = 0, limitBits = 0;
    std::memcpy(&bits, &magnitude, sizeof bits);
    std::memcpy(&limitBits, &linearLimit, sizeof limitBits);
    const int beyond = static_cast<int>(bits - limitBits);
    return coordinate > 0 ? cellsWithin + beyond : -cellsWithin - beyond;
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

// Walking a cell costs a lookup, about as much as testing this many boxes: a query tests a level's
// members one by one when that is cheaper than walking the cells it reaches there.
constexpr long long boxTestsPerCell = 8;

} // namespace

CollisionIndex::CollisionIndex() {
    freeSlots.reserve(maxObjects);
    occupied.reserve(levelPairs);
    clear();
}

bool CollisionIndex::rangeOf(const Box& placed, CellRange& range) {
    return spanOf(placed.corner.x, placed.width, range.left, range.right) &&
           spanOf(placed.corner.y, placed.height, range.top, range.bottom);
}

// An arithmetic shift is the floor of the division, so the levels stay monotonic too.
CollisionIndex::CellRange CollisionIndex::onLevel(const CellRange& range, int level) {
    const int across = level / levelsPerAxis, down = level % levelsPerAxis;
    CellRange coarse;
    coarse.left = range.left >> across;
    coarse.right = range.right >> across;
    coarse.top = range.top >> down;
    coarse.bottom = range.bottom >> down;
    return coarse;
}

// The lowest level, on each axis, where the range reaches at most 2 cells; writes the range there.
int CollisionIndex::levelOf(const CellRange& finest, CellRange& range) {
    int across = 0, down = 0;
    while ((finest.right >> across) - (finest.left >> across) > 1)
        ++across;
    while ((finest.bottom >> down) - (finest.top >> down) > 1)
        ++down;
    const int level = across * levelsPerAxis + down;
    range = onLevel(finest, level);
    return level;
}

std::size_t CollisionIndex::homeOf(int level, int x, int y) {
    std::uint64_t h = static_cast<std::uint32_t>(x) |
                      static_cast<std::uint64_t>(static_cast<std::uint32_t>(y)) << 32;
    h ^= static_cast<std::uint64_t>(level) * 0x9E3779B97F4A7C15ull;
    h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
    h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
    return static_cast<std::size_t>(h ^ (h >> 31)) & (tableSize - 1);
}

int CollisionIndex::findCell(int level, int x, int y) const {
    std::size_t i = homeOf(level, x, y);
    for (std::size_t probe = 0; probe <= longestProbe; ++probe, i = (i + 1) & (tableSize - 1)) {
        const Cell& cell = cells[i];
        if (cell.head < 0)
            return -1;
        if (cell.x == x && cell.y == y && cell.level == level)
            return static_cast<int>(i);
    }
    return -1;
}

int CollisionIndex::headOf(int level, int x, int y) const {
    std::size_t tile = 0, place = 0;
    if (level == 0 && inRegion(x, y, tile, place))
        return tiles[tile] ? tiles[tile][place] : -1;
    const int cell = findCell(level, x, y);
    return cell < 0 ? -1 : cells[cell].head;
}

int& CollisionIndex::headFor(int level, int x, int y) {
    std::size_t tile = 0, place = 0;
    if (level == 0 && inRegion(x, y, tile, place)) {
        std::unique_ptr<int[]>& cellsOfTile = tiles[tile];
        if (!cellsOfTile) {
            cellsOfTile = std::make_unique<int[]>(tileSide * tileSide);
            std::fill(cellsOfTile.get(), cellsOfTile.get() + tileSide * tileSide, -1);
        }
        return cellsOfTile[place];
    }
    static_assert(tableSize >= 2 * static_cast<std::size_t>(maxObjects) * cellsPerObject);
    std::size_t i = homeOf(level, x, y);
    for (std::size_t probe = 0; probe < tableSize; ++probe, i = (i + 1) & (tableSize - 1)) {
        Cell& cell = cells[i];
        if (cell.head >= 0 && !(cell.x == x && cell.y == y && cell.level == level))
            continue;
        if (cell.head < 0) {
            cell.x = x;
            cell.y = y;
            cell.level = level;
            longestProbe = std::max(longestProbe, probe);
        }
        return cell.head;
    }
    // The table holds at most half as many cells as it has slots, so a free one always ends the
    // probe above.
    std::terminate();
}

void CollisionIndex::link(int level, int x, int y, int node) {
    int& head = headFor(level, x, y);
    nodes[node].prev = -1;
    nodes[node].next = head;
    if (head >= 0)
        nodes[head].prev = node;
    head = node;
}

void CollisionIndex::unlink(int level, int x, int y, int node) {
    const Node& gone = nodes[node];
    if (gone.next >= 0)
        nodes[gone.next].prev = gone.prev;
    if (gone.prev >= 0) {
        nodes[gone.prev].next = gone.next;
        return;
    }
    std::size_t tile = 0, place = 0;
    if (level == 0 && inRegion(x, y, tile, place)) {
        tiles[tile][place] = gone.next;
        return;
    }
    const int index = findCell(level, x, y);
    cells[index].head = gone.next;
    if (gone.next < 0)
        eraseCell(static_cast<std::size_t>(index));
}

// Linear probing's deletion: later cells of the same run move back into the hole unless their
// home lies after it, so that every lookup still finds its cell before a free one. Cells only
// move nearer their homes, so longestProbe stays a bound.
void CollisionIndex::eraseCell(std::size_t hole) {
    std::size_t next = hole;
    for (std::size_t probe = 0; probe < tableSize; ++probe) {
        next = (next + 1) & (tableSize - 1);
        const Cell& candidate = cells[next];
        if (candidate.head < 0)
            break;
        const std::size_t home = homeOf(candidate.level, candidate.x, candidate.y);
        const bool homeAfterHole =
            hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
        if (!homeAfterHole) {
            cells[hole] = candidate;
            hole = next;
        }
    }
    cells[hole].head = -1;
}

void CollisionIndex::place(int slot) {
    Entry& entry = entries[slot];
    placedBoxes[slot] = placedBox(entry.object, entry.object->getPosition());
    entry.level = -1;
    CellRange finest;
    if (entry.object->getSolidity() == Solidity::Untouchable || !rangeOf(placedBoxes[slot], finest))
        return;
    entry.level = levelOf(finest, entry.cells);
}

void CollisionIndex::enter(int slot) {
    Entry& entry = entries[slot];
    if (entry.level < 0)
        return;
    std::vector<int>& levelMembers = members[entry.level];
    if (levelMembers.empty()) {
        occupiedIndex[entry.level] = static_cast<int>(occupied.size());
        occupied.push_back(entry.level);
    }
    entry.memberIndex = static_cast<int>(levelMembers.size());
    levelMembers.push_back(slot);
    int node = slot * cellsPerObject;
    for (int y = entry.cells.top; y <= entry.cells.bottom; ++y) {
        for (int x = entry.cells.left; x <= entry.cells.right; ++x, ++node) {
            nodes[node].slot = slot;
            nodes[node].left = entry.cells.left;
            nodes[node].top = entry.cells.top;
            link(entry.level, x, y, node);
        }
    }
}

void CollisionIndex::leave(int slot) {
    Entry& entry = entries[slot];
    if (entry.level < 0)
        return;
    std::vector<int>& levelMembers = members[entry.level];
    const int last = levelMembers.back();
    levelMembers[static_cast<std::size_t>(entry.memberIndex)] = last;
    entries[last].memberIndex = entry.memberIndex;
    levelMembers.pop_back();
    entry.memberIndex = -1;
    if (levelMembers.empty()) {
        const int moved = occupied.back();
        occupied[static_cast<std::size_t>(occupiedIndex[entry.level])] = moved;
        occupiedIndex[moved] = occupiedIndex[entry.level];
        occupied.pop_back();
    }
    int node = slot * cellsPerObject;
    for (int y = entry.cells.top; y <= entry.cells.bottom; ++y) {
        for (int x = entry.cells.left; x <= entry.cells.right; ++x, ++node)
            unlink(entry.level, x, y, node);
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
    enter(slot);
}

void CollisionIndex::remove(Object* object) {
    if (!holds(object))
        return;
    const int slot = object->collisionSlot;
    leave(slot);
    entries[slot] = Entry();
    object->collisionSlot = -1;
    freeSlots.push_back(slot);
}

void CollisionIndex::update(Object* object) {
    if (!holds(object))
        return;
    const int slot = object->collisionSlot;
    Entry& entry = entries[slot];
    const Entry was = entry;
    place(slot);
    // Most moves stay within the same cells: only the placed box changes.
    if (entry.level == was.level && (was.level < 0 || entry.cells == was.cells))
        return;
    const Entry now = entry;
    entry = was;
    leave(slot);
    entry.level = now.level;
    entry.cells = now.cells;
    enter(slot);
}

void CollisionIndex::clear() {
    for (Entry& entry : entries) {
        if (entry.object)
            entry.object->collisionSlot = -1;
        entry = Entry();
    }
    for (Cell& cell : cells)
        cell.head = -1;
    longestProbe = 0;
    for (std::unique_ptr<int[]>& tile : tiles)
        tile.reset();
    for (std::vector<int>& levelMembers : members)
        levelMembers.clear();
    occupied.clear();
    freeSlots.clear();
    for (int slot = maxObjects - 1; slot >= 0; --slot)
        freeSlots.push_back(slot);
    nextOrder = 0;
}

void CollisionIndex::setRegion(const Box& worldBox) {
    // Every held object leaves under the old region and enters under the new one.
    std::vector<int> held;
    for (int slot = 0; slot < maxObjects; ++slot) {
        if (!entries[slot].object)
            continue;
        leave(slot);
        held.push_back(slot);
    }
    CellRange region;
    long long across = 0, down = 0;
    if (rangeOf(worldBox, region)) {
        across = static_cast<long long>(region.right) - region.left + 1;
        down = static_cast<long long>(region.bottom) - region.top + 1;
    }
    // A world too large keeps its first tiles from the corner, where a view usually starts; the
    // rest of it is hashed like the world outside.
    const auto tilesFor = [](long long cells) { return (cells + tileSide - 1) >> tileShift; };
    across = std::min(across, directTileLimit * tileSide);
    if (across > 0)
        down = std::min(down, directTileLimit / tilesFor(across) * tileSide);
    regionLeft = region.left;
    regionTop = region.top;
    regionAcross = across;
    regionDown = down;
    tilesAcross = tilesFor(across);
    tiles.clear();
    tiles.resize(static_cast<std::size_t>(tilesAcross * tilesFor(down)));
    for (const int slot : held)
        enter(slot);
}

bool CollisionIndex::holds(const Object* object) const {
    return object->collisionSlot >= 0;
}

void CollisionIndex::collect(const Box& box, const Object* except, ObjectList& found) const {
    CellRange finest;
    if (!rangeOf(box, finest))
        return;
    int hits[maxObjects];
    int hitCount = 0;
    // A held object is known by its slot; one not held has none.
    const int exceptSlot = except ? except->collisionSlot : -1;
    const auto test = [&](int slot) {
        if (slot != exceptSlot && boxesOverlap(box, placedBoxes[slot]))
            hits[hitCount++] = slot;
    };
    for (const int level : occupied) {
        const std::vector<int>& levelMembers = members[level];
        const CellRange range = onLevel(finest, level);
        if (range.cellCount() * boxTestsPerCell > static_cast<long long>(levelMembers.size())) {
            for (const int slot : levelMembers)
                test(slot);
            continue;
        }
        // The mover's own cells need no lookup: its node there leads both ways along the cell's
        // list. Most moves are short, so most queries lie in the mover's own cells.
        const Entry* own =
            exceptSlot >= 0 && entries[exceptSlot].level == level ? &entries[exceptSlot] : nullptr;
        for (int y = range.top; y <= range.bottom; ++y) {
            for (int x = range.left; x <= range.right; ++x) {
                // An object that shares several cells with the query is tested in the first of
                // them only.
                const auto visit = [&](int node) {
                    const Node& occupant = nodes[node];
                    if (std::max(occupant.left, range.left) == x &&
                        std::max(occupant.top, range.top) == y)
                        test(occupant.slot);
                };
                if (own && x >= own->cells.left && x <= own->cells.right && y >= own->cells.top &&
                    y <= own->cells.bottom) {
                    const int across = own->cells.right - own->cells.left + 1;
                    const int mine = exceptSlot * cellsPerObject + (y - own->cells.top) * across +
                                     (x - own->cells.left);
                    for (int node = nodes[mine].prev; node >= 0; node = nodes[node].prev)
                        visit(node);
                    for (int node = nodes[mine].next; node >= 0; node = nodes[node].next)
                        visit(node);
                    continue;
                }
                for (int node = headOf(level, x, y); node >= 0; node = nodes[node].next)
                    visit(node);
            }
        }
    }
    const auto inListOrder = [this](int a, int b) { return entries[a].order < entries[b].order; };
    // Mostly a handful: sorted in place, without the library's moves.
    if (hitCount > 16) {
        std::sort(hits, hits + hitCount, inListOrder);
    } else {
        for (int i = 1; i < hitCount; ++i) {
            const int hit = hits[i];
            int j = i;
            for (; j > 0 && inListOrder(hit, hits[j - 1]); --j)
                hits[j] = hits[j - 1];
            hits[j] = hit;
        }
    }
    for (int i = 0; i < hitCount; ++i)
        found.insert(entries[hits[i]].object);
}

} // namespace tb
