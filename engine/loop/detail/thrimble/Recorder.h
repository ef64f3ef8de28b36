// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// Writes a recording while a game plays: the seeds, every input event and keyboard read the
// input manager takes from the backend (which it passes on unchanged), and the world's digest
// after each pass. The game manager owns the recorder; the recorder owns its open file.
#pragma once

#include <thrimble/InputSource.h>
#include <thrimble/ReplayFile.h>
#include <thrimble/WorldDigest.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace tb {
namespace detail {

class Recorder : public InputSource {
public:
    Recorder() = default;
    ~Recorder() override;
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Creates the file; false, with the reason, when it cannot be written.
    bool open(const std::string& path, const std::string& game, std::string& failure);

    bool pollEvent(InputEvent& event) override;
    bool readKeyboard(std::array<bool, keyCount>& held) override;
    bool hasFocus() override;

    void randomSeed(std::uint32_t seed);
    void standardSeed(std::uint32_t seed);
    void passEnded(const WorldDigest& digest);

    // Writes the header's counts and checksum and closes the file, which is a recording from
    // here on; false when writing failed at some point (said once, when it did).
    bool finish();
    long getPassCount() const { return passes; }
    const std::string& getPath() const { return path; }

private:
    void write(const ReplayRecord& record);
    void fail(const char* what);

    std::FILE* file = nullptr;
    std::string path;
    std::string game;
    std::uint64_t bodySize = 0;
    std::uint64_t checksum = ReplayFile::initialChecksum;
    long passes = 0;
    bool failed = false;
};

} // namespace detail
} // namespace tb
