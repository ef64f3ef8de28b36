// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include "Device.h"

#include "Registry.h"

#include <algorithm>
#include <cmath>

namespace tb::al {

namespace {

constexpr int outputRate = 44100;
// About 23 ms at that rate: short enough for a sound effect to follow its key press, long
// enough that a busy machine does not starve the output.
constexpr Uint16 framesPerCallback = 1024;

} // namespace

std::unique_ptr<Device> Device::open() {
    // SDL's audio brings its events, which would take SIGINT and SIGTERM from the program and
    // turn them into quit events that no one reads: Ctrl+C would no longer end a game.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return nullptr;
    std::unique_ptr<Device> device(new Device);
    SDL_AudioSpec wanted{};
    wanted.freq = outputRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = framesPerCallback;
    wanted.callback = &Device::render;
    wanted.userdata = device.get();
    // SDL converts any other format or channel count; a different rate is taken as the
    // output's own, and the mixer resamples to it.
    device->output = SDL_OpenAudioDevice(nullptr, 0, &wanted, &device->obtained,
                                         SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device->output == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    device->mixed.resize(static_cast<std::size_t>(device->obtained.samples) * 2);
    // An OpenAL device plays (silence, until a source plays) from the moment it is open.
    SDL_PauseAudioDevice(device->output, 0);
    return device;
}

Device::~Device() {
    SDL_CloseAudioDevice(output);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

ALuint Device::createBuffer() {
    const ALuint name = nextBufferName++;
    buffers.emplace(name, std::make_unique<Buffer>(name));
    return name;
}

Buffer* Device::buffer(ALuint name) {
    const auto found = buffers.find(name);
    return found == buffers.end() ? nullptr : found->second.get();
}

ALenum Device::deleteBuffer(ALuint name) {
    const auto found = buffers.find(name);
    if (found == buffers.end())
        return AL_INVALID_NAME;
    if (found->second->inUse())
        return AL_INVALID_OPERATION;
    buffers.erase(found);
    return AL_NO_ERROR;
}

Context* Device::createContext() {
    contexts.push_back(std::make_unique<Context>(*this));
    return contexts.back().get();
}

bool Device::owns(const Context* context) const {
    return std::any_of(contexts.begin(), contexts.end(),
                       [context](const auto& own) { return own.get() == context; });
}

void Device::destroyContext(Context* context) {
    contexts.erase(std::remove_if(contexts.begin(), contexts.end(),
                                  [context](const auto& own) { return own.get() == context; }),
                   contexts.end());
}

void Device::setError(ALCenum error) {
    if (lastError == ALC_NO_ERROR)
        lastError = error;
}

ALCenum Device::takeError() {
    const ALCenum error = lastError;
    lastError = ALC_NO_ERROR;
    return error;
}

// SDL's audio thread asks for the next stretch of output; the application's threads change
// sources and buffers meanwhile, so the mix holds the library's one lock.
void SDLCALL Device::render(void* self, Uint8* stream, int length) {
    auto& device = *static_cast<Device*>(self);
    const int frames = length / static_cast<int>(2 * sizeof(Sint16));
    const std::lock_guard<std::mutex> guard(Registry::instance().mutex());
    device.mix(reinterpret_cast<Sint16*>(stream), frames);
}

void Device::mix(Sint16* out, int frames) {
    mixed.assign(static_cast<std::size_t>(frames) * 2, 0.0f);
    for (const auto& context : contexts)
        context->mix(mixed.data(), frames, obtained.freq);
    // Sources add up; what goes past full scale is clipped rather than wrapped round.
    for (std::size_t i = 0; i < mixed.size(); ++i)
        out[i] = static_cast<Sint16>(std::lround(std::clamp(mixed[i], -1.0f, 1.0f) * 32767.0f));
}

} // namespace tb::al
