// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include "OpenAlAudio.h"

#include "FileByteSource.h"
#include "OpenAlSource.h"

#include <thrimble/Mp3Decoder.h>

#include <AL/al.h>
#include <AL/alc.h>
#include <emscripten/emscripten.h>

#include <vector>

namespace tb {
namespace detail {

namespace {

// clang-format off
// Says once, in the console, that the page is silent until the browser lets it play, and once
// more when it does; emscripten's OpenAL resumes the page's audio on the first key or click.
EM_JS(void, watchAudioUnlock, (), {
    var context = AL.currentCtx && AL.currentCtx.audioCtx;
    if (!context || context.state !== "suspended")
        return;
    console.log("Thrimble: the browser holds the sound until the first key or click");
    context.addEventListener("statechange", function told() {
        // Any other change of state leaves the listener in place to wait for the next one.
        if (context.state !== "running")
            return;
        console.log("Thrimble: sound on");
        context.removeEventListener("statechange", told);
    });
});
// clang-format on

bool decodeWhole(const std::string& fileName, std::vector<std::int16_t>& samples,
                 unsigned& channels, unsigned& rate, std::string& failure) {
    // Declared before the decoder that reads through it, so that it is destroyed after it.
    FileByteSource file;
    if (!file.open(fileName)) {
        failure = "cannot open " + fileName;
        return false;
    }
    Mp3Decoder decoder;
    if (!Mp3Decoder::check(file) || !decoder.open(file)) {
        failure = fileName + " is not an MP3 file that can be decoded";
        return false;
    }
    // Sized by the count the decoder announces, then cut to what it really delivered, so that no
    // zeros are left at the end to play as silence.
    samples.resize(decoder.samples());
    const std::uint64_t got = decoder.read(samples.data(), samples.size());
    samples.resize(got);
    channels = decoder.channels();
    rate = decoder.rate();
    return true;
}

} // namespace

// OpenAL does not destroy a context that is current, nor close a device that still has contexts,
// hence this order.
OpenAlAudio::~OpenAlAudio() {
    if (context) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(static_cast<ALCcontext*>(context));
    }
    if (device)
        alcCloseDevice(static_cast<ALCdevice*>(device));
}

bool OpenAlAudio::open(std::string& failure) {
    ALCdevice* const opened = alcOpenDevice(nullptr);
    if (!opened) {
        failure = "the browser gives the page no audio";
        return false;
    }
    // Kept at once, so that the destructor closes the device even when the context fails below.
    device = opened;
    ALCcontext* const made = alcCreateContext(opened, nullptr);
    if (!made || !alcMakeContextCurrent(made)) {
        failure = "the browser's audio would not start";
        return false;
    }
    // Set only when the context is current: hasDevice goes by this field and so stays false after
    // a failure above.
    context = made;
    watchAudioUnlock();
    return true;
}

std::unique_ptr<AudioSource> OpenAlAudio::loadSound(const std::string& fileName,
                                                    std::string& failure) {
    std::vector<std::int16_t> samples;
    unsigned channels = 0, rate = 0;
    if (!decodeWhole(fileName, samples, channels, rate, failure))
        return nullptr;
    // OpenAL copies the samples into its own buffer while the source is constructed, so the vector
    // may go when this returns.
    return std::make_unique<OpenAlSource>(samples, channels, rate);
}

std::unique_ptr<AudioSource> OpenAlAudio::openMusic(const std::string& fileName,
                                                    std::string& failure) {
    return loadSound(fileName, failure);
}

} // namespace detail
} // namespace tb
