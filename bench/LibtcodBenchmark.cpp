// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// A peer for the display benchmark: libtcod (Debian's 1.18) drawing a 120 by 36 console through
// its SDL2 renderer, every cell changing each frame. Links libtcod only, not the engine.
#include <libtcod.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int columns = 120;
constexpr int rows = 36;

// The cells Thrimble draws are 12 by 32 pixels; the same font at the same tile size makes the
// same 1440 by 1152 pixels of glyphs.
const char* const fontFile = "/usr/share/fonts/truetype/anonymous-pro/Anonymous Pro B.ttf";

struct Peer {
    TCOD_Context* context = nullptr;
    TCOD_Console* console = nullptr;
};

Peer& peer() {
    static Peer made = [] {
        Peer p;
        TCOD_Tileset* tileset = TCOD_load_truetype_font_(fontFile, 12, 32);
        if (!tileset)
            std::fprintf(stderr, "%s: %s; using libtcod's fallback tileset\n", fontFile,
                         TCOD_get_error());
        TCOD_ContextParams params{};
        params.tcod_version = TCOD_COMPILEDVERSION;
        params.columns = columns;
        params.rows = rows;
        params.renderer_type = TCOD_RENDERER_SDL2;
        params.tileset = tileset;
        params.vsync = 0;
        params.window_title = "libtcod peer";
        if (TCOD_context_new(&params, &p.context) < 0) {
            std::fprintf(stderr, "libtcod: %s\n", TCOD_get_error());
            std::exit(1);
        }
        p.console = TCOD_console_new(columns, rows);
        return p;
    }();
    return made;
}

const TCOD_color_t colors[7] = {{255, 0, 0},   {0, 255, 0},   {255, 255, 0},  {0, 0, 255},
                                {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};

void BM_LibtcodFrame(benchmark::State& state) {
    Peer& p = peer();
    int frame = 0;
    for (auto _ : state) {
        for (int cell = 0; cell < columns * rows; ++cell)
            TCOD_console_put_char_ex(p.console, cell % columns, cell / columns,
                                     '!' + (cell * 7 + frame) % 94, colors[(cell + frame) % 7],
                                     TCOD_color_t{0, 0, 0});
        TCOD_context_present(p.context, p.console, nullptr);
        ++frame;
    }
    state.counters["characters"] = columns * rows;
}

BENCHMARK(BM_LibtcodFrame)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
