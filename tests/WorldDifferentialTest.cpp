// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// The world against a plain model of it: seeded random scenarios of making, moving, changing,
// marking, deleting, removing and inserting objects and shutting the world down, with handlers
// and destructors that do the same during collision and out events and deletions, run on both,
// on several layouts of a level and in a full world. After every step the events each object
// heard, the deaths, the list and every object's place must agree, and getCollisions must find
// what testing every listed object in list order finds.
#include "WorldFixture.h"
#include <thrimble/EventCollision.h>
#include <thrimble/EventOut.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>

namespace {

using tb::Box;
using tb::Solidity;
using tb::Vector;

// Exact, and the same text for every NaN.
std::string text(float value) {
    if (std::isnan(value))
        return "nan";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%a", static_cast<double>(value));
    return buffer;
}

std::string text(Vector v) {
    return "(" + text(v.x) + "," + text(v.y) + ")";
}

std::string text(const Box& box) {
    return text(box.corner) + " " + text(box.width) + "x" + text(box.height);
}

Box placed(const Box& box, Vector at) {
    return Box(Vector(box.corner.x + at.x, box.corner.y + at.y), box.width, box.height);
}

class Scenario;

// A world as the scenario sees it: objects go by the numbers 0, 1, 2... in the order made.
class Arena {
public:
    virtual ~Arena() = default;
    virtual void make() = 0;
    virtual int move(int n, Vector to) = 0;
    virtual void setPosition(int n, Vector at) = 0;
    virtual void setBox(int n, Box box) = 0;
    virtual void setSolidity(int n, Solidity solidity) = 0;
    virtual void setVelocity(int n, Vector velocity) = 0;
    virtual int mark(int n) = 0;
    virtual int remove(int n) = 0;
    virtual void insert(int n) = 0;
    virtual void setWorldBox(const Box& box) = 0;
    // Deletes the object directly, as its owner may once it has taken it out of the world.
    virtual void destroy(int n) = 0;
    virtual void update() = 0;
    // The world forgets its objects (startUp), or deletes them all and starts again.
    virtual void restart() = 0;
    virtual void shutDownAndRestart() = 0;
    virtual int made() const = 0;
    virtual bool alive(int n) const = 0;
    virtual std::vector<int> listed() const = 0;
    // Each listed object's number, position, box and solidity, in list order.
    virtual std::string state() const = 0;
    // What a move of object n (or, for -1, of an unlisted object with the box) to t would meet.
    virtual std::vector<int> collisions(int n, const Box& box, Vector t) = 0;
    // What stands in the box: the world's getObjectsInBox, or every listed object tested.
    virtual std::vector<int> inBox(const Box& box) = 0;

    void heard(int receiver, const tb::Event* event, int first, int second, Vector at);
    void heardOut(int receiver);
    // Called from the object's destructor, before it leaves the world.
    void died(int n);

    Scenario* scenario = nullptr;
    std::vector<std::string> journal;
};

// The layouts of a level that a world must stay fast for, each also mixed with the ordinary one:
// walls longer than a grid's cells, objects flown far off, a row of objects far apart. Objects
// across the world's edges, where the index's finest cells go from its array to its table, with
// the world's box changed now and then; a world too large for the array, whose far part is
// hashed. A full world holds maxObjects objects, so that further ones are refused: untouchable
// ones, or long walls far off that fill the index's table as much as any world can.
enum class Layout { Ordinary, LongWalls, FarOff, Row, WorldEdges, HugeWorld, Full, FullOfWalls };

// The world boxes a WorldEdges scenario moves between: the screen, one off the origin, one of no
// size, one of negative width, one wider than the index's array, one reaching far both ways.
const Box worldBoxes[] = {
    {{0, 0}, 120, 36}, {{-37.5f, -10}, 200, 80}, {{5, 5}, 0, 0},
    {{0, 0}, -10, 20}, {{10, 10}, 3e7f, 40},     {{-1e9f, -3}, 2e9f, 6},
};
// A world whose array reaches only its first rows: objects at y 0 to 50 lie on both sides.
const Box hugeWorld(Vector(-20, -20), 1e7f, 1e7f);

// Positions, boxes, solidities and velocities, drawn from a seeded generator.
class Draws {
public:
    Draws(unsigned seed, Layout layout) : random(seed), layout(layout) {}

    Vector position() {
        if (layout == Layout::WorldEdges && pick(2)) {
            // On, just inside or just outside an edge of the world's box, on each axis.
            const float offsets[] = {0, 0.5f, -0.5f, 1, -1, uniform(-3, 3)};
            const auto nearEdge = [&](float corner, float size) {
                return (pick(2) ? corner : corner + size) + offsets[pick(6)];
            };
            return Vector(nearEdge(edges.corner.x, edges.width),
                          pick(3) ? nearEdge(edges.corner.y, edges.height) : coordinate(-15, 50));
        }
        if (layout == Layout::FarOff && pick(2))
            return Vector(farCoordinate(), pick(2) ? farCoordinate() : coordinate(-15, 50));
        if (layout == Layout::Row && pick(3)) {
            // On a row 256 cells apart, or at other powers of two apart.
            const float apart = pick(3) ? 256.0f : std::ldexp(1.0f, 8 + pick(20));
            const float offsets[] = {0, 0.5f, -0.5f, 1, uniform(-3, 3)};
            return Vector(static_cast<float>(pick(13) - 4) * apart + offsets[pick(5)],
                          coordinate(5, 15));
        }
        const float right = layout == Layout::LongWalls ? 400.0f : 135.0f;
        return Vector(coordinate(-15, right), coordinate(-15, 50));
    }

    Box box() {
        if (layout == Layout::LongWalls && pick(2)) {
            const float lengths[] = {63, 64, 65, 66, 127, 128, 129, 300, 1000};
            const float length = lengths[pick(9)], thickness = static_cast<float>(pick(3));
            const float along = pick(2) ? -length * 0.5f : 0.0f;
            if (pick(4) == 0)
                return Box(Vector(-thickness * 0.5f, along), thickness, length);
            return Box(Vector(along, -thickness * 0.5f), length, thickness);
        }
        if (layout == Layout::FarOff && pick(3) == 0) {
            // Wide enough to reach across where the cells' widths change.
            const float sizes[] = {1, 100, 1e4f, 1e6f, 16777216.0f, 3e7f, 1e9f};
            const float w = sizes[pick(7)], h = sizes[pick(7)];
            return Box(Vector(-w * uniform(0, 1), -h * uniform(0, 1)), w, h);
        }
        const int kind = pick(20);
        if (kind < 12) {
            // Whole sizes centred on the position, as sprites give: edges meet edges exactly.
            const float sizes[] = {0, 1, 2, 3, 4, 5, 8};
            const float w = sizes[pick(7)], h = sizes[pick(7)];
            return Box(Vector(-w * 0.5f, -h * 0.5f), w, h);
        }
        if (kind < 15)
            return Box(Vector(uniform(-6, 1), uniform(-6, 1)), uniform(0, 12), uniform(0, 12));
        if (kind < 17)
            return Box(Vector(-uniform(0, 1e7f), -3), uniform(0, 2e7f), uniform(0, 1e30f));
        if (kind < 19)
            return Box(Vector(uniform(-3, 3), uniform(-3, 3)), uniform(-8, 0), uniform(-8, 2));
        const float odd[] = {INFINITY, -INFINITY, NAN, 1e38f};
        const float corner = pick(2) ? odd[pick(4)] : 0.0f;
        return Box(Vector(corner, -1), odd[pick(4)], 2);
    }

    Solidity solidity() {
        const Solidity kinds[] = {Solidity::Blocking, Solidity::Blocking, Solidity::Passable,
                                  Solidity::Passable, Solidity::Untouchable};
        return kinds[pick(5)];
    }

    Vector velocity() {
        if (pick(3) == 0)
            return Vector(0, 0);
        if (pick(20) == 0)
            return Vector(uniform(-1e9f, 1e9f), uniform(-50, 50));
        return Vector(uniform(-3, 3), uniform(-3, 3));
    }

    int pick(int below) { return std::uniform_int_distribution<int>(0, below - 1)(random); }

    // The world's box, whose edges WorldEdges positions lie about.
    Box edges = worldBoxes[0];

private:
    float uniform(float low, float high) {
        return std::uniform_real_distribution<float>(low, high)(random);
    }

    // Mostly inside or near the world, on whole and half cells, sometimes far off or undefined.
    float coordinate(float low, float high) {
        const int kind = pick(40);
        if (kind < 20)
            return std::round(uniform(low, high) * 2) * 0.5f;
        if (kind < 31)
            return uniform(low, high);
        // Far enough apart for the index's cells to fold onto the same buckets.
        if (kind < 35)
            return uniform(-300, 300);
        const float odd[] = {1e6f, -3e9f, 1e30f, -INFINITY, NAN};
        return odd[kind - 35];
    }

    // Beyond any grid of cells that counts up to a limit, and either side of where a float's step
    // reaches a cell's width.
    float farCoordinate() {
        const float magnitudes[] = {1e6f, 5e6f, 16777216.0f, 33554432.0f, 1e8f,
                                    1e9f, 3e9f, 1e20f,       1e38f,       INFINITY};
        float at = magnitudes[pick(10)];
        if (std::isfinite(at) && pick(2))
            at = std::nextafter(at, pick(2) ? INFINITY : 0.0f) +
                 static_cast<float>(pick(3)) * std::ldexp(at, -23);
        if (pick(3) == 0 && std::isfinite(at))
            at += uniform(-40, 40);
        return pick(2) ? at : -at;
    }

    std::mt19937 random;
    Layout layout;
};

// Draws the operations and the handlers' reactions; two scenarios of one seed on two arenas that
// behave alike draw alike.
class Scenario : public Draws {
public:
    Scenario(Arena& arena, unsigned seed, Layout layout)
        : Draws(seed, layout), arena(arena),
          mostListed(layout == Layout::Full || layout == Layout::FullOfWalls ? tb::maxObjects + 10
                                                                             : 120),
          layout(layout) {
        arena.scenario = this;
    }

    void step() {
        reactionsLeft = mostReactionsPerStep;
        const int op = pick(100);
        if (op < 14)
            makeOne();
        else if (op < 34)
            moveOne();
        else if (op < 72)
            change(pick(5));
        else if (op < 74)
            destroyOne();
        else if (op < 80)
            markOne();
        else if (op < 93)
            arena.update();
        else if (op < 96)
            removeOne();
        else if (op < 98)
            insertOne();
        else if (op < 99 && layout == Layout::WorldEdges)
            changeWorldBox();
        else if (pick(10) == 0)
            arena.restart();
        else if (pick(10) == 0)
            arena.shutDownAndRestart();
    }

    // A handler's reaction to an event: now and then one more operation, nested a little.
    void react() {
        if (depth >= 3 || reactionsLeft == 0 || pick(4) != 0)
            return;
        --reactionsLeft;
        ++depth;
        const int what = pick(8);
        if (what == 0)
            makeOne();
        else if (what <= 2)
            moveOne();
        else if (what == 3)
            markOne();
        else if (what == 4)
            pick(3) == 0 ? removeOne() : insertOne();
        else
            change(pick(4));
        --depth;
    }

private:
    // Any living object, listed or not, but the fillers; -1 when none lives.
    int anyAlive() {
        const int made = arena.made() - fillers;
        if (made <= 0)
            return -1;
        for (int tries = 0; tries < 8; ++tries) {
            const int n = fillers + pick(made);
            if (arena.alive(n))
                return n;
        }
        return -1;
    }

    void makeOne() {
        if (arena.listed().size() > mostListed)
            return;
        arena.make();
        const int n = arena.made() - 1;
        // A new object is sometimes moved as made, with no setter in between.
        if (pick(4) == 0)
            return;
        if (pick(2))
            arena.setBox(n, box());
        if (pick(2))
            arena.setSolidity(n, solidity());
        if (pick(2))
            arena.setPosition(n, position());
        if (pick(2))
            arena.setVelocity(n, velocity());
    }

    void moveOne() {
        const int n = anyAlive();
        if (n < 0)
            return;
        const Vector to = position();
        arena.journal.push_back("move " + std::to_string(n) + " to " + text(to) + ": " +
                                std::to_string(arena.move(n, to)));
    }

    void change(int what) {
        const int n = anyAlive();
        if (n < 0)
            return;
        if (what == 0)
            arena.setPosition(n, position());
        else if (what == 1)
            arena.setBox(n, box());
        else if (what == 2)
            arena.setSolidity(n, solidity());
        else
            arena.setVelocity(n, velocity());
    }

    void markOne() {
        const int n = anyAlive();
        if (n >= 0)
            arena.journal.push_back("mark " + std::to_string(n) + ": " +
                                    std::to_string(arena.mark(n)));
    }

    void destroyOne() {
        const int n = anyAlive();
        if (n >= 0)
            arena.destroy(n);
    }

    void removeOne() {
        const std::vector<int> listed = arena.listed();
        if (listed.empty())
            return;
        const int n = listed[pick(static_cast<int>(listed.size()))];
        arena.journal.push_back("remove " + std::to_string(n) + ": " +
                                std::to_string(arena.remove(n)));
    }

    void changeWorldBox() {
        edges = worldBoxes[pick(static_cast<int>(std::size(worldBoxes)))];
        arena.journal.push_back("world box " + text(edges));
        arena.setWorldBox(edges);
    }

    void insertOne() {
        std::vector<bool> isListed(static_cast<std::size_t>(arena.made()));
        for (const int n : arena.listed())
            isListed[static_cast<std::size_t>(n)] = true;
        for (int n = 0; n < arena.made(); ++n) {
            if (arena.alive(n) && !isListed[static_cast<std::size_t>(n)]) {
                arena.insert(n);
                return;
            }
        }
    }

public:
    // Objects made before the scenario began, which it does not change, move, mark or delete.
    int fillers = 0;

private:
    Arena& arena;
    std::size_t mostListed;
    Layout layout;
    int depth = 0;
    // A box that reaches a whole world of walls hears thousands of collisions: their reactions,
    // nested, would never end.
    static constexpr int mostReactionsPerStep = 50;
    int reactionsLeft = mostReactionsPerStep;
};

void Arena::heard(int receiver, const tb::Event*, int first, int second, Vector at) {
    journal.push_back(std::to_string(receiver) + " heard collision " + std::to_string(first) + " " +
                      std::to_string(second) + " at " + text(at));
    scenario->react();
}

void Arena::heardOut(int receiver) {
    journal.push_back(std::to_string(receiver) + " heard out");
    scenario->react();
}

void Arena::died(int n) {
    journal.push_back(std::to_string(n) + " died");
    if (scenario)
        scenario->react();
}

// The engine's world, with objects that hand every collision and out event to the scenario.
class EngineArena : public Arena {
public:
    class Actor : public tb::Object {
    public:
        Actor(EngineArena& arena, int number) : arena(arena), number(number) {}
        // A destructor that acts as a handler does: it may mark, make, move and remove others.
        ~Actor() override {
            arena.actors[number] = nullptr;
            arena.died(number);
        }
        int eventHandler(const tb::Event* event) override {
            if (event->isType(tb::collisionEventType)) {
                const auto* collision = static_cast<const tb::EventCollision*>(event);
                arena.heard(number, event, numberOf(collision->getObject1()),
                            numberOf(collision->getObject2()), collision->getPosition());
            } else if (event->isType(tb::outEventType)) {
                arena.heardOut(number);
            }
            return 0;
        }
        static int numberOf(const tb::Object* object) {
            const auto* actor = dynamic_cast<const Actor*>(object);
            return actor ? actor->number : -1;
        }

    private:
        EngineArena& arena;
        int number;
    };

    EngineArena() : lens(new tb::Object) { world.removeObject(lens.get()); }

    // The world deletes what it lists; what it no longer lists is deleted here.
    ~EngineArena() override {
        scenario = nullptr;
        world.shutDown();
        for (Actor* actor : actors)
            delete actor;
        world.startUp();
    }

    void make() override {
        actors.push_back(nullptr);
        everMade.push_back(nullptr);
        actors.back() = everMade.back() = new Actor(*this, static_cast<int>(actors.size()) - 1);
    }
    int move(int n, Vector to) override { return world.moveObject(actors[n], to); }
    void setPosition(int n, Vector at) override { actors[n]->setPosition(at); }
    void setBox(int n, Box box) override { actors[n]->setBox(box); }
    void setSolidity(int n, Solidity solidity) override { actors[n]->setSolidity(solidity); }
    void setVelocity(int n, Vector velocity) override { actors[n]->setVelocity(velocity); }
    int mark(int n) override { return world.markForDelete(actors[n]); }
    // A dying object's destructor may take itself out: the pointer is good until it ends.
    int remove(int n) override { return world.removeObject(everMade[n]); }
    void insert(int n) override { world.insertObject(actors[n]); }
    void setWorldBox(const Box& box) override { world.setWorldBox(box); }
    void destroy(int n) override { delete actors[n]; }
    void update() override { world.update(); }
    void restart() override { world.startUp(); }
    void shutDownAndRestart() override {
        world.shutDown();
        world.startUp();
    }
    int made() const override { return static_cast<int>(actors.size()); }
    bool alive(int n) const override { return actors[n] != nullptr; }

    std::vector<int> listed() const override {
        std::vector<int> numbers;
        const tb::ObjectList all = world.getAllObjects();
        for (int i = 0; i < all.getCount(); ++i)
            numbers.push_back(Actor::numberOf(all[i]));
        return numbers;
    }

    std::string state() const override {
        std::string out;
        const tb::ObjectList all = world.getAllObjects();
        for (int i = 0; i < all.getCount(); ++i) {
            out += std::to_string(Actor::numberOf(all[i])) + " " + text(all[i]->getPosition()) +
                   " " + text(all[i]->getBox()) + " " +
                   std::to_string(static_cast<int>(all[i]->getSolidity())) + "\n";
        }
        return out;
    }

    std::vector<int> inBox(const Box& box) override {
        const tb::ObjectList found = world.getObjectsInBox(box);
        std::vector<int> numbers;
        for (int i = 0; i < found.getCount(); ++i)
            numbers.push_back(Actor::numberOf(found[i]));
        return numbers;
    }

    std::vector<int> collisions(int n, const Box& box, Vector t) override {
        const tb::Object* mover = n >= 0 ? actors[n] : lens.get();
        if (n < 0)
            lens->setBox(box);
        const tb::ObjectList found = world.getCollisions(mover, t);
        std::vector<int> numbers;
        for (int i = 0; i < found.getCount(); ++i)
            numbers.push_back(Actor::numberOf(found[i]));
        // The plain computation, on the engine's own list.
        std::vector<int> plain;
        const tb::ObjectList all = world.getAllObjects();
        const Box moved = tb::placedBox(mover, t);
        for (int i = 0; i < all.getCount(); ++i) {
            const tb::Object* other = all[i];
            if (other != mover && other->getSolidity() != Solidity::Untouchable &&
                tb::boxesOverlap(moved, tb::placedBox(other, other->getPosition())))
                plain.push_back(Actor::numberOf(other));
        }
        EXPECT_EQ(numbers, plain) << "getCollisions against every listed object, at " << text(t);
        return numbers;
    }

    std::vector<Actor*> actors;
    std::vector<Actor*> everMade;

private:
    tb::WorldManager& world = tb::WorldManager::getInstance();
    std::unique_ptr<tb::Object> lens;
};

// The world as plainly as it can be said: every move tests every listed object in list order.
class ModelArena : public Arena {
public:
    struct Body {
        Vector position;
        Box box;
        Solidity solidity = Solidity::Blocking;
        Vector direction;
        float speed = 0;
        bool alive = true;
    };

    explicit ModelArena(Box worldBox) : worldBox(worldBox) {}

    // An object made while the world is full is not listed; the world deletes it at the end of
    // the pass.
    void make() override {
        bodies.push_back(Body());
        const int n = static_cast<int>(bodies.size()) - 1;
        if (list.size() >= tb::maxObjects) {
            refused.push_back(n);
            ++refusals;
            return;
        }
        list.push_back(n);
    }

    int move(int n, Vector to) override {
        if (bodies[n].solidity != Solidity::Untouchable) {
            bool refused = false;
            for (const int other : collisions(n, bodies[n].box, to)) {
                heard(n, nullptr, n, other, to);
                heard(other, nullptr, n, other, to);
                refused |= bodies[n].solidity == Solidity::Blocking &&
                           bodies[other].solidity == Solidity::Blocking;
            }
            if (refused)
                return -1;
        }
        const Box old = placed(bodies[n].box, bodies[n].position);
        bodies[n].position = to;
        if (tb::boxesOverlap(old, worldBox) &&
            !tb::boxesOverlap(placed(bodies[n].box, to), worldBox))
            heardOut(n);
        return 0;
    }

    void setPosition(int n, Vector at) override { bodies[n].position = at; }
    void setBox(int n, Box box) override { bodies[n].box = box; }
    void setSolidity(int n, Solidity solidity) override { bodies[n].solidity = solidity; }
    void setVelocity(int n, Vector velocity) override {
        Body& body = bodies[n];
        body.speed = velocity.getMagnitude();
        body.direction =
            body.speed > 0 ? Vector(velocity.x / body.speed, velocity.y / body.speed) : velocity;
    }

    int mark(int n) override {
        if (has(doomed, n))
            return -1;
        doomed.push_back(n);
        return 0;
    }

    // The world forgets the object wholly, marked or refused, and hands it over.
    int remove(int n) override {
        erase(list, n);
        erase(doomed, n);
        erase(refused, n);
        return 0;
    }

    void insert(int n) override {
        if (has(list, n) || list.size() >= tb::maxObjects)
            return;
        list.push_back(n);
        erase(refused, n);
    }
    void setWorldBox(const Box& box) override { worldBox = box; }

    // The destructor runs first, while the object is still listed; then it leaves every list.
    void destroy(int n) override {
        bodies[n].alive = false;
        died(n);
        remove(n);
    }

    // The world takes its own object off the marks before its destructor runs.
    void worldDestroys(int n) {
        erase(doomed, n);
        erase(refused, n);
        destroy(n);
    }

    void update() override {
        for (std::size_t i = 0; i < list.size(); ++i) {
            const int n = list[i];
            const Body body = bodies[n];
            if ((body.direction * body.speed).getMagnitude() == 0.0f)
                continue;
            move(n, Vector(body.direction.x * body.speed + body.position.x,
                           body.direction.y * body.speed + body.position.y));
        }
        deleteDoomed();
    }

    // In rounds: the marked, then the refused, then what their destructors marked or made, and
    // so on, for a bounded number of rounds; the rest waits for the next update.
    void deleteDoomed() {
        for (int rounds = 0; rounds < tb::WorldManager::maxDeletionRounds; ++rounds) {
            std::vector<int> round = doomed;
            round.insert(round.end(), refused.begin(), refused.end());
            if (round.empty())
                return;
            for (const int n : round) {
                if (has(doomed, n) || has(refused, n))
                    worldDestroys(n);
            }
        }
    }

    void restart() override {
        list.clear();
        doomed.clear();
        refused.clear();
    }

    // The same rounds over everything the world owns, listed objects first; what is left after
    // the last round is forgotten.
    void shutDownAndRestart() override {
        for (int rounds = 0; rounds < tb::WorldManager::maxDeletionRounds; ++rounds) {
            std::vector<int> round = list;
            for (const int n : doomed) {
                if (!has(list, n))
                    round.push_back(n);
            }
            round.insert(round.end(), refused.begin(), refused.end());
            if (round.empty())
                break;
            for (const int n : round) {
                if (has(list, n) || has(doomed, n) || has(refused, n))
                    worldDestroys(n);
            }
        }
        restart();
    }

    int made() const override { return static_cast<int>(bodies.size()); }
    bool alive(int n) const override { return bodies[n].alive; }
    std::vector<int> listed() const override { return list; }

    std::string state() const override {
        std::string out;
        for (const int n : list) {
            const Body& body = bodies[n];
            out += std::to_string(n) + " " + text(body.position) + " " + text(body.box) + " " +
                   std::to_string(static_cast<int>(body.solidity)) + "\n";
        }
        return out;
    }

    std::vector<int> inBox(const Box& box) override {
        std::vector<int> found;
        for (const int other : list) {
            if (bodies[other].solidity != Solidity::Untouchable &&
                tb::boxesOverlap(box, placed(bodies[other].box, bodies[other].position)))
                found.push_back(other);
        }
        return found;
    }

    std::vector<int> collisions(int n, const Box& box, Vector t) override {
        const Box moved = placed(n >= 0 ? bodies[n].box : box, t);
        std::vector<int> found;
        for (const int other : list) {
            if (other != n && bodies[other].solidity != Solidity::Untouchable &&
                tb::boxesOverlap(moved, placed(bodies[other].box, bodies[other].position)))
                found.push_back(other);
        }
        return found;
    }

    int refusals = 0;

private:
    static bool has(const std::vector<int>& numbers, int n) {
        return std::find(numbers.begin(), numbers.end(), n) != numbers.end();
    }
    static void erase(std::vector<int>& numbers, int n) {
        numbers.erase(std::remove(numbers.begin(), numbers.end(), n), numbers.end());
    }

    Box worldBox;
    std::vector<Body> bodies;
    std::vector<int> list;
    std::vector<int> doomed;
    std::vector<int> refused;
};

using WorldDifferentialTest = WorldFixture;

TEST_F(WorldDifferentialTest, TheWorldAnswersAsTestingEveryListedObjectInListOrder) {
    struct Run {
        Layout layout;
        const char* name;
        std::vector<unsigned> seeds;
        int steps;
    };
    const Run runs[] = {
        {Layout::Ordinary, "ordinary", {1, 2, 3, 4}, 3000},
        {Layout::LongWalls, "long walls", {11, 12}, 3000},
        {Layout::FarOff, "far off", {21, 22}, 3000},
        {Layout::Row, "a row far apart", {31, 32}, 3000},
        {Layout::WorldEdges, "across the world's edges", {51, 52, 53}, 3000},
        {Layout::HugeWorld, "a world too large for the array", {61, 62}, 3000},
        {Layout::Full, "a full world", {41, 42}, 1500},
        {Layout::FullOfWalls, "a world full of long walls", {72, 73}, 1500},
    };
    // A full world's every object, every step, would take most of the test's time.
    const int fullStateEvery = 5 * std::max(1, tb::maxObjects / 2000);
    for (const Run& run : runs) {
        for (const unsigned seed : run.seeds) {
            SCOPED_TRACE(std::string(run.name) + ", seed " + std::to_string(seed));
            world.setWorldBox(run.layout == Layout::HugeWorld ? hugeWorld : worldBoxes[0]);
            EngineArena engine;
            ModelArena model(world.getWorldBox());
            Scenario onEngine(engine, seed, run.layout), onModel(model, seed, run.layout);
            Draws probes(seed + 1000, run.layout);
            const bool full = run.layout == Layout::Full || run.layout == Layout::FullOfWalls;
            if (full) {
                // Objects that fill the world, untouchable or walls far off; the scenario does
                // not change them, but may take them out and put them back, and a restart
                // forgets them.
                onEngine.fillers = onModel.fillers = tb::maxObjects - 10;
                for (int n = 0; n < onEngine.fillers; ++n) {
                    for (Arena* arena :
                         {static_cast<Arena*>(&engine), static_cast<Arena*>(&model)}) {
                        arena->make();
                        if (run.layout == Layout::Full) {
                            arena->setSolidity(n, Solidity::Untouchable);
                            continue;
                        }
                        arena->setSolidity(n, Solidity::Passable);
                        arena->setBox(n, Box(Vector(-32.5f, -0.5f), 65, 1));
                        arena->setPosition(n, Vector(1e5f + static_cast<float>(n % 15) * 200,
                                                     1e4f + static_cast<float>(n / 15) * 4));
                    }
                }
            }
            int collisionEvents = 0, outEvents = 0, deaths = 0;
            for (int step = 0; step < run.steps; ++step) {
                onEngine.step();
                onModel.step();
                ASSERT_EQ(engine.journal, model.journal) << "step " << step;
                for (const std::string& line : engine.journal) {
                    collisionEvents += line.find("heard collision") != std::string::npos;
                    outEvents += line.find("heard out") != std::string::npos;
                    deaths += line.find("died") != std::string::npos;
                }
                engine.journal.clear();
                model.journal.clear();
                probes.edges = onEngine.edges;
                if (!full || step % fullStateEvery == 0) {
                    ASSERT_EQ(engine.state(), model.state()) << "step " << step;
                }
                const std::vector<int> listed = model.listed();
                for (int probe = 0; probe < 4; ++probe) {
                    const bool unlisted = listed.empty() || probe < 2;
                    const int n =
                        unlisted ? -1 : listed[probes.pick(static_cast<int>(listed.size()))];
                    const Box box = probes.box();
                    const Vector t = probes.position();
                    ASSERT_EQ(engine.collisions(n, box, t), model.collisions(n, box, t))
                        << "step " << step << ", probe " << probe;
                    // The same place asked of the world directly, and a point of it.
                    const Box query = placed(box, t);
                    ASSERT_EQ(engine.inBox(query), model.inBox(query))
                        << "step " << step << ", box " << probe;
                    const Box point(t, 0, 0);
                    ASSERT_EQ(engine.inBox(point), model.inBox(point))
                        << "step " << step << ", point " << probe;
                }
            }
            // The scenario did reach what it is for.
            if (full) {
                EXPECT_GT(model.refusals, run.layout == Layout::Full ? 5 : 0);
                EXPECT_GT(collisionEvents, 100);
                continue;
            }
            EXPECT_GT(engine.made(), 300);
            EXPECT_GT(collisionEvents, 300);
            EXPECT_GT(outEvents, 50);
            EXPECT_GT(deaths, 100);
        }
    }
}

} // namespace
