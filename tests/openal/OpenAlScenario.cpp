// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// Plays one named scenario of OpenAL calls on the default device and prints what the library
// answered, one "key value" line each. Built twice, against OpenAL Soft and against the
// project's own OpenAL, so that a test can compare what both let be heard and what they said.
#include <AL/al.h>
#include <AL/alc.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr int rate = 44100;
// Half of full scale, so that two tones mixed at once, as in two(), add up to about full scale and
// not far beyond it.
constexpr double amplitude = 0.5;

using Samples = std::vector<std::int16_t>;

// A sine tone of whole periods where the length allows, so that a loop joins without a click.
Samples tone(double hz, double seconds, int sampleRate = rate, int channels = 1,
             double otherHz = 0) {
    // The length is rounded to whole frames: 0.1 s at 44100 gives 4410 frames, which hold exactly
    // 44 periods of 440 Hz.
    const auto frames = static_cast<std::size_t>(std::lround(seconds * sampleRate));
    Samples samples(frames * channels);
    for (std::size_t i = 0; i < frames; ++i)
        for (int channel = 0; channel < channels; ++channel) {
            // Every channel after the first gets otherHz. Left at its default of 0, the sine stays
            // at zero and those channels are silent, which quad() relies on.
            const double frequency = channel == 0 ? hz : otherHz;
            // Samples are interleaved frame by frame, as OpenAL expects: in stereo, frame 3 lies
            // at indexes 6 and 7.
            samples[i * channels + channel] = static_cast<std::int16_t>(
                std::lround(32767 * amplitude * std::sin(2 * pi * frequency * i / sampleRate)));
        }
    return samples;
}

void sleepSeconds(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// Errors are printed by name so that the two builds' lines can be compared as text. Anything not
// listed, AL_OUT_OF_MEMORY among them, becomes "other".
const char* errorName(ALenum error) {
    switch (error) {
    case AL_NO_ERROR:
        return "AL_NO_ERROR";
    case AL_INVALID_NAME:
        return "AL_INVALID_NAME";
    case AL_INVALID_ENUM:
        return "AL_INVALID_ENUM";
    case AL_INVALID_VALUE:
        return "AL_INVALID_VALUE";
    case AL_INVALID_OPERATION:
        return "AL_INVALID_OPERATION";
    default:
        return "other";
    }
}

// The -1 that sourceInt() returns for a failed query also ends up as "other".
const char* stateName(ALint state) {
    switch (state) {
    case AL_INITIAL:
        return "AL_INITIAL";
    case AL_PLAYING:
        return "AL_PLAYING";
    case AL_PAUSED:
        return "AL_PAUSED";
    case AL_STOPPED:
        return "AL_STOPPED";
    default:
        return "other";
    }
}

// No key passed here contains a space, so the first space on a line ends the key.
void say(const std::string& key, const std::string& value) {
    std::printf("%s %s\n", key.c_str(), value.c_str());
}

// alGetError() returns the first error recorded since it was last called, and clears it. A key
// therefore reports on every AL call since the previous sayError(), not just on the one before it;
// adding or removing a call in between can change the answer.
void sayError(const std::string& key) {
    say(key, errorName(alGetError()));
}

// The value starts at -1 so that a query which writes nothing is recognisable in the output. The
// error such a query raises is not read here and stays pending for the next sayError().
ALint sourceInt(ALuint source, ALenum param) {
    ALint value = -1;
    alGetSourcei(source, param, &value);
    return value;
}

void sayState(const std::string& key, ALuint source) {
    say(key, stateName(sourceInt(source, AL_SOURCE_STATE)));
}

// The format must match how the samples are interleaved, as nothing here checks it. The size is in
// bytes, two for each 16-bit sample over all channels. alBufferData copies the data, so callers
// may pass a temporary.
ALuint bufferOf(const Samples& samples, ALenum format = AL_FORMAT_MONO16, int sampleRate = rate) {
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, format, samples.data(), static_cast<ALsizei>(samples.size() * 2),
                 sampleRate);
    return buffer;
}

// Attaching through AL_BUFFER makes the source a static one, on which buffers cannot be queued;
// stream() and starved() generate their sources themselves for that reason.
ALuint sourceWith(ALuint buffer) {
    ALuint source = 0;
    alGenSources(1, &source);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    return source;
}

// Polls every 5 ms and returns as soon as the source is in any state but playing, paused included.
// The limit keeps a source that never ends from hanging the test: the function then just returns,
// and the state printed next shows AL_PLAYING. Only the requested sleeps are counted, so the real
// wait can be longer than the limit.
void waitWhilePlaying(ALuint source, double limit = 10) {
    for (double waited = 0; waited < limit; waited += 0.005) {
        if (sourceInt(source, AL_SOURCE_STATE) != AL_PLAYING)
            return;
        sleepSeconds(0.005);
    }
}

// A buffer of a tone, played once to its end.
void playOnce(ALuint source) {
    // On a paused source this goes on from where it was paused, as pause() needs; on a stopped one
    // it starts again from the beginning, as gain() needs for its second round.
    alSourcePlay(source);
    sayState("state-after-play", source);
    waitWhilePlaying(source);
    sayState("state-at-end", source);
    say("processed-at-end", std::to_string(sourceInt(source, AL_BUFFERS_PROCESSED)));
}

void once() {
    playOnce(sourceWith(bufferOf(tone(440, 0.5))));
}

// The buffer lasts 0.1 s, so in 0.6 s it is heard about six times. A looping source does not end
// by itself, so it is stopped explicitly and not waited for.
void looped() {
    const ALuint source = sourceWith(bufferOf(tone(440, 0.1)));
    alSourcei(source, AL_LOOPING, AL_TRUE);
    alSourcePlay(source);
    sleepSeconds(0.6);
    sayState("state-looping", source);
    say("processed-looping", std::to_string(sourceInt(source, AL_BUFFERS_PROCESSED)));
    alSourceStop(source);
    sayState("state-stopped", source);
}

// At pitch 2 the 0.5 s of 440 Hz is heard as 880 Hz for 0.25 s.
void pitch() {
    const ALuint source = sourceWith(bufferOf(tone(440, 0.5)));
    alSourcef(source, AL_PITCH, 2);
    playOnce(source);
}

// The source at half gain, then the listener at half gain.
void gain() {
    const ALuint source = sourceWith(bufferOf(tone(440, 0.3)));
    alSourcef(source, AL_GAIN, 0.5f);
    playOnce(source);
    // A silence between the two rounds, so that they can be told apart in what is heard.
    sleepSeconds(0.2);
    // The source goes back to full gain first, because the two gains multiply: otherwise the
    // second round would be heard at a quarter instead of a half.
    alSourcef(source, AL_GAIN, 1);
    alListenerf(AL_GAIN, 0.5f);
    playOnce(source);
}

// The same rate has to go to the tone and to the buffer. Samples made at 22050 but declared as
// 44100 would be heard an octave too high and for half the time.
void halfRate() {
    playOnce(sourceWith(bufferOf(tone(440, 0.5, rate / 2), AL_FORMAT_MONO16, rate / 2)));
}

// 440 Hz on the left and 660 Hz on the right, so that swapped or merged channels can be heard.
void stereo() {
    playOnce(sourceWith(bufferOf(tone(440, 0.5, rate, 2, 660), AL_FORMAT_STEREO16)));
}

// As SFML streams music: a few buffers queued, each refilled with the next chunk as soon as it
// has been played and unqueued. The chunks' tones step up, so that their order can be heard.
void stream() {
    constexpr int bufferCount = 3, chunkCount = 8;
    ALuint buffers[bufferCount];
    alGenBuffers(bufferCount, buffers);
    ALuint source = 0;
    alGenSources(1, &source);
    int next = 0;
    // Each call takes the next chunk, whichever buffer it is given: 300 Hz for the first, 1000 Hz
    // for the eighth. All are multiples of 10 Hz, so 0.1 s holds whole periods and the chunks join
    // without a click.
    const auto fill = [&](ALuint buffer) {
        const Samples chunk = tone(300 + 100 * next++, 0.1);
        alBufferData(buffer, AL_FORMAT_MONO16, chunk.data(), static_cast<ALsizei>(chunk.size() * 2),
                     rate);
        alSourceQueueBuffers(source, 1, &buffer);
    };
    for (ALuint buffer : buffers)
        fill(buffer);
    say("queued-at-start", std::to_string(sourceInt(source, AL_BUFFERS_QUEUED)));
    alSourcePlay(source);
    // Once the eighth chunk is queued nothing more is refilled, the queue runs dry and the source
    // stops by itself, which ends the loop. Three buffers hold 0.3 s of sound, well above the 0.01
    // s between polls.
    while (sourceInt(source, AL_SOURCE_STATE) == AL_PLAYING) {
        // The count is read once per pass, and no more buffers than that are unqueued, since
        // asking for one not yet played is an error.
        for (ALint processed = sourceInt(source, AL_BUFFERS_PROCESSED); processed > 0;
             --processed) {
            ALuint buffer = 0;
            alSourceUnqueueBuffers(source, 1, &buffer);
            if (next < chunkCount)
                fill(buffer);
        }
        sleepSeconds(0.01);
    }
    sayState("state-at-end", source);
    // Buffers that finished after the last pass of the loop are still queued; on a stopped source
    // they all count as processed and can be taken off in one call.
    const ALint processed = sourceInt(source, AL_BUFFERS_PROCESSED);
    say("processed-at-end", std::to_string(processed));
    std::vector<ALuint> unqueued(processed);
    alSourceUnqueueBuffers(source, processed, unqueued.data());
    sayError("unqueue-rest");
    say("queued-after", std::to_string(sourceInt(source, AL_BUFFERS_QUEUED)));
}

void pause() {
    const ALuint source = sourceWith(bufferOf(tone(440, 0.6)));
    alSourcePlay(source);
    sleepSeconds(0.2);
    alSourcePause(source);
    sayState("state-paused", source);
    ALfloat offset = -1;
    alGetSourcef(source, AL_SEC_OFFSET, &offset);
    // Rounded to tenths of a second so that timing jitter does not change the line: any offset
    // from 0.15 up to just under 0.25 prints 2.
    say("offset-paused-about-0.2", std::to_string(std::lround(offset * 10)));
    sleepSeconds(0.3);
    // Plays the remaining 0.4 s or so, after a silence that makes the pause audible.
    playOnce(source);
}

void stop() {
    const ALuint source = sourceWith(bufferOf(tone(440, 1.0)));
    alSourcePlay(source);
    sleepSeconds(0.25);
    alSourceStop(source);
    sayState("state-stopped", source);
    ALfloat offset = -1;
    alGetSourcef(source, AL_SEC_OFFSET, &offset);
    // Unlike the paused offset this is printed unrounded, with six decimals: zero gives 0.000000,
    // and -1.000000 would mean that the query wrote nothing.
    say("offset-stopped", std::to_string(offset));
}

// An offset set before playing: the first half is skipped.
void offset() {
    const ALuint source = sourceWith(bufferOf(tone(440, 0.5)));
    alSourcef(source, AL_SEC_OFFSET, 0.25f);
    sayError("set-offset");
    alSourcePlay(source);
    ALint samples = -1;
    alGetSourcei(source, AL_SAMPLE_OFFSET, &samples);
    // Counted in tenths of a second, 4410 samples each. The offset set is sample 11025, which is
    // 2.5 tenths and rounds up to 3; the line stays 3 until sample 15435, so almost 0.1 s may pass
    // between the play and the query.
    say("sample-offset-at-start-about-0.25s", std::to_string(std::lround(samples / 4410.0)));
    waitWhilePlaying(source);
    sayState("state-at-end", source);
}

// What each library answers to calls that are wrong, and to questions with one answer.
void answers() {
    const Samples samples = tone(440, 0.1);
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, 0x7777, samples.data(), 200, rate);
    sayError("buffer-bad-format");
    // A 16-bit stereo frame takes 4 bytes, so 6 bytes are a frame and a half.
    alBufferData(buffer, AL_FORMAT_STEREO16, samples.data(), 6, rate);
    sayError("buffer-odd-size");
    // 2000 bytes are 1000 mono frames, about 23 ms, and lie well within the 8820 bytes of the
    // tone.
    alBufferData(buffer, AL_FORMAT_MONO16, samples.data(), 2000, rate);
    sayError("buffer-data");
    // The map sorts its keys, so the lines come out as bits, channels, frequency, size, not in the
    // order written here.
    for (const auto& [name, param] : std::map<std::string, ALenum>{{"frequency", AL_FREQUENCY},
                                                                   {"bits", AL_BITS},
                                                                   {"channels", AL_CHANNELS},
                                                                   {"size", AL_SIZE}}) {
        ALint value = -1;
        alGetBufferi(buffer, param, &value);
        say("buffer-" + name, std::to_string(value));
    }
    ALuint source = 0;
    alGenSources(1, &source);
    sayState("state-new", source);
    say("type-new", std::to_string(sourceInt(source, AL_SOURCE_TYPE) == AL_UNDETERMINED));
    alSourcei(source, AL_BUFFER, 9999);
    sayError("source-unknown-buffer");
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    say("type-static", std::to_string(sourceInt(source, AL_SOURCE_TYPE) == AL_STATIC));
    // The source has become static by being given its buffer through AL_BUFFER, so neither
    // queueing nor unqueueing applies to it.
    alSourceQueueBuffers(source, 1, &buffer);
    sayError("queue-on-static");
    ALuint none = 0;
    alSourceUnqueueBuffers(source, 1, &none);
    sayError("unqueue-from-static");
    alDeleteBuffers(1, &buffer);
    sayError("delete-buffer-in-use");
    alSourcePlay(source);
    // Has to follow the play at once: the buffer lasts only some 23 ms, and after that the source
    // would no longer be playing.
    alSourcei(source, AL_BUFFER, 0);
    sayError("change-buffer-while-playing");
    alSourceStop(source);
    sayState("state-stopped", source);
    // Detaching the buffer is what lets the second alDeleteBuffers below succeed where the first
    // was asked while the buffer was in use.
    alSourcei(source, AL_BUFFER, 0);
    sayError("clear-buffer-stopped");
    sayState("state-cleared", source);
    alSourcePlay(source);
    sayState("play-without-buffer", source);
    alDeleteBuffers(1, &buffer);
    sayError("delete-buffer-free");
    say("buffer-still-named", std::to_string(alIsBuffer(buffer)));

    ALuint queue[3];
    alGenBuffers(3, queue);
    alBufferData(queue[0], AL_FORMAT_MONO16, samples.data(), 2000, rate);
    alBufferData(queue[1], AL_FORMAT_STEREO16, samples.data(), 2000, rate);
    alBufferData(queue[2], AL_FORMAT_MONO16, samples.data(), 2000, rate);
    ALuint streaming = 0;
    alGenSources(1, &streaming);
    // A mono and a stereo buffer in one call. The count printed next tells whether the refusal
    // covered the whole call or left the first buffer queued.
    alSourceQueueBuffers(streaming, 2, queue);
    sayError("queue-mixed-formats");
    say("queued-after-refusal", std::to_string(sourceInt(streaming, AL_BUFFERS_QUEUED)));
    const ALuint monoPair[] = {queue[0], queue[2]};
    alSourceQueueBuffers(streaming, 2, monoPair);
    sayError("queue-two");
    say("type-streaming", std::to_string(sourceInt(streaming, AL_SOURCE_TYPE) == AL_STREAMING));
    ALuint out = 0;
    alSourceUnqueueBuffers(streaming, 1, &out);
    sayError("unqueue-unplayed");
    say("processed-initial", std::to_string(sourceInt(streaming, AL_BUFFERS_PROCESSED)));
    alSourceStop(streaming);
    sayState("stop-initial", streaming);
    // Stopping marks every queued buffer as processed, however little of it was heard, so both can
    // be unqueued without waiting for them to play.
    alSourcePlay(streaming);
    alSourceStop(streaming);
    say("processed-stopped", std::to_string(sourceInt(streaming, AL_BUFFERS_PROCESSED)));
    alSourceUnqueueBuffers(streaming, 1, &out);
    sayError("unqueue-stopped");
    say("unqueued-first", std::to_string(out == queue[0]));
    alSourceUnqueueBuffers(streaming, 1, &out);
    // The second off the queue is queue[2], as queue[1] went only into the refused call.
    say("unqueued-second", std::to_string(out == queue[2]));
    alSourceUnqueueBuffers(streaming, 1, &out);
    sayError("unqueue-empty");
    say("type-emptied", std::to_string(sourceInt(streaming, AL_SOURCE_TYPE)));
    alSourcePlay(streaming);
    sayState("play-emptied", streaming);

    alSourcef(source, AL_PITCH, -1);
    sayError("negative-pitch");
    alSourcef(source, AL_GAIN, -1);
    sayError("negative-gain");
    alSourcei(source, AL_LOOPING, 2);
    sayError("looping-two");
    alSourcef(source, 0x7777, 1);
    sayError("source-bad-param");
    // The null pointer relies on the unknown name being refused before anything is written.
    alGetSourcei(9999, AL_SOURCE_STATE, nullptr);
    sayError("unknown-source");
    alListenerf(AL_GAIN, -1);
    sayError("negative-listener-gain");

    // A pitch far past any use, on a short looped buffer: played a moment and stopped.
    const ALuint wild = sourceWith(bufferOf(tone(440, 0.001)));
    // Looping keeps the source playing at this pitch: the 44 frames are passed over at once, and
    // the position has to be wrapped round however large the step is.
    alSourcei(wild, AL_LOOPING, AL_TRUE);
    alSourcef(wild, AL_PITCH, 1e30f);
    sayError("wild-pitch");
    alSourcef(wild, AL_GAIN, 0);
    alSourcePlay(wild);
    sleepSeconds(0.1);
    sayState("wild-pitch-playing", wild);
    alSourceStop(wild);
    sayState("wild-pitch-stopped", wild);
    // Discards whatever the calls since the last sayError() have left, so that the next read shows
    // the answer when there is no error.
    alGetError();
    say("no-error", errorName(alGetError()));

    // The numbers themselves are printed, so the two libraries must agree on the values and not
    // only on knowing the names.
    for (const char* name : {"AL_FORMAT_QUAD16", "AL_FORMAT_51CHN16", "AL_FORMAT_61CHN16",
                             "AL_FORMAT_71CHN16", "AL_FORMAT_MONO16"})
        say(std::string("enum-") + name, std::to_string(alGetEnumValue(name)));
    say("extension-offset", std::to_string(alIsExtensionPresent("AL_EXT_OFFSET")));
    // In lower case on purpose of the query: extension names are matched without regard to case.
    say("extension-mcformats", std::to_string(alIsExtensionPresent("al_ext_mcformats")));
    say("extension-none", std::to_string(alIsExtensionPresent("AL_EXT_NONE_SUCH")));
    say("alc-extension-enumeration",
        std::to_string(alcIsExtensionPresent(nullptr, "ALC_ENUMERATION_EXT")));
    ALCint major = 0;
    alcGetIntegerv(nullptr, ALC_MAJOR_VERSION, 1, &major);
    say("alc-major", std::to_string(major));
    // Handles the library never gave are refused, not followed.
    auto* notADevice = reinterpret_cast<ALCdevice*>(&major);
    // The error is then read from the null device, since an invalid handle has no device of its
    // own to keep it.
    alcGetIntegerv(notADevice, ALC_FREQUENCY, 1, &major);
    say("alc-unknown-device", std::to_string(alcGetError(nullptr) == ALC_INVALID_DEVICE));
    say("alc-unknown-context-current",
        std::to_string(alcMakeContextCurrent(reinterpret_cast<ALCcontext*>(&major))));
    say("alc-unknown-context-error", std::to_string(alcGetError(nullptr) == ALC_INVALID_CONTEXT));
}

// Four channels down-mixed: front left and rear left to the left.
void quad() {
    // Looked up by name because the format belongs to an extension and is not among the constants
    // of AL/al.h.
    const ALenum format = alGetEnumValue("AL_FORMAT_QUAD16");
    Samples frames = tone(440, 0.5, rate, 4, 0);
    // Channels run front left, front right, rear left, rear right, so i + 2 is the rear left of
    // the frame that starts at i.
    for (std::size_t i = 0; i + 3 < frames.size(); i += 4)
        frames[i + 2] = frames[i]; // rear left as front left, the right side silent
    playOnce(sourceWith(bufferOf(frames, format)));
}

// A stream that ran dry, as SFML's does when its thread falls behind: the played buffer is
// unqueued, a fresh one queued on the stopped source, and the source played again.
void starved() {
    ALuint first = bufferOf(tone(440, 0.2));
    const ALuint second = bufferOf(tone(660, 0.2));
    ALuint source = 0;
    alGenSources(1, &source);
    alSourceQueueBuffers(source, 1, &first);
    alSourcePlay(source);
    waitWhilePlaying(source);
    sayState("state-dry", source);
    say("processed-dry", std::to_string(sourceInt(source, AL_BUFFERS_PROCESSED)));
    sleepSeconds(0.1);
    // The played buffer must come off before the source is played again: a stopped source restarts
    // at the head of its queue, and the first tone would be heard twice. The call writes the
    // unqueued name back into first.
    alSourceUnqueueBuffers(source, 1, &first);
    alSourceQueueBuffers(source, 1, &second);
    // Shows whether a buffer queued on a stopped source already counts as processed before it has
    // been heard.
    say("processed-refilled", std::to_string(sourceInt(source, AL_BUFFERS_PROCESSED)));
    say("queued-refilled", std::to_string(sourceInt(source, AL_BUFFERS_QUEUED)));
    playOnce(source);
}

// Two sources at once: a long low tone, and a short high one started while it plays.
void two() {
    const ALuint low = sourceWith(bufferOf(tone(440, 0.6)));
    const ALuint high = sourceWith(bufferOf(tone(660, 0.3)));
    alSourcePlay(low);
    sleepSeconds(0.1);
    alSourcePlay(high);
    // Waiting for the low tone covers both: the high one starts at about 0.1 s and ends at about
    // 0.4 s, the low one at 0.6 s.
    waitWhilePlaying(low);
    sayState("low-at-end", low);
    sayState("high-at-end", high);
}

// A mono source heard from where it stands: at the right, behind, twice the reference distance
// ahead, and at the right of a listener turned to face along x.
void placed() {
    const ALuint buffer = bufferOf(tone(440, 0.2));
    // Each position gets a fresh source on the same buffer, mono because OpenAL does not place
    // multi-channel buffers in space.
    const auto playAt = [buffer](bool relative, float x, float y, float z) {
        const ALuint source = sourceWith(buffer);
        alSourcei(source, AL_SOURCE_RELATIVE, relative ? AL_TRUE : AL_FALSE);
        alSource3f(source, AL_POSITION, x, y, z);
        playOnce(source);
        sleepSeconds(0.1);
    };
    // The listener starts at the origin facing negative z, so positive x is its right and positive
    // z is behind it. At distance 2, with the default reference distance of 1 and rolloff of 1,
    // the gain is 1 / (1 + (2 - 1)) = 0.5.
    playAt(true, 1, 0, 0);
    playAt(true, 0, 0, 1);
    playAt(true, 0, 0, -2);
    // The forward vector, then the up vector. Facing x with y up puts positive z at the right, so
    // the last source is heard there. It must not be listener-relative, or turning the listener
    // would make no difference and it would be heard from behind.
    const ALfloat facingX[] = {1, 0, 0, 0, 1, 0};
    alListenerfv(AL_ORIENTATION, facingX);
    playAt(false, 0, 0, 1);
}

const std::map<std::string, std::function<void()>> scenarios{
    {"placed", placed},   {"two", two},     {"once", once},          {"looped", looped},
    {"pitch", pitch},     {"gain", gain},   {"half-rate", halfRate}, {"stereo", stereo},
    {"stream", stream},   {"pause", pause}, {"stop", stop},          {"offset", offset},
    {"answers", answers}, {"quad", quad},   {"starved", starved},
};

} // namespace

int main(int argc, char** argv) {
    // The name is checked before the device is opened, so the lookup further down cannot throw.
    // The exit status tells a wrong call, 2, from a machine without a device, 1.
    if (argc != 2 || !scenarios.count(argv[1])) {
        std::fprintf(stderr, "usage: %s SCENARIO\n", argv[0]);
        return 2;
    }
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        const ALCenum error = alcGetError(nullptr);
        say("no-device", error == ALC_INVALID_VALUE ? "ALC_INVALID_VALUE" : std::to_string(error));
        std::fprintf(stderr, "%s: no OpenAL device\n", argv[0]);
        return 1;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    alcMakeContextCurrent(context);
    // The output's first moments, before any source plays, are heard as silence.
    sleepSeconds(0.2);
    // The AL calls act on the current context, so the scenario can run only once that has been
    // set.
    scenarios.at(argv[1])();
    // And so are its last ones, after every source has ended.
    sleepSeconds(0.3);
    // Taken down in reverse order: the context is released as the current one before it is
    // destroyed, and the device is closed only once it has no context left.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
    return 0;
}
