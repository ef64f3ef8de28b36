// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// What the terminal backend sends and spends a frame, on a real terminal device (a
// pseudo-terminal of 120 by 37 whose other side is read and dropped): a play screen as the letter
// game's (a 5 by 3 player, 24 letters of 6 by 3 flying at 0.1 to 0.3 cells a frame, the three
// counters) and a frame in which every cell changes. Counters: bytes a frame; time is CPU time.
#include <TerminalBackend.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

using tb::Color;
using tb::detail::Mark;
using tb::detail::Picture;

// A pseudo-terminal, its far side read by a thread as a terminal emulator would.
class PseudoTerminal {
public:
    PseudoTerminal() {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        grantpt(master);
        unlockpt(master);
        slave = open(ptsname(master), O_RDWR | O_NOCTTY);
        winsize size{};
        size.ws_col = 120;
        size.ws_row = 37;
        ioctl(slave, TIOCSWINSZ, &size);
        reader = std::thread([this] {
            char buffer[65536];
            while (!stop) {
                pollfd readable{master, POLLIN, 0};
                if (poll(&readable, 1, 50) > 0 && read(master, buffer, sizeof buffer) <= 0)
                    return;
            }
        });
    }
    ~PseudoTerminal() {
        stop = true;
        reader.join();
        close(slave);
        close(master);
    }
    int terminal() const { return slave; }

private:
    int master = -1;
    int slave = -1;
    std::atomic<bool> stop{false};
    std::thread reader;
};

void glyphs(Picture& picture, float column, float row, const char* rows[], int height,
            Color color) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; rows[y][x]; ++x) {
            if (rows[y][x] == ' ')
                continue; // transparent, as the sprites' blanks
            Mark mark;
            mark.character = rows[y][x];
            mark.color = color;
            mark.column = column + static_cast<float>(x);
            mark.row = row + static_cast<float>(y);
            picture.marks.push_back(mark);
        }
}

// The letter game's play screen after `frame` frames.
Picture playScreen(int frame) {
    static const char* player[] = {"+-^-+", "< B >", "+-v-+"};
    static const char* letter[] = {"  /\\  ", " /__\\ ", "/    \\"};
    Picture picture;
    const std::string counters[] = {"Points: " + std::to_string(frame / 30), "Round: 1",
                                    "Lives: 5"};
    const float places[] = {110, 60, 10};
    for (int k = 0; k < 3; ++k)
        for (std::size_t i = 0; i < counters[k].size(); ++i) {
            Mark mark;
            mark.character = counters[k][i];
            mark.color = Color::Yellow;
            mark.column = places[k] - static_cast<float>(counters[k].size() / 2 - i);
            picture.marks.push_back(mark);
        }
    glyphs(picture, 57 + 20 * std::sin(frame * 0.02f), 17, player, 3, Color::White);
    for (int k = 0; k < 24; ++k) {
        const float speed = 0.1f + 0.2f * static_cast<float>(k % 3) / 2;
        const float angle = static_cast<float>(k) * 0.2618f;
        const float travel = std::fmod(static_cast<float>(frame) * speed + k * 7.0f, 140.0f);
        const float column = 60 + std::cos(angle) * (70 - travel);
        const float row = 18 + std::sin(angle) * (20 - travel * 0.28f);
        glyphs(picture, column, row, letter, 3, static_cast<Color>(1 + k % 6));
    }
    return picture;
}

// Every cell a new character and colour every frame.
Picture fullChange(int frame) {
    Picture picture;
    for (int row = 0; row < 36; ++row)
        for (int column = 0; column < 120; ++column) {
            Mark mark;
            mark.character = static_cast<char>(33 + (row * 120 + column + frame) % 94);
            mark.color = static_cast<Color>(1 + (row + column + frame) % 7);
            mark.column = static_cast<float>(column);
            mark.row = static_cast<float>(row);
            picture.marks.push_back(mark);
        }
    return picture;
}

// Every cell a new character every frame, each row in one colour: a screen of text replaced.
Picture fullChangeRows(int frame) {
    Picture picture;
    for (int row = 0; row < 36; ++row)
        for (int column = 0; column < 120; ++column) {
            Mark mark;
            mark.character = static_cast<char>(33 + (row * 120 + column + frame) % 94);
            mark.color = static_cast<Color>(1 + (row + frame) % 7);
            mark.column = static_cast<float>(column);
            mark.row = static_cast<float>(row);
            picture.marks.push_back(mark);
        }
    return picture;
}

template <Picture (*Make)(int)> void terminalFrames(benchmark::State& state) {
    setenv("TERM", "xterm-256color", 0);
    if (state.range(0))
        setenv("COLORTERM", "truecolor", 1);
    else
        unsetenv("COLORTERM");
    PseudoTerminal pty;
    tb::detail::TerminalBackend backend(pty.terminal(), pty.terminal());
    std::string failure;
    if (!backend.open(tb::detail::PictureShape{}, "bench", failure)) {
        state.SkipWithError(failure.c_str());
        return;
    }
    // The pictures made beforehand, so that only the backend's work is timed.
    std::vector<Picture> pictures;
    for (int frame = 0; frame < 300; ++frame)
        pictures.push_back(Make(frame));
    backend.present(pictures[0]);
    const unsigned long long before = backend.bytesSent();
    std::size_t frame = 1;
    for (auto _ : state) {
        backend.present(pictures[frame]);
        frame = frame + 1 < pictures.size() ? frame + 1 : 1;
    }
    state.counters["bytes_per_frame"] =
        static_cast<double>(backend.bytesSent() - before) / static_cast<double>(state.iterations());
    backend.close();
}

} // namespace

BENCHMARK_TEMPLATE(terminalFrames, playScreen)
    ->ArgName("truecolor")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(terminalFrames, fullChange)
    ->ArgName("truecolor")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(terminalFrames, fullChangeRows)
    ->ArgName("truecolor")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
