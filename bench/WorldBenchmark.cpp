// The world's per-pass cost against the bare N x N box test that it answers, for objects spread
// apart and for objects packed together, and the cost of a log write below the threshold.
#include <thrimble/LogManager.h>
#include <thrimble/Object.h>
#include <thrimble/WorldManager.h>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

enum class Layout { Spread, Dense };

// N objects one cell square, on a grid 100 across. Spread: two cells apart, all drifting the same
// way, so that no two ever meet. Dense: one cell apart, passable, each touching its neighbours and
// drifting into them, so that every move meets up to nine.
void placeObjects(const std::vector<tb::Object*>& objects, Layout layout) {
    const float spacing = layout == Layout::Spread ? 2.0f : 1.0f;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        objects[i]->setPosition(tb::Vector(static_cast<float>(i % 100) * spacing,
                                           static_cast<float>(i / 100) * spacing));
    }
}

std::vector<tb::Object*> makeObjects(int count, Layout layout) {
    tb::WorldManager& world = tb::WorldManager::getInstance();
    world.shutDown();
    world.startUp();
    const tb::Box everywhere(tb::Vector(-1000, -1000), 4000, 4000);
    world.setWorldBox(everywhere);
    world.setViewBox(everywhere);
    std::vector<tb::Object*> objects;
    for (int i = 0; i < count; ++i) {
        tb::Object* object = new tb::Object;
        object->setBox(tb::Box(tb::Vector(-0.5f, -0.5f), 1, 1));
        if (layout == Layout::Spread) {
            object->setVelocity(tb::Vector(0.0001f, 0.0001f));
        } else {
            object->setSolidity(tb::Solidity::Passable);
            object->setVelocity(i % 2 ? tb::Vector(0.25f, 0.125f) : tb::Vector(-0.125f, 0.25f));
        }
        objects.push_back(object);
    }
    placeObjects(objects, layout);
    return objects;
}

// Spread: a fixed number of passes for every N, so that all drift equally far. Dense: the objects
// are put back in their pack before every pass, outside the timing.
void WorldUpdate(benchmark::State& state, Layout layout) {
    const std::vector<tb::Object*> objects = makeObjects(static_cast<int>(state.range(0)), layout);
    tb::WorldManager& world = tb::WorldManager::getInstance();
    for (auto _ : state) {
        if (layout == Layout::Dense) {
            state.PauseTiming();
            placeObjects(objects, layout);
            state.ResumeTiming();
        }
        world.update();
    }
    world.shutDown();
}

// What update must do at the least: each object's moved box against every other object's box.
void BareBoxLoop(benchmark::State& state, Layout layout) {
    const std::vector<tb::Object*> objects = makeObjects(static_cast<int>(state.range(0)), layout);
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

BENCHMARK_CAPTURE(WorldUpdate, Spread, Layout::Spread)
    ->Iterations(1000)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BareBoxLoop, Spread, Layout::Spread)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WorldUpdate, Dense, Layout::Dense)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BareBoxLoop, Dense, Layout::Dense)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(LogWriteBelowThreshold);

BENCHMARK_MAIN();
