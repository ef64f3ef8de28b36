// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include "Context.h"

namespace tb::al {

ALuint Context::createSource() {
    // Names are never given twice, so a stale name cannot reach a newer source.
    const ALuint name = nextSourceName++;
    sources.emplace(name, std::make_unique<Source>(name));
    return name;
}

Source* Context::source(ALuint name) {
    const auto found = sources.find(name);
    return found == sources.end() ? nullptr : found->second.get();
}

void Context::deleteSource(ALuint name) {
    sources.erase(name);
}

void Context::setError(ALenum error) {
    if (lastError == AL_NO_ERROR)
        lastError = error;
}

ALenum Context::takeError() {
    const ALenum error = lastError;
    lastError = AL_NO_ERROR;
    return error;
}

void Context::mix(float* out, int frames, int outputRate) {
    for (auto& [name, source] : sources)
        source->mix(out, frames, outputRate, listenerState);
}

} // namespace tb::al
