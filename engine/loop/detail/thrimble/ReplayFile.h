// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// What a recording of a game holds and how it is written: a header (format, game, engine
// version, passes, the body's size and checksum) over one line per record. Recorder writes it,
// Replayer reads it; neither owns the other, and this class owns nothing.
#pragma once

#include <thrimble/Backend.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tb {
namespace detail {

// One thing the game took from outside, in the order it took it; a pass ends with its digest.
struct ReplayRecord {
    enum class Kind : char {
        RandomSeed = 'R',   // tb::Random's seed
        StandardSeed = 'S', // the seed given to std::srand
        Focus = 'F',        // whether the picture had the focus when input started
        Event = 'E',        // an input event the backend reported
        NoEvent = 'N',      // the backend had no more events for the pass
        Keyboard = 'K',     // a read of the held keys, and whether the backend could read them
        PassEnd = 'C',      // the world's digest after a pass
    };
    Kind kind = Kind::NoEvent;
    std::uint64_t number = 0; // a seed, a flag, or the world's object count
    std::uint64_t checksum = 0;
    InputEvent event;
    std::array<bool, keyCount> held{};
};

class ReplayFile {
public:
    // The engine's version, which a recording must match: another version may run the same
    // input to another world.
    static const char* engineVersion();

    // The header of a finished recording, and of one still being written (which a replay
    // refuses): both of the same length, so that the one is written over the other at the end.
    static std::string header(const std::string& game, long passes, std::uint64_t bodySize,
                              std::uint64_t checksum);
    static std::string unfinishedHeader(const std::string& game);

    // A record as its line, with the line end.
    static std::string line(const ReplayRecord& record);

    // 64-bit FNV-1a of the bytes, going on from `checksum` (start from initialChecksum).
    static constexpr std::uint64_t initialChecksum = 14695981039346656037ull;
    static std::uint64_t addToChecksum(std::uint64_t checksum, const void* bytes, std::size_t size);

    // What a kind of record is, in words: for the line that says where a replay went astray.
    static const char* describe(ReplayRecord::Kind kind);

    // Reads a recording of `game` whole; false with what is wrong with it in `failure`.
    static bool read(const std::string& path, const std::string& game,
                     std::vector<ReplayRecord>& records, std::string& failure);
};

} // namespace detail
} // namespace tb
