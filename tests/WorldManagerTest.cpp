// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include "WorldFixture.h"
#include <thrimble/Clock.h>
#include <thrimble/EventCollision.h>
#include <thrimble/EventHandlerError.h>
#include <thrimble/EventOut.h>
#include <thrimble/EventStep.h>
#include <thrimble/EventTimer.h>
#include <thrimble/GameManager.h>
#include <thrimble/Platform.h>
#include <thrimble/ViewObject.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <map>
#include <stdexcept>

using testsupport::countOccurrences;
using testsupport::readLog;

namespace {

using WorldManagerTest = WorldFixture;

Probe* makeProbe(tb::Vector position, tb::Solidity solidity, std::vector<std::string>* journal) {
    Probe* probe = new Probe(journal);
    probe->setPosition(position);
    probe->setBox(tb::Box(tb::Vector(-0.5f, -0.5f), 1, 1));
    probe->setSolidity(solidity);
    return probe;
}

TEST_F(WorldManagerTest, CollisionsFollowSolidity) {
    using S = tb::Solidity;
    struct Case {
        S mover, other;
        int result, moverEvents, otherEvents;
    };
    const Case cases[] = {
        {S::Blocking, S::Blocking, -1, 1, 1},   {S::Blocking, S::Passable, 0, 1, 1},
        {S::Passable, S::Blocking, 0, 1, 1},    {S::Passable, S::Passable, 0, 1, 1},
        {S::Untouchable, S::Blocking, 0, 0, 0}, {S::Blocking, S::Untouchable, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Probe* mover = makeProbe({10, 10}, c.mover, nullptr);
        Probe* other = makeProbe({12, 10}, c.other, nullptr);
        const tb::Object* first = nullptr;
        mover->onEvent = [&first](Probe*, const tb::Event* event) {
            if (event->isType(tb::collisionEventType))
                first = static_cast<const tb::EventCollision*>(event)->getObject1();
        };
        // One cell right: the boxes now touch along an edge.
        EXPECT_EQ(world.moveObject(mover, {11, 10}), c.result);
        EXPECT_EQ(mover->count(tb::collisionEventType), c.moverEvents);
        EXPECT_EQ(other->count(tb::collisionEventType), c.otherEvents);
        EXPECT_EQ(mover->getPosition().x, c.result == 0 ? 11 : 10);
        if (c.moverEvents) {
            EXPECT_EQ(first, mover);
        }
        delete mover;
        delete other;
    }
}

TEST_F(WorldManagerTest, EveryPairGetsItsEventEvenAfterARefusal) {
    std::vector<std::string> journal;
    Probe* wall = makeProbe({11, 10}, tb::Solidity::Blocking, &journal);
    Probe* ghost = makeProbe({11, 10}, tb::Solidity::Passable, &journal);
    Probe* mover = makeProbe({9, 10}, tb::Solidity::Blocking, &journal);
    EXPECT_EQ(world.moveObject(mover, {10.5f, 10}), -1);
    const std::string m = std::to_string(mover->getId()), w = std::to_string(wall->getId()),
                      g = std::to_string(ghost->getId());
    const std::vector<std::string> expected = {m + ":tb::collision", w + ":tb::collision",
                                               m + ":tb::collision", g + ":tb::collision"};
    EXPECT_EQ(journal, expected);
}

TEST_F(WorldManagerTest, OutEventsComeOnlyOnLeavingTheWorld) {
    struct Case {
        tb::Vector from, to;
        int outEvents;
    };
    const Case cases[] = {
        {{60, 18}, {61, 18}, 0},   // inside to inside
        {{1, 18}, {-5, 18}, 1},    // inside to outside
        {{-5, 18}, {-8, 18}, 0},   // outside to outside
        {{-5, 18}, {5, 18}, 0},    // outside to inside
        {{119, 35}, {121, 37}, 1}, // out across a corner
    };
    for (const Case& c : cases) {
        Probe* probe = makeProbe(c.from, tb::Solidity::Passable, nullptr);
        world.moveObject(probe, c.to);
        EXPECT_EQ(probe->count(tb::outEventType), c.outEvents) << c.to.x << "," << c.to.y;
        delete probe;
    }
}

TEST_F(WorldManagerTest, UpdateMovesOnlyMovingObjects) {
    Probe* still = makeProbe({10, 10}, tb::Solidity::Passable, nullptr);
    Probe* moving = makeProbe({20, 10}, tb::Solidity::Passable, nullptr);
    moving->setVelocity({-9.5f, 0});
    world.update();
    // The mover swept onto the still object: both heard of it, and the still one moved nowhere.
    EXPECT_FLOAT_EQ(moving->getPosition().x, 10.5f);
    EXPECT_EQ(still->count(tb::collisionEventType), 1);
    EXPECT_EQ(moving->count(tb::collisionEventType), 1);
    EXPECT_EQ(still->getPosition().x, 10);
}

TEST_F(WorldManagerTest, MarkedObjectsAreDeletedOnceAtTheEndOfUpdate) {
    std::vector<std::string> journal;
    Probe* doomed = makeProbe({10, 10}, tb::Solidity::Passable, &journal);
    Probe* keeper = makeProbe({12, 10}, tb::Solidity::Passable, &journal);
    const int doomedId = doomed->getId();
    doomed->onEvent = [this](Probe* self, const tb::Event* event) {
        if (event->isType(tb::stepEventType)) {
            EXPECT_EQ(world.markForDelete(self), 0);
            EXPECT_EQ(world.markForDelete(self), -1);
        }
    };
    doomed->setVelocity({1, 0});
    const tb::EventStep step;
    world.broadcastEvent(&step);
    world.update();
    // Still moved in its last pass: its move onto the keeper was reported to the keeper.
    EXPECT_EQ(keeper->count(tb::collisionEventType), 1);
    journal.clear();
    world.update();
    world.draw();
    EXPECT_EQ(world.getAllObjects().getCount(), 1);
    EXPECT_EQ(world.getAllObjects()[0], keeper);
    EXPECT_EQ(journal, std::vector<std::string>{"draw " + std::to_string(keeper->getId())});
    const std::string text = readLog();
    EXPECT_EQ(countOccurrences(text, "Message: OBJECT " + std::to_string(doomedId) +
                                         " NOT MARKED FOR DELETION SUCCESSFULLY\n"),
              1);
    EXPECT_EQ(countOccurrences(text, "Message: Object " + std::to_string(doomedId) +
                                         " is marked for deletion already; it is deleted once, "
                                         "at the end of the pass\n"),
              1);
    EXPECT_EQ(countOccurrences(text, "Object " + std::to_string(doomedId) + " successfull"), 1);
}

TEST_F(WorldManagerTest, BroadcastsReachNewObjectsAndPassOverTheOneAfterARemoval) {
    std::vector<std::string> journal;
    Probe* creator = new Probe(&journal);
    Probe* remover = new Probe(&journal);
    Probe* skipped = new Probe(&journal);
    Probe* last = new Probe(&journal);
    Probe* made = nullptr;
    creator->onEvent = [&](Probe*, const tb::Event*) {
        if (!made)
            made = new Probe(&journal);
    };
    remover->onEvent = [&](Probe* self, const tb::Event*) { world.removeObject(self); };
    const tb::EventStep step;
    world.broadcastEvent(&step);
    const auto id = [](Probe* p) { return std::to_string(p->getId()) + ":tb::step"; };
    EXPECT_EQ(journal, (std::vector<std::string>{id(creator), id(remover), id(last), id(made)}));
    EXPECT_TRUE(skipped->events.empty());
    delete remover; // out of the world, so the world no longer owns it
}

TEST_F(WorldManagerTest, HandlersMayMoveDeleteAndRemoveDuringAMove) {
    Probe* wall = makeProbe({12, 10}, tb::Solidity::Passable, nullptr);
    Probe* mover = makeProbe({10, 10}, tb::Solidity::Passable, nullptr);
    Probe* bystander = makeProbe({50, 10}, tb::Solidity::Passable, nullptr);
    wall->onEvent = [&](Probe* self, const tb::Event* event) {
        if (!event->isType(tb::collisionEventType))
            return;
        world.moveObject(bystander, {51, 10}); // a nested move
        world.markForDelete(self);
        world.removeObject(bystander);
    };
    mover->setVelocity({1, 0});
    world.update();
    EXPECT_EQ(bystander->getPosition().x, 51);
    EXPECT_EQ(world.getAllObjects().getCount(), 1);
    EXPECT_EQ(world.getAllObjects()[0], mover);
    delete bystander;
}

TEST_F(WorldManagerTest, AMoveSeesWhatAnEarlierHandlerPlacedDirectly) {
    Probe* first = makeProbe({10, 10}, tb::Solidity::Passable, nullptr);
    Probe* trigger = makeProbe({12, 10}, tb::Solidity::Passable, nullptr);
    Probe* second = makeProbe({40, 20}, tb::Solidity::Blocking, nullptr);
    Probe* wall = makeProbe({80, 30}, tb::Solidity::Blocking, nullptr);
    trigger->onEvent = [wall](Probe*, const tb::Event* event) {
        if (event->isType(tb::collisionEventType))
            wall->setPosition({42, 20}); // straight into the second mover's way
    };
    first->setVelocity({1, 0});
    second->setVelocity({1, 0});
    world.update();
    EXPECT_EQ(second->count(tb::collisionEventType), 1);
    EXPECT_EQ(second->getPosition().x, 40); // refused: both are blocking
}

// Three blocking objects in a row at x 10, 20 and 30, and a blocking mover below them; the first
// leaves the world one of the ways an object can, after a move has been tested against all.
TEST_F(WorldManagerTest, AfterAnObjectLeavesMovesMeetWhatIsReallyThere) {
    const std::function<void(Probe*)> leaveWays[] = {
        [this](Probe* gone) {
            world.markForDelete(gone);
            world.update();
        },
        [this](Probe* gone) {
            world.removeObject(gone);
            delete gone;
        },
    };
    for (const auto& leave : leaveWays) {
        Probe* gone = makeProbe({10, 10}, tb::Solidity::Blocking, nullptr);
        Probe* slid = makeProbe({20, 10}, tb::Solidity::Blocking, nullptr);
        Probe* last = makeProbe({30, 10}, tb::Solidity::Blocking, nullptr);
        Probe* mover = makeProbe({10, 20}, tb::Solidity::Blocking, nullptr);
        EXPECT_EQ(world.moveObject(mover, {10, 19}), 0);
        leave(gone);
        // Onto the place the first left: nothing is there.
        EXPECT_EQ(world.moveObject(mover, {10, 10}), 0);
        EXPECT_EQ(mover->count(tb::collisionEventType), 0);
        EXPECT_EQ(slid->count(tb::collisionEventType), 0);
        // Onto the object that slid into the first one's place in the list, then onto the last.
        EXPECT_EQ(world.moveObject(mover, {20, 10}), -1);
        EXPECT_EQ(slid->count(tb::collisionEventType), 1);
        EXPECT_EQ(world.moveObject(mover, {30, 10}), -1);
        EXPECT_EQ(last->count(tb::collisionEventType), 1);
        EXPECT_EQ(mover->count(tb::collisionEventType), 2);
        EXPECT_EQ(mover->getPosition().x, 10);
        world.shutDown();
        world.startUp();
    }
}

TEST_F(WorldManagerTest, ANewObjectMovedWithNoSetterInBetweenMeetsEveryListedObject) {
    Probe* first = makeProbe({10, 10}, tb::Solidity::Blocking, nullptr);
    Probe* second = makeProbe({20, 10}, tb::Solidity::Passable, nullptr);
    EXPECT_TRUE(world.getCollisions(first, {20, 10}).getCount() == 1);
    // A box of no size at (0, 0), entered by its constructor alone.
    Probe* fresh = new Probe;
    EXPECT_EQ(world.moveObject(fresh, {20, 10}), 0);
    EXPECT_EQ(fresh->count(tb::collisionEventType), 1);
    EXPECT_EQ(second->count(tb::collisionEventType), 1);
    EXPECT_EQ(world.moveObject(fresh, {10.5f, 10.5f}), -1);
    EXPECT_EQ(first->count(tb::collisionEventType), 1);
    // And the newest object is found by the others' moves.
    const tb::ObjectList found = world.getCollisions(second, {20, 10});
    EXPECT_EQ(found.getCount(), 1);
    EXPECT_EQ(found.getCount() == 1 ? found[0] : nullptr, fresh);
}

TEST_F(WorldManagerTest, AnObjectIsListedOnceHoweverOftenItIsInserted) {
    Probe* first = makeProbe({10, 10}, tb::Solidity::Passable, nullptr);
    Probe* second = makeProbe({12, 10}, tb::Solidity::Passable, nullptr);
    world.insertObject(first);
    world.removeObject(first);
    world.insertObject(first);
    world.insertObject(first);
    const tb::ObjectList all = world.getAllObjects();
    ASSERT_EQ(all.getCount(), 2);
    EXPECT_EQ(all[0], second);
    EXPECT_EQ(all[1], first);
    EXPECT_EQ(world.getCollisions(second, {11, 10}).getCount(), 1);
}

TEST_F(WorldManagerTest, CollisionsComeInListOrderWhereverTheBoxesLie) {
    // Far out, huge, of no size, and of negative size: such a box meets others at its corner only.
    const tb::Box boxes[] = {
        {{-0.5f, -0.5f}, 1, 1},   {{-1e7f, -1e7f}, 2e7f, 2e7f},
        {{0, 0}, 0, 0},           {{-3, -3}, 6, 6},
        {{2, 2}, -5, -5},         {{6, 3}, -4, 1},
        {{-1e30f, -1}, 2e30f, 2},
    };
    const tb::Vector places[] = {{3, 3},       {5e6f, -5e6f}, {3.5f, 3.5f},  {1e9f, 1e9f},
                                 {1.5f, 1.5f}, {0, 0},        {-4e29f, 2.5f}};
    std::vector<Probe*> probes;
    for (std::size_t i = 0; i < std::size(boxes); ++i) {
        Probe* probe = makeProbe(places[i], tb::Solidity::Passable, nullptr);
        probe->setBox(boxes[i]);
        probes.push_back(probe);
    }
    Probe* mover = makeProbe({50, 50}, tb::Solidity::Passable, nullptr);
    mover->setBox(tb::Box(tb::Vector(-1, -1), 2, 2));
    const tb::ObjectList found = world.getCollisions(mover, {3.5f, 3.5f});
    // Not the one a billion cells out, nor the one whose corner lies beyond the mover's box.
    const std::vector<tb::Object*> expected = {probes[0], probes[1], probes[2], probes[4],
                                               probes[6]};
    std::vector<tb::Object*> got;
    for (int i = 0; i < found.getCount(); ++i)
        got.push_back(found[i]);
    EXPECT_EQ(got, expected);
}

TEST_F(WorldManagerTest, DrawsByAltitudeAndSkipsWhatLiesOutsideTheView) {
    std::vector<std::string> journal;
    Probe* high = makeProbe({10, 10}, tb::Solidity::Passable, &journal);
    high->setAltitude(4);
    Probe* low = makeProbe({11, 10}, tb::Solidity::Passable, &journal);
    low->setAltitude(0);
    Probe* hidden = makeProbe({-20, 10}, tb::Solidity::Passable, &journal);
    Probe* middle = makeProbe({12, 10}, tb::Solidity::Passable, &journal);
    tb::ViewObject* label = new tb::ViewObject;
    label->setBox(tb::Box(tb::Vector(200, 200), 1, 1)); // far outside, drawn all the same
    (void)hidden;
    world.draw();
    const auto d = [](tb::Object* o) { return "draw " + std::to_string(o->getId()); };
    EXPECT_EQ(journal, (std::vector<std::string>{d(low), d(middle), d(high)}));
}

TEST_F(WorldManagerTest, CentreViewOnKeepsTheViewInsideTheWorld) {
    struct Case {
        tb::Box view;
        tb::Vector on, corner;
    };
    const Case cases[] = {
        {{{0, 0}, 40, 20}, {100, 10}, {80, 0}}, {{{0, 0}, 40, 20}, {10, 30}, {0, 16}},
        {{{0, 0}, 40, 20}, {60, 18}, {40, 8}},  {{{0, 0}, 120, 36}, {119, 35}, {0, 0}},
        {{{0, 0}, 120, 36}, {-50, -9}, {0, 0}},
    };
    for (const Case& c : cases) {
        world.setViewBox(c.view);
        world.centreViewOn(c.on);
        EXPECT_EQ(world.getViewBox().getCorner().x, c.corner.x);
        EXPECT_EQ(world.getViewBox().getCorner().y, c.corner.y);
        EXPECT_EQ(world.getViewBox().getWidth(), c.view.width);
    }
}

TEST_F(WorldManagerTest, ShutDownDeletesEveryListedObject) {
    for (int i = 0; i < 5; ++i)
        new Probe;
    world.shutDown();
    EXPECT_EQ(world.getAllObjects().getCount(), 0);
    EXPECT_FALSE(world.isStarted());
    EXPECT_EQ(countOccurrences(readLog(), "successfull found for removal"), 5);
}

tb::WorldManager& theWorld() {
    return tb::WorldManager::getInstance();
}

// An object that says when it dies and can act from its destructor, as a game's objects do: a
// ship whose shield goes with it, a rock that leaves debris.
class Mortal : public Probe {
public:
    explicit Mortal(std::map<int, int>& deaths, std::function<void()> onDeath = {})
        : deaths(deaths), onDeath(std::move(onDeath)) {}
    ~Mortal() override {
        ++deaths[getId()];
        if (onDeath)
            onDeath();
    }

private:
    std::map<int, int>& deaths;
    std::function<void()> onDeath;
};

// Each case builds a little world, acts on it, and says which objects must have died (once each)
// and how many must still be listed; the log must hold every line the case names.
TEST_F(WorldManagerTest, TheWorldDeletesEveryObjectOnceWhateverDestructorsDo) {
    struct Outcome {
        std::vector<int> dead;
        int listed = 0;
        std::vector<std::string> logLines;
    };
    struct Case {
        const char* name;
        std::function<Outcome(std::map<int, int>&)> run;
    };
    const Case cases[] = {
        {"a mark made by a destructor during update",
         [](std::map<int, int>& deaths) {
             Mortal* shield = new Mortal(deaths);
             Mortal* ship = new Mortal(deaths, [shield] { theWorld().markForDelete(shield); });
             new Mortal(deaths); // a bystander, left alone
             const std::vector<int> dead = {ship->getId(), shield->getId()};
             theWorld().markForDelete(ship);
             theWorld().update();
             return Outcome{dead, 1, {}};
         }},
        {"a chain of marks, each made by the last one's destructor",
         [](std::map<int, int>& deaths) {
             Mortal* third = new Mortal(deaths);
             Mortal* second = new Mortal(deaths, [third] { theWorld().markForDelete(third); });
             Mortal* first = new Mortal(deaths, [second, third] {
                 theWorld().markForDelete(second);
                 theWorld().markForDelete(third); // marked twice before it dies: refused
             });
             const std::vector<int> dead = {first->getId(), second->getId(), third->getId()};
             const std::string refused =
                 "OBJECT " + std::to_string(third->getId()) + " NOT MARKED FOR DELETION";
             theWorld().markForDelete(first);
             theWorld().update();
             return Outcome{dead, 0, {refused}};
         }},
        {"debris made by destructors at shut-down",
         [](std::map<int, int>& deaths) {
             std::vector<int> dead;
             const auto noteDeath = [&dead](const tb::Object* object) {
                 const int id = object->getId();
                 dead.push_back(id);
             };
             const auto leaveDebris = [&deaths, noteDeath] { noteDeath(new Mortal(deaths)); };
             noteDeath(new Mortal(deaths, leaveDebris));
             noteDeath(new Mortal(deaths, leaveDebris));
             theWorld().shutDown();
             EXPECT_EQ(dead.size(), 4u);
             // Started again, the world lists each new object once, however often inserted, and
             // a second shut-down deletes it once.
             theWorld().startUp();
             Mortal* fresh = new Mortal(deaths);
             noteDeath(fresh);
             theWorld().insertObject(fresh);
             EXPECT_EQ(theWorld().getAllObjects().getCount(), 1);
             theWorld().shutDown();
             theWorld().startUp();
             return Outcome{dead, 0, {}};
         }},
        {"delete of an object marked for deletion",
         [](std::map<int, int>& deaths) {
             Mortal* marked = new Mortal(deaths);
             Mortal* taken = new Mortal(deaths);
             const std::vector<int> dead = {marked->getId(), taken->getId()};
             theWorld().markForDelete(marked);
             theWorld().markForDelete(taken);
             delete marked;
             theWorld().removeObject(taken);
             delete taken;
             theWorld().update();
             return Outcome{dead, 0, {}};
         }},
        {"objects made in a full world",
         [](std::map<int, int>& deaths) {
             for (int i = 0; i < tb::maxObjects; ++i)
                 new Probe;
             Mortal* extra = new Mortal(deaths);
             const int extraId = extra->getId();
             const std::string line = "Message: Object " + std::to_string(extraId) +
                                      " was not entered: the world already holds 2000 objects; it "
                                      "is deleted at the end of the pass (any more are counted, "
                                      "and the count said when the world shuts down)\n";
             // Not listed, but alive until the end of the pass, then deleted by the world.
             EXPECT_EQ(theWorld().getAllObjects().getCount(), tb::maxObjects);
             extra->setVelocity({1, 0});
             EXPECT_EQ(deaths.count(extraId), 0u);
             theWorld().update();
             EXPECT_EQ(deaths.count(extraId), 1u);
             // One marked for deletion too is deleted once; one that its maker deletes first is
             // not deleted again; one left at shut-down is deleted there.
             Mortal* marked = new Mortal(deaths);
             const int markedId = marked->getId();
             theWorld().markForDelete(marked);
             theWorld().update();
             Mortal* deletedByItsMaker = new Mortal(deaths);
             const int makerId = deletedByItsMaker->getId();
             delete deletedByItsMaker;
             const int leftId = (new Mortal(deaths))->getId();
             theWorld().shutDown();
             theWorld().startUp();
             return Outcome{{extraId, markedId, makerId, leftId},
                            0,
                            {line, "Message: 4 objects in all were not entered: the world holds "
                                   "at most 2000 objects\n"}};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<int, int> deaths;
        const Outcome outcome = c.run(deaths);
        for (const int id : outcome.dead)
            EXPECT_EQ(deaths[id], 1) << "object " << id << " deleted " << deaths[id] << " times";
        EXPECT_EQ(deaths.size(), outcome.dead.size());
        EXPECT_EQ(world.getAllObjects().getCount(), outcome.listed);
        const std::string text = readLog();
        for (const std::string& line : outcome.logLines)
            EXPECT_EQ(countOccurrences(text, line), 1) << line;
        world.shutDown();
        world.startUp();
    }
}

// Far-off and undefined positions go through every conversion to int the world makes: the
// collision log line and the view's corner. Each must be defined, and the view stays inside.
TEST_F(WorldManagerTest, FarAndUndefinedPositionsKeepTheViewInsideTheWorld) {
    world.setWorldBox(tb::Box(tb::Vector(0, 0), 1000, 500));
    world.setViewBox(tb::Box(tb::Vector(0, 0), 120, 36));
    struct Case {
        float at;
        float corner; // on both axes, the view's size taken off the world's
    };
    const Case cases[] = {{3e9f, 880}, {-3e9f, 0},   {INFINITY, 880},      {-INFINITY, 0},
                          {NAN, 0},    {1e38f, 880}, {2147483648.0f, 880}, {-2147483904.0f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        Probe* still = makeProbe({c.at, c.at}, tb::Solidity::Passable, nullptr);
        Probe* mover = makeProbe({0, 0}, tb::Solidity::Passable, nullptr);
        // A box that reaches the far one wherever it lies, so that the collision is logged.
        mover->setBox(tb::Box(tb::Vector(-INFINITY, -INFINITY), INFINITY, INFINITY));
        world.getCollisions(mover, {c.at, c.at});
        world.moveObject(mover, {c.at, c.at});
        const tb::Vector corner = world.getViewBox().getCorner();
        EXPECT_EQ(corner.x, c.corner);
        EXPECT_EQ(corner.y, c.corner == 0 ? 0 : 464);
        delete still;
        delete mover;
    }
}

TEST_F(WorldManagerTest, TheViewFollowsTheObjectItIsGiven) {
    // A world wider than the view: the player at 100, a spark flying at 900.
    world.setWorldBox(tb::Box(tb::Vector(0, 0), 1000, 36));
    world.setViewBox(tb::Box(tb::Vector(0, 0), 120, 36));
    Probe* player = makeProbe({100, 18}, tb::Solidity::Passable, nullptr);
    Probe* spark = makeProbe({900, 18}, tb::Solidity::Passable, nullptr);
    Probe* unlisted = makeProbe({500, 18}, tb::Solidity::Passable, nullptr);
    world.removeObject(unlisted);
    const auto cornerAfter = [this](Probe* mover, float x) {
        world.moveObject(mover, {x, 18});
        return world.getViewBox().getCorner().x;
    };
    // None followed: every move centres the view, as it always did.
    EXPECT_EQ(cornerAfter(player, 101), 41);
    EXPECT_EQ(cornerAfter(spark, 900), 840);
    // The player followed: centred on it at once, and the spark's moves leave the view alone.
    EXPECT_EQ(world.setViewFollowing(player), 0);
    EXPECT_EQ(world.getViewBox().getCorner().x, 41);
    EXPECT_EQ(cornerAfter(spark, 905), 41);
    EXPECT_EQ(cornerAfter(player, 200), 140);
    // An object the world does not list is refused; the player is still followed.
    EXPECT_EQ(world.setViewFollowing(unlisted), -1);
    EXPECT_EQ(world.getViewFollowing(), player);
    EXPECT_EQ(cornerAfter(spark, 910), 140);
    // A deleted player is followed no more: the spark moves the view again.
    world.markForDelete(player);
    world.update();
    EXPECT_EQ(world.getViewFollowing(), nullptr);
    EXPECT_EQ(cornerAfter(spark, 700), 640);
    // Null follows none.
    EXPECT_EQ(world.setViewFollowing(spark), 0);
    EXPECT_EQ(world.setViewFollowing(nullptr), 0);
    EXPECT_EQ(world.getViewFollowing(), nullptr);
    delete unlisted;
}

TEST_F(WorldManagerTest, ClearingTheWorldMarksAllButWhatItKeeps) {
    std::map<int, int> deaths;
    Mortal* score = new Mortal(deaths);
    score->setType("Score");
    Mortal* alreadyMarked = new Mortal(deaths);
    Mortal* first = new Mortal(deaths);
    first->setType("Letter");
    Mortal* second = new Mortal(deaths);
    second->setType("Letter");
    world.markForDelete(alreadyMarked);
    tb::ObjectList keep;
    keep.insert(score);
    EXPECT_EQ(world.markAllForDeleteExcept(keep), 2);
    // Made after the clear, for the new scene: it stays.
    Mortal* newScene = new Mortal(deaths);
    const tb::ObjectList letters = world.getObjectsOfType("Letter");
    ASSERT_EQ(letters.getCount(), 2);
    EXPECT_EQ(letters[0], first);
    EXPECT_EQ(letters[1], second);
    EXPECT_EQ(world.getObjectsOfType("Nothing").getCount(), 0);
    const int ids[] = {score->getId(), alreadyMarked->getId(), first->getId(), second->getId(),
                       newScene->getId()};
    world.update();
    EXPECT_EQ(deaths, (std::map<int, int>{{ids[1], 1}, {ids[2], 1}, {ids[3], 1}}));
    const tb::ObjectList left = world.getAllObjects();
    ASSERT_EQ(left.getCount(), 2);
    EXPECT_EQ(left[0], score);
    EXPECT_EQ(left[1], newScene);
    EXPECT_EQ(world.getObjectsOfType("Score").getCount(), 1);
    // The already marked object was not marked twice.
    EXPECT_EQ(countOccurrences(readLog(), "NOT MARKED FOR DELETION"), 0);
    // Everything, for a restart.
    EXPECT_EQ(world.markAllForDelete(), 2);
    world.update();
    EXPECT_EQ(world.getAllObjects().getCount(), 0);
    EXPECT_EQ(deaths.size(), 5u);
}

// An object made before the world starts, or after it stopped, is not in it: a log line names it,
// and it stays its maker's. One the game inserts into a full world stays the game's too.
TEST_F(WorldManagerTest, ObjectsTheWorldCannotListAreNamedInTheLog) {
    world.shutDown();
    // With the log closed, as before the program's start-up, the line goes to standard error.
    log.shutDown();
    testing::internal::CaptureStderr();
    Probe* beforeTheLog = new Probe;
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "WorldManagerTest: object " + std::to_string(beforeTheLog->getId()) +
                        " was made before the world manager started: it is not in the world\n");
    delete beforeTheLog;
    log.startUp();
    // With the log open, it goes there alone.
    testing::internal::CaptureStderr();
    Probe* early = new Probe;
    const int earlyId = early->getId();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    world.startUp();
    EXPECT_EQ(world.getAllObjects().getCount(), 0);
    world.shutDown();
    world.startUp();
    delete early;
    for (int i = 0; i < tb::maxObjects; ++i)
        new Probe;
    Probe* outside = new Probe;
    // Made into a full world, the world's to delete; taken out, its caller's.
    EXPECT_EQ(world.removeObject(outside), 0);
    world.update();
    delete outside;
    tb::Object* inserted = world.getAllObjects()[0];
    const int insertedId = inserted->getId();
    world.removeObject(inserted);
    new Probe; // takes the place inserted left
    world.insertObject(inserted);
    EXPECT_EQ(world.getAllObjects().getCount(), tb::maxObjects);
    // Five hundred more made into the full world, which deletes them: one line for the first
    // refusal, and the count of them all at shut-down.
    for (int i = 0; i < 500; ++i)
        new Probe;
    world.update();
    world.shutDown();
    const std::string text = readLog();
    EXPECT_EQ(countOccurrences(text, "Message: Object " + std::to_string(earlyId) +
                                         " was made before the world manager started: it is not in "
                                         "the world\n"),
              1);
    EXPECT_EQ(
        countOccurrences(text, "Message: Object " + std::to_string(insertedId) +
                                   " was not inserted: the world already holds 2000 objects\n"),
        1);
    EXPECT_EQ(countOccurrences(text, "was not entered"), 1);
    EXPECT_EQ(countOccurrences(text, "Message: 501 objects in all were not entered: the world "
                                     "holds at most 2000 objects\n"),
              1);
    delete inserted; // still alive: the world did not take it
    world.startUp();
}

// An object whose destructor makes another of its kind, marked for deletion or not: a game
// whose every death leaves something behind.
class Breeder : public Probe {
public:
    explicit Breeder(bool markWhatItMakes) : markWhatItMakes(markWhatItMakes) {
        living.push_back(this);
    }
    ~Breeder() override {
        ++deaths;
        living.erase(std::find(living.begin(), living.end(), this));
        if (!breeding)
            return;
        Breeder* young = new Breeder(markWhatItMakes);
        if (markWhatItMakes)
            theWorld().markForDelete(young);
    }
    static inline bool breeding = true;
    static inline int deaths = 0;
    static inline std::vector<Breeder*> living;

private:
    bool markWhatItMakes;
};

bool fitsAnInt(float value) {
    return static_cast<double>(value) >= INT_MIN && static_cast<double>(value) <= INT_MAX;
}

// Each row is the smallest program that once aborted, hung, leaked or misbehaved in the world or
// the loop, and says what it must do instead: its checks, and the log lines it must write once.
TEST_F(WorldManagerTest, WhatOnceBrokeTheWorldOrTheLoopNowEndsSoundly) {
    struct Case {
        const char* name;
        std::function<std::vector<std::string>()> run;
    };
    const Case cases[] = {
        {"a destructor's move meets a handler that throws, during update",
         [] {
             std::map<int, int> deaths;
             Probe* thrower = makeProbe({12, 10}, tb::Solidity::Passable, nullptr);
             thrower->onEvent = [](Probe*, const tb::Event* event) {
                 if (event->isType(tb::collisionEventType))
                     throw std::runtime_error("no room here");
             };
             Probe* pushed = makeProbe({10, 10}, tb::Solidity::Passable, nullptr);
             Mortal* mover = new Mortal(deaths, [pushed] {
                 theWorld().moveObject(pushed, {11, 10});
             });
             Mortal* later = new Mortal(deaths);
             theWorld().markForDelete(mover);
             theWorld().markForDelete(later);
             const int moverId = mover->getId(), laterId = later->getId();
             // The loop's pass fails with the handler's error, which its caller catches.
             tb::Platform::setSleeper([](int) {});
             tb::Clock clock;
             std::string what;
             try {
                 tb::GameManager::getInstance().pass(clock);
             } catch (const tb::EventHandlerError& error) {
                 what = error.what();
             }
             tb::Platform::setSleeper({});
             EXPECT_NE(what.find("\"no room here\" in object " + std::to_string(thrower->getId())),
                       std::string::npos)
                 << what;
             // The destructor ran to its end; the move was made; the rest is still marked.
             EXPECT_EQ(deaths, (std::map<int, int>{{moverId, 1}}));
             EXPECT_EQ(pushed->getPosition().x, 11);
             theWorld().update();
             EXPECT_EQ(deaths, (std::map<int, int>{{moverId, 1}, {laterId, 1}}));
             return std::vector<std::string>{};
         }},
        {"a destructor's move meets a handler that throws, during shut-down",
         [] {
             std::map<int, int> deaths;
             // First in the list, so deleted first: its move still meets the thrower.
             Probe* pushed = nullptr;
             new Mortal(deaths, [&pushed] { theWorld().moveObject(pushed, {11, 10}); });
             new Mortal(deaths);
             pushed = makeProbe({10, 10}, tb::Solidity::Passable, nullptr);
             Probe* thrower = makeProbe({12, 10}, tb::Solidity::Passable, nullptr);
             thrower->onEvent = [](Probe*, const tb::Event* event) {
                 if (event->isType(tb::collisionEventType))
                     throw std::runtime_error("no room here");
             };
             const int throwerId = thrower->getId();
             testing::internal::CaptureStderr();
             theWorld().shutDown();
             const std::string said = testing::internal::GetCapturedStderr();
             EXPECT_EQ(deaths.size(), 2u);
             EXPECT_EQ(theWorld().getAllObjects().getCount(), 0);
             const std::string line = "while the world shut down: an event handler threw \"no room "
                                      "here\" in object " +
                                      std::to_string(throwerId);
             EXPECT_EQ(countOccurrences(said, line), 1) << said;
             theWorld().startUp();
             return std::vector<std::string>{line};
         }},
        {"removeObject of a marked object and of one made in a full world",
         [] {
             std::map<int, int> deaths;
             Mortal* marked = new Mortal(deaths);
             theWorld().markForDelete(marked);
             EXPECT_EQ(theWorld().removeObject(marked), 0);
             for (int i = 0; i < tb::maxObjects; ++i)
                 new Probe;
             Mortal* refused = new Mortal(deaths);
             EXPECT_EQ(theWorld().removeObject(refused), 0);
             theWorld().update();
             // Both handed over: the world deleted neither, and their callers may.
             EXPECT_TRUE(deaths.empty());
             const std::vector<std::string> lines = {
                 "Object " + std::to_string(marked->getId()) +
                     " was taken out of the world before "
                     "its deletion: its caller owns it\n",
                 "Object " + std::to_string(refused->getId()) +
                     " was taken out of the world before its deletion: its caller owns it\n"};
             delete marked;
             delete refused;
             EXPECT_EQ(deaths.size(), 2u);
             return lines;
         }},
        {"a mark after 2000 marks",
         [] {
             std::map<int, int> deaths;
             for (int i = 0; i < tb::maxObjects; ++i)
                 theWorld().markForDelete(new Mortal(deaths));
             // Not listed: made into a full world and handed over, then given back by a mark.
             Mortal* extra = new Mortal(deaths);
             const int extraId = extra->getId();
             theWorld().removeObject(extra);
             EXPECT_EQ(theWorld().markForDelete(extra), 0);
             EXPECT_EQ(theWorld().markForDelete(extra), -1);
             theWorld().update();
             EXPECT_EQ(deaths.size(), static_cast<std::size_t>(tb::maxObjects + 1));
             EXPECT_EQ(deaths[extraId], 1);
             return std::vector<std::string>{};
         }},
        {"a view centred or placed beyond int's range",
         [] {
             theWorld().setWorldBox(tb::Box(tb::Vector(0, 0), 1e38f, 1e38f));
             theWorld().setViewBox(tb::Box(tb::Vector(0, 0), 120, 36));
             theWorld().centreViewOn(tb::Vector(3e9f, 1e30f));
             const tb::Vector centred = theWorld().getViewBox().getCorner();
             EXPECT_TRUE(fitsAnInt(centred.x) && fitsAnInt(centred.y))
                 << centred.x << "," << centred.y;
             // As the display converts it; clang's float-cast-overflow checks this too.
             EXPECT_GT(static_cast<int>(centred.x), 2147483000);
             const tb::Vector corners[] = {
                 {3e9f, -3e9f}, {INFINITY, -INFINITY}, {NAN, 2147483648.0f}, {-2147483904.0f, 0}};
             for (const tb::Vector corner : corners) {
                 theWorld().setViewBox(tb::Box(corner, 120, 36));
                 const tb::Vector placed = theWorld().getViewBox().getCorner();
                 EXPECT_TRUE(fitsAnInt(placed.x) && fitsAnInt(placed.y))
                     << placed.x << "," << placed.y;
                 EXPECT_EQ(static_cast<int>(placed.x) < 0, corner.x < 0);
             }
             return std::vector<std::string>{};
         }},
        {"destructors that mark what they make, during update",
         [] {
             Breeder::breeding = true;
             Breeder::deaths = 0;
             theWorld().markForDelete(new Breeder(true));
             theWorld().update();
             EXPECT_EQ(Breeder::deaths, tb::WorldManager::maxDeletionRounds);
             // The last one waits, marked, for the next update, which goes on as far again.
             theWorld().update();
             EXPECT_EQ(Breeder::deaths, 2 * tb::WorldManager::maxDeletionRounds);
             Breeder::breeding = false;
             theWorld().update();
             EXPECT_EQ(Breeder::deaths, 2 * tb::WorldManager::maxDeletionRounds + 1);
             EXPECT_EQ(theWorld().getAllObjects().getCount(), 0);
             return std::vector<std::string>{
                 "Deletions stopped after 64 rounds with 1 objects still to delete: their "
                 "destructors keep marking or making objects; the rest wait for the next update\n"};
         }},
        {"destructors that make another, during shut-down",
         [] {
             Breeder::breeding = true;
             Breeder::deaths = 0;
             new Breeder(false);
             new Breeder(false);
             theWorld().shutDown();
             EXPECT_EQ(Breeder::deaths, 2 * tb::WorldManager::maxDeletionRounds);
             EXPECT_EQ(theWorld().getAllObjects().getCount(), 0);
             // Forgotten, not deleted: the two made last are left to whoever holds them.
             EXPECT_EQ(Breeder::living.size(), 2u);
             Breeder::breeding = false;
             for (Breeder* left : std::vector<Breeder*>(Breeder::living))
                 delete left;
             theWorld().startUp();
             return std::vector<std::string>{"World shut down after 64 rounds of deletions with 2 "
                                             "objects left undeleted: their destructors kept "
                                             "making objects\n"};
         }},
        {"null objects",
         [] {
             tb::WorldManager& w = theWorld();
             EXPECT_EQ(w.markForDelete(nullptr), -1);
             EXPECT_EQ(w.removeObject(nullptr), -1);
             EXPECT_EQ(w.insertObject(nullptr), -1);
             EXPECT_EQ(w.moveObject(nullptr, {1, 1}), -1);
             EXPECT_EQ(w.getCollisions(nullptr, {1, 1}).getCount(), 0);
             w.update();
             EXPECT_EQ(w.getAllObjects().getCount(), 0);
             std::vector<std::string> lines;
             for (const char* operation :
                  {"markForDelete", "removeObject", "insertObject", "moveObject", "getCollisions"})
                 lines.push_back("Message: " + std::string(operation) +
                                 " refused: the object is null\n");
             return lines;
         }},
        {"stopTimer of a timer due in the same pass",
         [] {
             tb::GameManager& game = tb::GameManager::getInstance();
             Probe* probe = new Probe;
             std::vector<std::string> fired;
             // Not a vector<int>: GoogleTest's own, built without the sanitized tree's vector
             // annotations, would be linked to this file's annotated push_back.
             std::array<int, 3> stops = {1, 1, 1};
             std::size_t stopped = 0;
             probe->onEvent = [&](Probe* self, const tb::Event* event) {
                 if (!event->isType(tb::timerEventType))
                     return;
                 const std::string name = static_cast<const tb::EventTimer*>(event)->getName();
                 fired.push_back(name);
                 if (name != "first")
                     return;
                 // Due but not yet delivered; delivered and done; repeating, so still to come.
                 for (const char* timer : {"second", "first", "again"})
                     stops.at(stopped++) = game.stopTimer(self, timer);
             };
             game.startTimer(probe, 1, "first");
             game.startTimer(probe, 1, "second");
             game.startTimer(probe, 1, "again", true);
             tb::Platform::setSleeper([](int) {});
             tb::Clock clock;
             game.pass(clock);
             game.pass(clock);
             tb::Platform::setSleeper({});
             EXPECT_EQ(fired, std::vector<std::string>{"first"});
             EXPECT_EQ(stops, (std::array<int, 3>{0, -1, 0}));
             EXPECT_EQ(game.getTimerCount(), 0);
             return std::vector<std::string>{};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> lines = c.run();
        const std::string text = readLog();
        for (const std::string& line : lines)
            EXPECT_EQ(countOccurrences(text, line), 1) << line;
        world.shutDown();
        world.startUp();
        const tb::Box screen(tb::Vector(0, 0), 120, 36);
        world.setWorldBox(screen);
        world.setViewBox(screen);
    }
}

} // namespace
