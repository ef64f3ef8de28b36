// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// Plays a recording back in place of the backend's input: the seeds, then pass by pass the
// recorded events and keyboard reads, and after each pass it compares the world's digest with
// the recorded one. The game manager owns the replayer; the replayer owns the records it read.
#pragma once

#include <thrimble/InputSource.h>
#include <thrimble/ReplayFile.h>
#include <thrimble/WorldDigest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tb {
namespace detail {

class Replayer : public InputSource {
public:
    // Reads and checks the whole recording; false, with what is wrong, when it is refused.
    bool load(const std::string& path, const std::string& game, std::string& failure);

    // The backend's own events are read and dropped, so that its window stays alive; only its
    // close request counts (windowClosed).
    bool pollEvent(InputEvent& event) override;
    bool readKeyboard(std::array<bool, keyCount>& held) override;
    bool hasFocus() override;

    // The recorded seeds; `fallback` where the replay has gone astray.
    std::uint32_t randomSeed(std::uint32_t fallback);
    std::uint32_t standardSeed(std::uint32_t fallback);

    // After a pass: compares the world with the recording's, and a game that ended with one
    // that went on.
    void passEnded(const WorldDigest& digest, bool gameOver);

    // What went astray first, as the line that says so; empty while the replay agrees.
    const std::string& getDivergence() const { return divergence; }
    // Every recorded pass has been played.
    bool isFinished() const { return next == records.size() && divergence.empty(); }
    bool windowClosed() const { return closed; }
    long getPassCount() const { return passCount; }
    // Passes played back so far.
    long getPassesPlayed() const { return passesPlayed; }

private:
    // The next record when it is of the kind asked for; null, with the divergence said, when it
    // is not.
    const ReplayRecord* take(ReplayRecord::Kind kind, const char* asked);
    void diverge(const std::string& what);
    void drainBackend();

    std::vector<ReplayRecord> records;
    std::size_t next = 0;
    long passCount = 0;
    long passesPlayed = 0;
    std::string divergence;
    bool closed = false;
};

} // namespace detail
} // namespace tb
