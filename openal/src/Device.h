// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// An open output device: SDL's audio device, whose callback mixes every context's sources,
// and the buffers its contexts share. Owned by the registry; it owns its buffers and contexts.
#pragma once

#include "Context.h"

#include <SDL.h>

#include <map>
#include <memory>
#include <vector>

namespace tb::al {

class Device {
public:
    // The one device this library offers, whatever output SDL's driver leads to.
    static constexpr const char* deviceName = "Thrimble Software";

    // Null when SDL cannot open an audio output (no driver, no device).
    static std::unique_ptr<Device> open();
    // Stops SDL's callback first; never called with the registry's lock held, since the
    // callback may be waiting for it.
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    int frequency() const { return obtained.freq; }
    int callbackFrames() const { return obtained.samples; }

    ALuint createBuffer();
    Buffer* buffer(ALuint name);
    // An AL error code: a buffer still queued on a source cannot go.
    ALenum deleteBuffer(ALuint name);

    Context* createContext();
    bool owns(const Context* context) const;
    void destroyContext(Context* context);

    void setError(ALCenum error);
    ALCenum takeError();

private:
    Device() = default;
    static void SDLCALL render(void* self, Uint8* stream, int length);
    void mix(Sint16* out, int frames);

    SDL_AudioDeviceID output = 0;
    SDL_AudioSpec obtained{};
    std::vector<float> mixed;
    std::map<ALuint, std::unique_ptr<Buffer>> buffers;
    ALuint nextBufferName = 1;
    // After the buffers, so that on closing the sources let go of their buffers first.
    std::vector<std::unique_ptr<Context>> contexts;
    ALCenum lastError = ALC_NO_ERROR;
};

} // namespace tb::al
