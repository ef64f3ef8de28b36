// The world's per-pass cost against the bare N x N box test it is built on, and the cost of a
// log write below the threshold.
#include <thrimble/LogManager.h>
#include <thrimble/Object.h>
#include <thrimble/WorldManager.h>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// N objects on a grid two cells apart, each one cell square, all drifting the same way so that
// no two ever meet: every move is tested against every object and finds nothing.
std::vector<tb::Object*> makeDriftingObjects(int count) {
    tb::WorldManager& world = tb::WorldManager::getInstance();
    world.shutDown();
    world.startUp();
    const tb::Box everywhere(tb::Vector(-1000, -1000), 4000, 4000);
    world.setWorldBox(everywhere);
    world.setViewBox(everywhere);
    std::vector<tb::Object*> objects;
    for (int i = 0; i < count; ++i) {
        tb::Object* object = new tb::Object;
        object->setPosition(
            tb::Vector(static_cast<float>(i % 100) * 2, static_cast<float>(i / 100) * 2));
        object->setBox(tb::Box(tb::Vector(-0.5f, -0.5f), 1, 1));
        object->setVelocity(tb::Vector(0.0001f, 0.0001f));
        objects.push_back(object);
    }
    return objects;
}

void WorldUpdate(benchmark::State& state) {
    makeDriftingObjects(static_cast<int>(state.range(0)));
    tb::WorldManager& world = tb::WorldManager::getInstance();
    for (auto _ : state)
        world.update();
    world.shutDown();
}

// What update must do at the least: each object's moved box against every other object's box.
void BareBoxLoop(benchmark::State& state) {
    const std::vector<tb::Object*> objects = makeDriftingObjects(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        int overlaps = 0;
        for (tb::Object* mover : objects) {
            const tb::Box moved = tb::placedBox(mover, mover->getPosition() + mover->getVelocity());
            for (const tb::Object* other : objects) {
                if (other != mover &&
                    tb::boxesOverlap(moved, tb::placedBox(other, other->getPosition())))
                    ++overlaps;
            }
        }
        benchmark::DoNotOptimize(overlaps);
    }
    tb::WorldManager::getInstance().shutDown();
}

void LogWriteBelowThreshold(benchmark::State& state) {
    tb::LogManager& log = tb::LogManager::getInstance();
    log.startUp();
    int level = -5;
    for (auto _ : state) {
        benchmark::DoNotOptimize(level);
        log.writeLog(level, "trace line %d\n", level);
    }
    log.shutDown();
}

} // namespace

BENCHMARK(WorldUpdate)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BareBoxLoop)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(LogWriteBelowThreshold);

BENCHMARK_MAIN();
