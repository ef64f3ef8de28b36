// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// The browser's sound: emscripten's OpenAL over the page's Web Audio, with the game's MP3s
// decoded by libmpg123. The web backend makes it; the resource manager owns it and every
// source it makes. Browsers hold a page's sound until the player's first key or click.
#pragma once

#include <thrimble/AudioDevice.h>

#include <memory>
#include <string>

namespace tb {
namespace detail {

class OpenAlAudio : public AudioDevice {
public:
    OpenAlAudio() = default;
    ~OpenAlAudio() override;
    OpenAlAudio(const OpenAlAudio&) = delete;
    OpenAlAudio& operator=(const OpenAlAudio&) = delete;

    // Opens the page's audio; false with the reason when the browser has none.
    bool open(std::string& failure);

    bool hasDevice() const override { return context != nullptr; }
    std::unique_ptr<AudioSource> loadSound(const std::string& fileName,
                                           std::string& failure) override;
    // Decoded whole like a sound: the game's music is short, and a stream would need feeding
    // from the page's timers between frames.
    std::unique_ptr<AudioSource> openMusic(const std::string& fileName,
                                           std::string& failure) override;

private:
    void* device = nullptr;
    void* context = nullptr;
};

} // namespace detail
} // namespace tb
