// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include <thrimble/Replayer.h>

#include <thrimble/DisplayManager.h>

#include <cinttypes>
#include <cstdio>

namespace tb {
namespace detail {

// Answers the game's questions from a loaded recording, in the order they were recorded. `next`
// points at the record due; take() hands it out if its kind matches the question, and otherwise
// calls diverge(). Once a divergence is set, nothing more is taken: input calls return false and
// the seed methods return their fallback. load() must succeed before the first question, and
// passEnded() closes each pass by comparing digests.
bool Replayer::load(const std::string& path, const std::string& game, std::string& failure) {
    if (!ReplayFile::read(path, game, records, failure))
        return false;
    passCount = 0;
    for (const ReplayRecord& record : records)
        passCount += record.kind == ReplayRecord::Kind::PassEnd ? 1 : 0;
    next = 0;
    return true;
}

void Replayer::diverge(const std::string& what) {
    // The first divergence is kept, since later ones would mostly follow from it.
    if (!divergence.empty())
        return;
    // passesPlayed counts completed passes, so after 4 of them the trouble is in pass 5.
    divergence = "the replay went astray at pass " + std::to_string(passesPlayed + 1) + " of " +
                 std::to_string(passCount) + ": " + what;
}

const ReplayRecord* Replayer::take(ReplayRecord::Kind kind, const char* asked) {
    if (!divergence.empty())
        return nullptr;
    if (next == records.size()) {
        diverge(std::string("the game asked for ") + asked + " after the recording's end");
        return nullptr;
    }
    const ReplayRecord& record = records[next];
    if (record.kind != kind) {
        diverge(std::string("the game asked for ") + asked + " where the recording has " +
                ReplayFile::describe(record.kind));
        return nullptr;
    }
    // Moves on only after a match; a record of the wrong kind stays due. The returned pointer
    // refers into `records`, which must not change while it is used.
    ++next;
    return &record;
}

void Replayer::drainBackend() {
    Backend* backend = DisplayManager::getInstance().getBackend();
    if (!backend)
        return;
    InputEvent ignored;
    while (backend->pollEvent(ignored)) {
        if (ignored.type == InputEvent::Type::Closed || ignored.type == InputEvent::Type::Gone)
            closed = true;
    }
}

// Drains the backend even after a divergence or the recording's end, so a close request is still
// noticed. Running out of records here just means no input, while in take() it is a divergence.
bool Replayer::pollEvent(InputEvent& event) {
    drainBackend();
    if (!divergence.empty() || next == records.size())
        return false;
    if (records[next].kind == ReplayRecord::Kind::Event) {
        event = records[next++].event;
        return true;
    }
    // What is due now must be the NoEvent that ends the pass's input; take() steps over it or
    // reports what stands there instead.
    take(ReplayRecord::Kind::NoEvent, "input");
    return false;
}

bool Replayer::readKeyboard(std::array<bool, keyCount>& held) {
    const ReplayRecord* record = take(ReplayRecord::Kind::Keyboard, "the held keys");
    if (!record || record->number == 0)
        return false;
    held = record->held;
    return true;
}

bool Replayer::hasFocus() {
    const ReplayRecord* record = take(ReplayRecord::Kind::Focus, "the window's focus");
    return record && record->number == 1;
}

std::uint32_t Replayer::randomSeed(std::uint32_t fallback) {
    const ReplayRecord* record = take(ReplayRecord::Kind::RandomSeed, "the random seed");
    return record ? static_cast<std::uint32_t>(record->number) : fallback;
}

std::uint32_t Replayer::standardSeed(std::uint32_t fallback) {
    const ReplayRecord* record = take(ReplayRecord::Kind::StandardSeed, "a seed for std::srand");
    return record ? static_cast<std::uint32_t>(record->number) : fallback;
}

void Replayer::passEnded(const WorldDigest& digest, bool gameOver) {
    const ReplayRecord* record = take(ReplayRecord::Kind::PassEnd, "the end of a pass");
    if (!record)
        return;
    if (record->number != static_cast<std::uint64_t>(digest.count) ||
        record->checksum != digest.checksum) {
        char what[160];
        std::snprintf(what, sizeof what,
                      "its world has %d objects of checksum %016" PRIx64
                      ", the recorded one %" PRIu64 " of checksum %016" PRIx64,
                      digest.count, digest.checksum, record->number, record->checksum);
        diverge(what);
        return;
    }
    // Checked after this pass's record was taken, so any record left belongs to play the game did
    // not reach.
    if (gameOver && next != records.size()) {
        diverge("the game ended here, the recording goes on");
        return;
    }
    // Only a pass whose digest matched gets here.
    ++passesPlayed;
}

} // namespace detail
} // namespace tb
