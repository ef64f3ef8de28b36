// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// The AL entry points: buffers, sources, the listener, errors and strings, each run on the
// current context under the library's lock. With no current context a call does nothing and
// the next alGetError says AL_INVALID_OPERATION.
#include "Export.h"
#include "Registry.h"

#include <cctype>
#include <cmath>
#include <cstring>

using namespace tb::al;

namespace {

using Guard = std::lock_guard<std::mutex>;

// alGetString hands this very pointer to the application after the lock is released, which works
// because a literal lives as long as the library. hasToken splits it at single spaces.
constexpr const char* extensions = "AL_EXT_FLOAT32 AL_EXT_MCFORMATS AL_EXT_OFFSET";

// The lock is held until the call has returned, so the mixing thread cannot see a change half
// made. The mutex is not recursive: a call passed in here must never go through another entry
// point that locks. Result is deduced from the first argument alone, which is why callers cast the
// AL constants to the type they return.
template <typename Result, typename Call> Result onContext(Result withoutContext, Call call) {
    Registry& registry = Registry::instance();
    const Guard guard(registry.mutex());
    Context* context = registry.current();
    return context ? call(*context) : withoutContext;
}

// Chosen over the other overload by its single argument. Without a context the call is dropped and
// nothing is recorded; alGetError works out its answer from the missing context itself.
template <typename Call> void onContext(Call call) {
    Registry& registry = Registry::instance();
    const Guard guard(registry.mutex());
    if (Context* context = registry.current())
        call(*context);
}

// Lets callers pass on whatever code a Source or Buffer method returned, so that success never
// reaches setError.
void report(Context& context, ALenum error) {
    if (error != AL_NO_ERROR)
        context.setError(error);
}

// Null means the error is already recorded, so a caller has only to return.
Source* sourceOrError(Context& context, ALuint name) {
    Source* source = context.source(name);
    if (!source)
        context.setError(AL_INVALID_NAME);
    return source;
}

// Buffers are looked up on the context's device, not in the context, since contexts of one device
// share them. As with sourceOrError, null means the error is recorded.
Buffer* bufferOrError(Context& context, ALuint name) {
    Buffer* buffer = context.device().buffer(name);
    if (!buffer)
        context.setError(AL_INVALID_NAME);
    return buffer;
}

// The buffers named, with null for the name 0; false (and AL_INVALID_NAME) if one is unknown.
bool buffersNamed(Context& context, ALsizei count, const ALuint* names,
                  std::vector<Buffer*>& buffers) {
    // Names 3, 0, 5 give buffer 3, null, buffer 5: the null keeps its place, so the queue has one
    // entry for each name and unqueuing later gives 0 back for it. The count and pointer must have
    // passed countValid. On failure the vector may already hold some buffers, and the caller must
    // not queue them.
    for (ALsizei i = 0; i < count; ++i) {
        Buffer* buffer = names[i] ? context.device().buffer(names[i]) : nullptr;
        if (names[i] && !buffer) {
            context.setError(AL_INVALID_NAME);
            return false;
        }
        buffers.push_back(buffer);
    }
    return true;
}

// A count of 0 passes even with a null pointer, as the loops that follow then read nothing. A
// negative count is refused whatever the pointer.
bool countValid(Context& context, ALsizei count, const void* names) {
    if (count < 0 || (count > 0 && !names)) {
        context.setError(AL_INVALID_VALUE);
        return false;
    }
    return true;
}

// Finds a whole word in a list separated by single spaces, so a mere prefix does not count: AL_EXT
// has 6 characters, AL_EXT_FLOAT32 has 14, and they differ before any letter is compared.
bool hasToken(const char* list, const char* name) {
    const std::size_t length = std::strlen(name);
    for (const char* at = list; *at;) {
        const char* end = std::strchr(at, ' ');
        const std::size_t tokenLength = end ? static_cast<std::size_t>(end - at) : std::strlen(at);
        // Equal lengths also keep the comparison below from reading past the token into its
        // neighbour. The casts there matter because tolower is undefined for a negative char.
        bool same = tokenLength == length;
        // Extension names are compared without regard to case.
        for (std::size_t i = 0; same && i < length; ++i)
            same = std::tolower(static_cast<unsigned char>(at[i])) ==
                   std::tolower(static_cast<unsigned char>(name[i]));
        if (same)
            return true;
        // The last token has no space after it, so there is no next one to step to.
        if (!end)
            break;
        at = end + 1;
    }
    return false;
}

// Ties a spelling to its constant; alGetEnumValue compares the spelling exactly, case included.
struct NamedEnum {
    const char* name;
    ALenum value;
};

// The names an application may look up, the extension formats first: a program asks for
// those by name to learn whether the library can play them.
constexpr NamedEnum namedEnums[] = {
    {"AL_FORMAT_MONO_FLOAT32", AL_FORMAT_MONO_FLOAT32},
    {"AL_FORMAT_STEREO_FLOAT32", AL_FORMAT_STEREO_FLOAT32},
    {"AL_FORMAT_QUAD8", AL_FORMAT_QUAD8},
    {"AL_FORMAT_QUAD16", AL_FORMAT_QUAD16},
    {"AL_FORMAT_QUAD32", AL_FORMAT_QUAD32},
    {"AL_FORMAT_REAR8", AL_FORMAT_REAR8},
    {"AL_FORMAT_REAR16", AL_FORMAT_REAR16},
    {"AL_FORMAT_REAR32", AL_FORMAT_REAR32},
    {"AL_FORMAT_51CHN8", AL_FORMAT_51CHN8},
    {"AL_FORMAT_51CHN16", AL_FORMAT_51CHN16},
    {"AL_FORMAT_51CHN32", AL_FORMAT_51CHN32},
    {"AL_FORMAT_61CHN8", AL_FORMAT_61CHN8},
    {"AL_FORMAT_61CHN16", AL_FORMAT_61CHN16},
    {"AL_FORMAT_61CHN32", AL_FORMAT_61CHN32},
    {"AL_FORMAT_71CHN8", AL_FORMAT_71CHN8},
    {"AL_FORMAT_71CHN16", AL_FORMAT_71CHN16},
    {"AL_FORMAT_71CHN32", AL_FORMAT_71CHN32},
    {"AL_FORMAT_MONO8", AL_FORMAT_MONO8},
    {"AL_FORMAT_MONO16", AL_FORMAT_MONO16},
    {"AL_FORMAT_STEREO8", AL_FORMAT_STEREO8},
    {"AL_FORMAT_STEREO16", AL_FORMAT_STEREO16},
    {"AL_NONE", AL_NONE},
    {"AL_FALSE", AL_FALSE},
    {"AL_TRUE", AL_TRUE},
    {"AL_NO_ERROR", AL_NO_ERROR},
    {"AL_INVALID_NAME", AL_INVALID_NAME},
    {"AL_INVALID_ENUM", AL_INVALID_ENUM},
    {"AL_INVALID_VALUE", AL_INVALID_VALUE},
    {"AL_INVALID_OPERATION", AL_INVALID_OPERATION},
    {"AL_OUT_OF_MEMORY", AL_OUT_OF_MEMORY},
    {"AL_SOURCE_STATE", AL_SOURCE_STATE},
    {"AL_INITIAL", AL_INITIAL},
    {"AL_PLAYING", AL_PLAYING},
    {"AL_PAUSED", AL_PAUSED},
    {"AL_STOPPED", AL_STOPPED},
    {"AL_BUFFERS_QUEUED", AL_BUFFERS_QUEUED},
    {"AL_BUFFERS_PROCESSED", AL_BUFFERS_PROCESSED},
    {"AL_SEC_OFFSET", AL_SEC_OFFSET},
    {"AL_SAMPLE_OFFSET", AL_SAMPLE_OFFSET},
    {"AL_BYTE_OFFSET", AL_BYTE_OFFSET},
};

// Null for anything but an error code, which tells alGetString to try its own parameters next.
const ALchar* errorString(ALenum error) {
    switch (error) {
    case AL_NO_ERROR:
        return "No Error";
    case AL_INVALID_NAME:
        return "Invalid Name";
    case AL_INVALID_ENUM:
        return "Invalid Enum";
    case AL_INVALID_VALUE:
        return "Invalid Value";
    case AL_INVALID_OPERATION:
        return "Invalid Operation";
    case AL_OUT_OF_MEMORY:
        return "Out of Memory";
    default:
        return nullptr;
    }
}

// Runs a call on a source of the current context and records the error it returns.
template <typename Call> void onSource(ALuint name, Call call) {
    // The call is given the source but not the context, so it suits work the source can do alone.
    // Entry points that must also look up buffers use onContext directly.
    onContext([&](Context& context) {
        if (Source* source = sourceOrError(context, name))
            report(context, call(*source));
    });
}

} // namespace

extern "C" {

AL_API ALenum AL_APIENTRY alGetError(void) {
    // With no context nothing is stored or cleared, so the same answer comes back until a context
    // is made current.
    return onContext(static_cast<ALenum>(AL_INVALID_OPERATION),
                     [](Context& context) { return context.takeError(); });
}

AL_API ALboolean AL_APIENTRY alIsExtensionPresent(const ALchar* name) {
    // Although the list is fixed, a current context is still required: without one even a listed
    // name gives AL_FALSE.
    return onContext(static_cast<ALboolean>(AL_FALSE), [name](Context& context) -> ALboolean {
        if (!name) {
            context.setError(AL_INVALID_VALUE);
            return AL_FALSE;
        }
        return hasToken(extensions, name) ? AL_TRUE : AL_FALSE;
    });
}

AL_API const ALchar* AL_APIENTRY alGetString(ALenum param) {
    // The lambda's return type is spelled out because its returns mix pointers with nullptr, from
    // which no single type could be deduced.
    return onContext(static_cast<const ALchar*>(nullptr),
                     [param](Context& context) -> const ALchar* {
                         // Error codes and string parameters arrive through the same argument, so
                         // the codes are tried first and only a null sends the value on to the
                         // switch.
                         if (const ALchar* text = errorString(param))
                             return text;
                         switch (param) {
                         case AL_VENDOR:
                             return "Thrimble";
                         case AL_VERSION:
                             return "1.1 Thrimble";
                         case AL_RENDERER:
                             return "Thrimble Software Mixer";
                         case AL_EXTENSIONS:
                             return extensions;
                         default:
                             context.setError(AL_INVALID_ENUM);
                             return nullptr;
                         }
                     });
}

AL_API ALenum AL_APIENTRY alGetEnumValue(const ALchar* name) {
    if (!name)
        return AL_NONE;
    // The table is constant, so neither a context nor the lock is needed here.
    for (const NamedEnum& named : namedEnums)
        if (std::strcmp(named.name, name) == 0)
            return named.value;
    // An unknown name records no error, and the result alone does not show it: AL_NONE, AL_FALSE
    // and AL_NO_ERROR are 0 as well.
    return AL_NONE;
}

AL_API void AL_APIENTRY alGenBuffers(ALsizei n, ALuint* buffers) {
    onContext([&](Context& context) {
        if (countValid(context, n, buffers))
            for (ALsizei i = 0; i < n; ++i)
                buffers[i] = context.device().createBuffer();
    });
}

AL_API void AL_APIENTRY alDeleteBuffers(ALsizei n, const ALuint* buffers) {
    onContext([&](Context& context) {
        if (!countValid(context, n, buffers))
            return;
        // All or none: every name is checked before any buffer goes.
        for (ALsizei i = 0; i < n; ++i) {
            // The name 0 gives null and is passed over in both loops, so deleting it is no error.
            const Buffer* buffer = buffers[i] ? context.device().buffer(buffers[i]) : nullptr;
            if (buffers[i] && !buffer)
                return context.setError(AL_INVALID_NAME);
            // A buffer counts its users as sources take it up and let it go. Deleting one that is
            // still queued would leave a source with a dangling pointer for the mixer to read.
            if (buffer && buffer->inUse())
                return context.setError(AL_INVALID_OPERATION);
        }
        // The result is not looked at, since the loop above has refused unknown and used buffers
        // and the lock has been held ever since.
        for (ALsizei i = 0; i < n; ++i)
            if (buffers[i])
                context.device().deleteBuffer(buffers[i]);
    });
}

AL_API ALboolean AL_APIENTRY alIsBuffer(ALuint buffer) {
    // Looks the name up directly rather than through bufferOrError, because asking about an
    // unknown name is a question and not an error.
    return onContext(static_cast<ALboolean>(AL_FALSE), [buffer](Context& context) {
        // The name 0 stands for no buffer, which is always a valid buffer to name.
        return static_cast<ALboolean>(!buffer || context.device().buffer(buffer));
    });
}

AL_API void AL_APIENTRY alBufferData(ALuint name, ALenum format, const ALvoid* data, ALsizei size,
                                     ALsizei frequency) {
    onContext([&](Context& context) {
        // Only the name is judged here; the format, data, size and frequency are left to setData,
        // whose verdict is recorded.
        if (Buffer* buffer = bufferOrError(context, name))
            report(context, buffer->setData(format, data, size, frequency));
    });
}

AL_API void AL_APIENTRY alGetBufferi(ALuint name, ALenum param, ALint* value) {
    onContext([&](Context& context) {
        // The name is checked first, then the pointer, then the parameter, and the first failure
        // ends the call, leaving the value unwritten.
        Buffer* buffer = bufferOrError(context, name);
        if (!buffer)
            return;
        if (!value)
            return context.setError(AL_INVALID_VALUE);
        switch (param) {
        case AL_FREQUENCY:
            *value = buffer->frequency();
            return;
        case AL_BITS:
            *value = buffer->bits();
            return;
        case AL_CHANNELS:
            *value = buffer->channels();
            return;
        case AL_SIZE:
            *value = buffer->size();
            return;
        default:
            context.setError(AL_INVALID_ENUM);
        }
    });
}

AL_API void AL_APIENTRY alGenSources(ALsizei n, ALuint* sources) {
    onContext([&](Context& context) {
        if (countValid(context, n, sources))
            for (ALsizei i = 0; i < n; ++i)
                sources[i] = context.createSource();
    });
}

AL_API void AL_APIENTRY alDeleteSources(ALsizei n, const ALuint* sources) {
    onContext([&](Context& context) {
        if (!countValid(context, n, sources))
            return;
        // All or none here too, but 0 gets no exemption as it does for buffers: it is looked up
        // like any other name. A source may go while playing, and its destructor gives up its hold
        // on its buffers.
        for (ALsizei i = 0; i < n; ++i)
            if (!context.source(sources[i]))
                return context.setError(AL_INVALID_NAME);
        for (ALsizei i = 0; i < n; ++i)
            context.deleteSource(sources[i]);
    });
}

AL_API ALboolean AL_APIENTRY alIsSource(ALuint source) {
    return onContext(static_cast<ALboolean>(AL_FALSE), [source](Context& context) {
        return static_cast<ALboolean>(context.source(source) != nullptr);
    });
}

AL_API void AL_APIENTRY alSourcef(ALuint source, ALenum param, ALfloat value) {
    onSource(source, [&](Source& s) { return s.setFloat(param, value); });
}

AL_API void AL_APIENTRY alSource3f(ALuint source, ALenum param, ALfloat x, ALfloat y, ALfloat z) {
    onSource(source, [&](Source& s) { return s.setVector(param, {x, y, z}); });
}

AL_API void AL_APIENTRY alSourcefv(ALuint source, ALenum param, const ALfloat* values) {
    onSource(source, [&](Source& s) -> ALenum {
        if (!values)
            return AL_INVALID_VALUE;
        // Only these three parameters read three values. Any other reads just the first, so an
        // array of one is enough for AL_GAIN.
        if (param == AL_POSITION || param == AL_VELOCITY || param == AL_DIRECTION)
            return s.setVector(param, {values[0], values[1], values[2]});
        return s.setFloat(param, values[0]);
    });
}

AL_API void AL_APIENTRY alSourcei(ALuint source, ALenum param, ALint value) {
    // Not built on onSource, because AL_BUFFER needs the device to turn a name into a buffer.
    onContext([&](Context& context) {
        Source* s = sourceOrError(context, source);
        if (!s)
            return;
        if (param != AL_BUFFER)
            return report(context, s->setInt(param, value));
        Buffer* buffer = nullptr;
        // The value 0 leaves the buffer null, and setBuffer then empties the queue and makes the
        // source's type undetermined, so that it can be queued on again after holding a static
        // buffer.
        if (value) {
            buffer = context.device().buffer(static_cast<ALuint>(value));
            // The source's name was good and the buffer is only the parameter's value, hence
            // AL_INVALID_VALUE where bufferOrError would record AL_INVALID_NAME.
            if (!buffer)
                return context.setError(AL_INVALID_VALUE);
        }
        // Refused with AL_INVALID_OPERATION while the source is playing or paused.
        report(context, s->setBuffer(buffer));
    });
}

AL_API void AL_APIENTRY alGetSourcef(ALuint source, ALenum param, ALfloat* value) {
    onSource(source,
             [&](Source& s) { return value ? s.getFloat(param, value) : AL_INVALID_VALUE; });
}

AL_API void AL_APIENTRY alGetSource3f(ALuint source, ALenum param, ALfloat* x, ALfloat* y,
                                      ALfloat* z) {
    onSource(source, [&](Source& s) -> ALenum {
        if (!x || !y || !z)
            return AL_INVALID_VALUE;
        // Read into a local first, so that the application's three floats stay untouched when the
        // parameter is refused.
        Vector3 vector;
        const ALenum error = s.getVector(param, &vector);
        if (error == AL_NO_ERROR) {
            *x = vector.x;
            *y = vector.y;
            *z = vector.z;
        }
        return error;
    });
}

AL_API void AL_APIENTRY alGetSourcei(ALuint source, ALenum param, ALint* value) {
    // Parameters held as floats are cut to whole numbers by getInt: a gain of 0.7 reads as 0.
    onSource(source, [&](Source& s) { return value ? s.getInt(param, value) : AL_INVALID_VALUE; });
}

AL_API void AL_APIENTRY alSourcePlay(ALuint source) {
    // Only sets the state and position; the sound itself is added later by Source::mix. A paused
    // source resumes where it stood, a playing one restarts, and one with no frames queued goes
    // straight to AL_STOPPED. None of these is an error.
    onSource(source, [](Source& s) {
        s.play();
        return AL_NO_ERROR;
    });
}

AL_API void AL_APIENTRY alSourcePause(ALuint source) {
    // Changes a playing source only; in any other state it does nothing and reports nothing.
    onSource(source, [](Source& s) {
        s.pause();
        return AL_NO_ERROR;
    });
}

AL_API void AL_APIENTRY alSourceStop(ALuint source) {
    // A source that was never played stays AL_INITIAL. Otherwise it becomes AL_STOPPED, and unless
    // it loops, every buffer of a streaming queue can then be unqueued.
    onSource(source, [](Source& s) {
        s.stop();
        return AL_NO_ERROR;
    });
}

AL_API void AL_APIENTRY alSourceQueueBuffers(ALuint source, ALsizei n, const ALuint* buffers) {
    onContext([&](Context& context) {
        // The tests below run in order and stop at the first failure, so one call records one
        // error, and the names are not read until the count and pointer are known to be good.
        Source* s = sourceOrError(context, source);
        std::vector<Buffer*> named;
        if (s && countValid(context, n, buffers) && buffersNamed(context, n, buffers, named))
            report(context, s->queue(named));
    });
}

AL_API void AL_APIENTRY alSourceUnqueueBuffers(ALuint source, ALsizei n, ALuint* buffers) {
    onContext([&](Context& context) {
        Source* s = sourceOrError(context, source);
        // With four buffers queued and the third playing, two are processed: n of 2 writes their
        // names and moves the position from entry 2 to 0, while n of 3 is refused with
        // AL_INVALID_VALUE and nothing is written.
        if (s && countValid(context, n, buffers))
            report(context, s->unqueue(n, buffers));
    });
}

AL_API void AL_APIENTRY alListenerf(ALenum param, ALfloat value) {
    onContext([&](Context& context) {
        if (param != AL_GAIN)
            return context.setError(AL_INVALID_ENUM);
        // Written as a negated comparison so that NaN fails it too; infinity is caught by the
        // second test.
        if (!(value >= 0) || !std::isfinite(value))
            return context.setError(AL_INVALID_VALUE);
        // Multiplied in after a source's own gain has been clamped: 0.5 here and 0.5 on a stereo
        // source give 0.25. There is no upper limit of 1.
        context.listener().gain = value;
    });
}

AL_API void AL_APIENTRY alListener3f(ALenum param, ALfloat x, ALfloat y, ALfloat z) {
    onContext([&](Context& context) {
        // Tested before the parameter, so a value that is not finite gives AL_INVALID_VALUE even
        // with an unknown parameter. A NaN position would spread into the distance and panning of
        // the mono sources heard against it.
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
            return context.setError(AL_INVALID_VALUE);
        if (param == AL_POSITION)
            context.listener().position = {x, y, z};
        else if (param == AL_VELOCITY)
            context.listener().velocity = {x, y, z};
        else
            context.setError(AL_INVALID_ENUM);
    });
}

AL_API void AL_APIENTRY alListenerfv(ALenum param, const ALfloat* values) {
    // Forwarded before the lock is taken, because alListenerf takes it itself and the mutex cannot
    // be locked twice by one thread.
    if (param == AL_GAIN && values)
        return alListenerf(param, values[0]);
    if ((param == AL_POSITION || param == AL_VELOCITY) && values)
        return alListener3f(param, values[0], values[1], values[2]);
    // What arrives here is the orientation, an unknown parameter, or a null pointer with any
    // parameter.
    onContext([&](Context& context) {
        if (!values)
            return context.setError(AL_INVALID_VALUE);
        if (param != AL_ORIENTATION)
            return context.setError(AL_INVALID_ENUM);
        // All six are checked before either vector is stored, so a bad value cannot leave a new at
        // beside an old up.
        for (int i = 0; i < 6; ++i)
            if (!std::isfinite(values[i]))
                return context.setError(AL_INVALID_VALUE);
        // Kept as given, since Source::stereoGains normalizes both on use. It takes the listener's
        // right as at cross up: 0, 0, -1 and 0, 1, 0 give 1, 0, 0, so a source towards positive x
        // is heard on the right.
        context.listener().at = {values[0], values[1], values[2]};
        context.listener().up = {values[3], values[4], values[5]};
    });
}

AL_API void AL_APIENTRY alGetListenerf(ALenum param, ALfloat* value) {
    onContext([&](Context& context) {
        if (!value)
            return context.setError(AL_INVALID_VALUE);
        if (param != AL_GAIN)
            return context.setError(AL_INVALID_ENUM);
        *value = context.listener().gain;
    });
}

AL_API void AL_APIENTRY alGetListener3f(ALenum param, ALfloat* x, ALfloat* y, ALfloat* z) {
    onContext([&](Context& context) {
        if (!x || !y || !z)
            return context.setError(AL_INVALID_VALUE);
        const Listener& listener = context.listener();
        // Must come before the choice below, which takes anything other than AL_POSITION to be the
        // velocity.
        if (param != AL_POSITION && param != AL_VELOCITY)
            return context.setError(AL_INVALID_ENUM);
        const Vector3& vector = param == AL_POSITION ? listener.position : listener.velocity;
        *x = vector.x;
        *y = vector.y;
        *z = vector.z;
    });
}

AL_API void AL_APIENTRY alGetListenerfv(ALenum param, ALfloat* values) {
    // Forwarded unlocked, as in alListenerfv. An unknown parameter goes to alGetListener3f, which
    // refuses it with AL_INVALID_ENUM before writing anything.
    if (values && param != AL_ORIENTATION)
        return param == AL_GAIN ? alGetListenerf(param, values)
                                : alGetListener3f(param, values, values + 1, values + 2);
    onContext([&](Context& context) {
        if (!values)
            return context.setError(AL_INVALID_VALUE);
        const Listener& listener = context.listener();
        if (param != AL_ORIENTATION)
            return context.setError(AL_INVALID_ENUM);
        // The at vector and then the up vector, the order alListenerfv takes them in, so what is
        // read can be passed straight back.
        const float orientation[] = {listener.at.x, listener.at.y, listener.at.z,
                                     listener.up.x, listener.up.y, listener.up.z};
        // Writes six floats, so the application's array must have room for all of them.
        std::memcpy(values, orientation, sizeof orientation);
    });
}

} // extern "C"
