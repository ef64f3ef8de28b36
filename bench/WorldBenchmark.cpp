// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// The world's per-pass cost against the bare N x N box test that it answers, for the layouts a
// level can take (objects spread apart or packed together, long walls, objects flown far off,
// a row of objects far apart), and the cost of a log write below the threshold. Built with the
// object limit raised to 16000 or more, it also runs every layout with 16000 objects.
#include <thrimble/LogManager.h>
#include <thrimble/Object.h>
#include <thrimble/WorldManager.h>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

enum class Layout { Spread, Dense, DensePacks, LongWalls, WallsAndMovers, FarOff, Row };

// Spread: objects one cell square on a grid 100 across, two cells apart, all drifting the same
// way, so that no two ever meet. Dense: one cell apart, passable, each touching its neighbours and
// drifting into them, so that every move meets up to nine; a pack 100 across, whose rows grow
// from 2.5 to 20 with N, so that its objects meet 1.4 times as many at 2000 as at 250.
// DensePacks: the same in packs of 10 by 5, 20 cells apart, so that every object meets as many
// at every N and growth is the world's alone. LongWalls: walls 65 by 1, 15 to a row,
// drifting as Spread does. WallsAndMovers: every other object such a wall, standing still, and
// the rest Spread's objects moving between the rows of walls. FarOff: objects flown out of the
// world and never deleted, a million cells apart from 5e6 to 2e9. Row: one row, 256 cells apart.
bool isWall(Layout layout, std::size_t i) {
    return layout == Layout::LongWalls || (layout == Layout::WallsAndMovers && i % 2 == 0);
}

tb::Vector placeOf(Layout layout, std::size_t i) {
    const auto at = [](double x, double y) {
        return tb::Vector(static_cast<float>(x), static_cast<float>(y));
    };
    switch (layout) {
    case Layout::Spread:
        return at(static_cast<double>(i % 100) * 2, static_cast<double>(i / 100) * 2);
    case Layout::Dense:
        return at(static_cast<double>(i % 100), static_cast<double>(i / 100));
    case Layout::DensePacks: {
        const std::size_t pack = i / 50, k = i % 50;
        return at(static_cast<double>(pack % 10 * 20 + k % 10),
                  static_cast<double>(pack / 10 * 20 + k / 10));
    }
    case Layout::LongWalls:
        return at(static_cast<double>(i % 15) * 70, static_cast<double>(i / 15) * 2);
    case Layout::WallsAndMovers: {
        const std::size_t k = i / 2;
        if (i % 2 == 0)
            return at(static_cast<double>(k % 15) * 70, static_cast<double>(k / 15) * 4);
        return at(static_cast<double>(k % 100) * 10, static_cast<double>(k / 100) * 4 + 2);
    }
    case Layout::FarOff:
        return at(5e6 + static_cast<double>(i) * 1e6, static_cast<double>(i % 36));
    case Layout::Row:
        return at(static_cast<double>(i) * 256, 10);
    }
    return {};
}

void placeObjects(const std::vector<tb::Object*>& objects, Layout layout) {
    for (std::size_t i = 0; i < objects.size(); ++i)
        objects[i]->setPosition(placeOf(layout, i));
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
        const bool wall = isWall(layout, static_cast<std::size_t>(i));
        object->setBox(wall ? tb::Box(tb::Vector(-32.5f, -0.5f), 65, 1)
                            : tb::Box(tb::Vector(-0.5f, -0.5f), 1, 1));
        if (layout == Layout::Dense || layout == Layout::DensePacks) {
            object->setSolidity(tb::Solidity::Passable);
            object->setVelocity(i % 2 ? tb::Vector(0.25f, 0.125f) : tb::Vector(-0.125f, 0.25f));
        } else if (!(wall && layout == Layout::WallsAndMovers)) {
            object->setVelocity(tb::Vector(0.0001f, 0.0001f));
        }
        objects.push_back(object);
    }
    placeObjects(objects, layout);
    return objects;
}

// A fixed number of passes for every N, so that all drift equally far; Dense's objects are put
// back in their pack before every pass, outside the timing.
void WorldUpdate(benchmark::State& state, Layout layout) {
    const std::vector<tb::Object*> objects = makeObjects(static_cast<int>(state.range(0)), layout);
    tb::WorldManager& world = tb::WorldManager::getInstance();
    for (auto _ : state) {
        if (layout == Layout::Dense || layout == Layout::DensePacks) {
            state.PauseTiming();
            placeObjects(objects, layout);
            state.ResumeTiming();
        }
        world.update();
    }
    world.shutDown();
}

// What update must do at the least: each moving object's moved box against every other object's
// box.
void BareBoxLoop(benchmark::State& state, Layout layout) {
    const std::vector<tb::Object*> objects = makeObjects(static_cast<int>(state.range(0)), layout);
    for (auto _ : state) {
        int overlaps = 0;
        for (tb::Object* mover : objects) {
            if (mover->getSpeed() == 0)
                continue;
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

void sizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);
}

// With a raised limit: the bare loop's 16000 x 16000 tests would take a second a pass, and the
// goal there is the world's growth from 2000.
void sizesUpdated(benchmark::internal::Benchmark* benchmark) {
    sizes(benchmark);
    if (tb::maxObjects >= 16000)
        benchmark->Arg(16000);
}

} // namespace

#define THRIMBLE_LAYOUT(name, passes)                                                              \
    BENCHMARK_CAPTURE(WorldUpdate, name, Layout::name)->Apply(sizesUpdated) passes;                \
    BENCHMARK_CAPTURE(BareBoxLoop, name, Layout::name)->Apply(sizes);

THRIMBLE_LAYOUT(Spread, ->Iterations(1000))
THRIMBLE_LAYOUT(Dense, )
THRIMBLE_LAYOUT(DensePacks, )
THRIMBLE_LAYOUT(LongWalls, ->Iterations(1000))
THRIMBLE_LAYOUT(WallsAndMovers, ->Iterations(1000))
THRIMBLE_LAYOUT(FarOff, ->Iterations(1000))
THRIMBLE_LAYOUT(Row, ->Iterations(1000))
BENCHMARK(LogWriteBelowThreshold);

BENCHMARK_MAIN();
