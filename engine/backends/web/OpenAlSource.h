// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// One sound or music of the browser's OpenAL: its samples decoded whole into a buffer, played
// by a source of its own. Owns both; the device that made it must outlive it.
#pragma once

#include <thrimble/AudioDevice.h>

#include <cstdint>
#include <vector>

namespace tb {
namespace detail {

class OpenAlSource : public AudioSource {
public:
    // Takes interleaved 16-bit samples of one or two channels.
    OpenAlSource(const std::vector<std::int16_t>& samples, unsigned channels, unsigned rate);
    ~OpenAlSource() override;
    OpenAlSource(const OpenAlSource&) = delete;
    OpenAlSource& operator=(const OpenAlSource&) = delete;

    void play() override;
    void pause() override;
    void stop() override;
    void setLoop(bool loop) override;
    void setVolume(float volume) override;
    PlayStatus status() const override;

private:
    unsigned buffer = 0;
    unsigned source = 0;
};

} // namespace detail
} // namespace tb
