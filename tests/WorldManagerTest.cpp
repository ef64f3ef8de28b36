#include "WorldFixture.h"
#include <thrimble/EventCollision.h>
#include <thrimble/EventOut.h>
#include <thrimble/EventStep.h>
#include <thrimble/ViewObject.h>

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

} // namespace
