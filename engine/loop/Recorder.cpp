// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include <thrimble/Recorder.h>

#include <thrimble/DisplayManager.h>
#include <thrimble/LogManager.h>
#include <thrimble/Platform.h>

#include <cerrno>
#include <cstring>

namespace tb {
namespace detail {

// Passes input from the backend and display manager on to the game and puts each answer into a
// recording. The polling, seed and pass-end methods each fill a ReplayRecord and hand it to
// write(), which appends its line and keeps the running size and checksum. open() comes first and
// puts down an unfinished header; finish() comes last and writes the real one over it. A write
// error sets `failed`, which stops later records and makes finish() skip the real header. The
// destructor closes a file that finish() has not closed.
Recorder::~Recorder() {
    if (file)
        std::fclose(file);
}

bool Recorder::open(const std::string& newPath, const std::string& newGame, std::string& failure) {
    file = Platform::openFile(newPath, "wb");
    if (!file) {
        failure = std::strerror(errno);
        return false;
    }
    // Set before the header is written, because fail() names the path.
    path = newPath;
    game = newGame;
    const std::string header = ReplayFile::unfinishedHeader(game);
    if (std::fwrite(header.data(), 1, header.size(), file) != header.size())
        fail(std::strerror(errno));
    return true;
}

// The empty poll is recorded too: a pass with two events gives E, E, N, and the N shows the replay
// where that pass's input stops.
bool Recorder::pollEvent(InputEvent& event) {
    Backend* backend = DisplayManager::getInstance().getBackend();
    ReplayRecord record;
    if (!backend || !backend->pollEvent(event)) {
        record.kind = ReplayRecord::Kind::NoEvent;
        write(record);
        return false;
    }
    record.kind = ReplayRecord::Kind::Event;
    record.event = event;
    write(record);
    return true;
}

bool Recorder::readKeyboard(std::array<bool, keyCount>& held) {
    Backend* backend = DisplayManager::getInstance().getBackend();
    ReplayRecord record;
    record.kind = ReplayRecord::Kind::Keyboard;
    const bool read = backend && backend->readKeyboard(held);
    record.number = read ? 1 : 0;
    if (read)
        record.held = held;
    write(record);
    return read;
}

bool Recorder::hasFocus() {
    ReplayRecord record;
    record.kind = ReplayRecord::Kind::Focus;
    record.number = DisplayManager::getInstance().hasFocus() ? 1 : 0;
    write(record);
    return record.number == 1;
}

void Recorder::randomSeed(std::uint32_t seed) {
    ReplayRecord record;
    record.kind = ReplayRecord::Kind::RandomSeed;
    record.number = seed;
    write(record);
}

void Recorder::standardSeed(std::uint32_t seed) {
    ReplayRecord record;
    record.kind = ReplayRecord::Kind::StandardSeed;
    record.number = seed;
    write(record);
}

// ReplayFile::read compares `passes` with the number of PassEnd records, so the two must grow
// together.
void Recorder::passEnded(const WorldDigest& digest) {
    ReplayRecord record;
    record.kind = ReplayRecord::Kind::PassEnd;
    record.number = static_cast<std::uint64_t>(digest.count);
    record.checksum = digest.checksum;
    write(record);
    ++passes;
}

void Recorder::write(const ReplayRecord& record) {
    if (!file || failed)
        return;
    const std::string line = ReplayFile::line(record);
    if (std::fwrite(line.data(), 1, line.size(), file) != line.size()) {
        fail(std::strerror(errno));
        return;
    }
    // Only record lines count here, not the header, so that read() can check the same bytes.
    bodySize += line.size();
    checksum = ReplayFile::addToChecksum(checksum, line.data(), line.size());
}

void Recorder::fail(const char* what) {
    // Said once; the game plays on, and the unfinished header makes a replay refuse the file.
    failed = true;
    LogManager::getInstance().writeError(
        "the recording %s cannot be written (%s): it is left unfinished, and a replay refuses it",
        path.c_str(), what);
}

bool Recorder::finish() {
    if (!file)
        return false;
    if (!failed) {
        const std::string header = ReplayFile::header(game, passes, bodySize, checksum);
        // The flush brings out errors in buffered records before the header declares them
        // complete.
        if (std::fflush(file) != 0 || std::fseek(file, 0, SEEK_SET) != 0 ||
            std::fwrite(header.data(), 1, header.size(), file) != header.size())
            fail(std::strerror(errno));
    }
    // Closing writes out what is still buffered, so it can be the first step to fail.
    if (std::fclose(file) != 0 && !failed)
        fail(std::strerror(errno));
    // Keeps the destructor from closing the file again; a second finish() returns false.
    file = nullptr;
    return !failed;
}

} // namespace detail
} // namespace tb
