// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// The ALC entry points: devices, contexts, their errors and strings. Capture is not offered:
// the extension is absent and every capture call fails as it does without a capture device.
#include "Export.h"
#include "Registry.h"

#include <cctype>
#include <cstring>

using namespace tb::al;

namespace {

using Guard = std::lock_guard<std::mutex>;

// A list of names, each ended by a zero, the list by one more.
constexpr char deviceList[] = "Thrimble Software\0";
// The written zero and the literal's own make two, so a caller walking the list finds its end at
// once, with no name before it.
constexpr char noDevices[] = "\0";
constexpr const char* extensions = "ALC_ENUMERATION_EXT";

// Extension names are compared without regard to case.
bool sameName(const char* a, const char* b, std::size_t length) {
    // Both texts must hold at least `length` characters, which hasToken makes sure of by comparing
    // the lengths first. The casts matter because tolower is undefined for a negative char.
    for (std::size_t i = 0; i < length; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Looks for `name` as a whole word in a list parted by single blanks. Lengths are compared before
// letters, so a mere beginning does not count: "ALC_ENUM" has 8 characters against the 19 of
// "ALC_ENUMERATION_EXT" and fails, while "alc_enumeration_ext" is found. An empty name matches
// nothing.
bool hasToken(const char* list, const char* name) {
    const std::size_t length = std::strlen(name);
    for (const char* at = list; *at;) {
        const char* end = std::strchr(at, ' ');
        // The last word has no blank after it, so its length runs to the end of the list.
        const std::size_t tokenLength = end ? static_cast<std::size_t>(end - at) : std::strlen(at);
        if (tokenLength == length && sameName(at, name, length))
            return true;
        if (!end)
            break;
        at = end + 1;
    }
    return false;
}

// The device an ALC call names, or null after recording ALC_INVALID_DEVICE.
Device* deviceOrError(Registry& registry, ALCdevice* handle) {
    Device* device = registry.find(handle);
    if (!device)
        registry.setError(ALC_INVALID_DEVICE);
    return device;
}

// The text for an ALC error code, or null for any other value. alcGetString relies on that null to
// go on to its other parameters, so the default must not return a text.
const ALCchar* errorString(ALCenum error) {
    switch (error) {
    case ALC_NO_ERROR:
        return "No Error";
    case ALC_INVALID_DEVICE:
        return "Invalid Device";
    case ALC_INVALID_CONTEXT:
        return "Invalid Context";
    case ALC_INVALID_ENUM:
        return "Invalid Enum";
    case ALC_INVALID_VALUE:
        return "Invalid Value";
    case ALC_OUT_OF_MEMORY:
        return "Out of Memory";
    default:
        return nullptr;
    }
}

} // namespace

extern "C" {

ALC_API ALCdevice* ALC_APIENTRY alcOpenDevice(const ALCchar* devicename) {
    Registry& registry = Registry::instance();
    // No name, or an empty one, asks for the default device, which is the only one.
    if (devicename && devicename[0] && std::strcmp(devicename, Device::deviceName) != 0) {
        // There is no device to hold this error, so it goes to the registry, where
        // alcGetError(nullptr) finds it.
        const Guard guard(registry.mutex());
        registry.setError(ALC_INVALID_VALUE);
        return nullptr;
    }
    // Opened outside the lock: SDL's audio thread starts here and its callback takes the lock.
    std::unique_ptr<Device> device = Device::open();
    // Taken before the result is looked at, since both outcomes touch the registry: a failure
    // records an error there, a success adds the device.
    const Guard guard(registry.mutex());
    if (!device) {
        registry.setError(ALC_INVALID_VALUE);
        return nullptr;
    }
    // The handle has to be taken before the move, which leaves `device` null.
    ALCdevice* handle = handleOf(device.get());
    registry.add(std::move(device));
    return handle;
}

// Works in two steps: the device leaves the registry under the lock, so that later calls no longer
// find its handle, and is destroyed once the lock is free. An unknown handle, or one closed
// before, gives ALC_FALSE and ALC_INVALID_DEVICE.
ALC_API ALCboolean ALC_APIENTRY alcCloseDevice(ALCdevice* handle) {
    Registry& registry = Registry::instance();
    // Declared outside the locked block so that the device outlives the guard.
    std::unique_ptr<Device> closing;
    {
        const Guard guard(registry.mutex());
        Device* device = deviceOrError(registry, handle);
        if (!device)
            return ALC_FALSE;
        // Contexts and buffers left behind go with their device.
        closing = registry.remove(device);
    }
    // The audio callback takes the registry's lock, so a destructor waiting for that callback
    // while the lock was held here would never return.
    closing.reset();
    return ALC_TRUE;
}

// The attribute list is ignored: a context is made the same way whatever frequency or source
// counts the caller asks for.
ALC_API ALCcontext* ALC_APIENTRY alcCreateContext(ALCdevice* handle, const ALCint*) {
    Registry& registry = Registry::instance();
    const Guard guard(registry.mutex());
    Device* device = deviceOrError(registry, handle);
    return device ? handleOf(device->createContext()) : nullptr;
}

ALC_API ALCboolean ALC_APIENTRY alcMakeContextCurrent(ALCcontext* handle) {
    Registry& registry = Registry::instance();
    const Guard guard(registry.mutex());
    Context* context = registry.find(handle);
    // A null handle is a valid request, to have no current context, and passes on to makeCurrent
    // as null. Only a handle that is given but unknown is an error, and it leaves the current
    // context as it was.
    if (handle && !context) {
        registry.setError(ALC_INVALID_CONTEXT);
        return ALC_FALSE;
    }
    registry.makeCurrent(context);
    return ALC_TRUE;
}

// Checks the handle and does nothing more: processing is neither started nor stopped here.
ALC_API void ALC_APIENTRY alcProcessContext(ALCcontext* handle) {
    Registry& registry = Registry::instance();
    const Guard guard(registry.mutex());
    if (!registry.find(handle))
        registry.setError(ALC_INVALID_CONTEXT);
}

ALC_API void ALC_APIENTRY alcSuspendContext(ALCcontext* handle) {
    // Must be called without the lock, as the callee takes it and a std::mutex cannot be locked
    // twice by one thread. The capture calls below pass on in the same way.
    alcProcessContext(handle);
}

ALC_API void ALC_APIENTRY alcDestroyContext(ALCcontext* handle) {
    Registry& registry = Registry::instance();
    const Guard guard(registry.mutex());
    Context* context = registry.find(handle);
    if (!context) {
        registry.setError(ALC_INVALID_CONTEXT);
        return;
    }
    // The current context is let go before it is destroyed, or the registry would keep a pointer
    // to a dead object.
    if (registry.current() == context)
        registry.makeCurrent(nullptr);
    context->device().destroyContext(context);
}

ALC_API ALCcontext* ALC_APIENTRY alcGetCurrentContext(void) {
    Registry& registry = Registry::instance();
    const Guard guard(registry.mutex());
    return handleOf(registry.current());
}

ALC_API ALCdevice* ALC_APIENTRY alcGetContextsDevice(ALCcontext* handle) {
    Registry& registry = Registry::instance();
    const Guard guard(registry.mutex());
    Context* context = registry.find(handle);
    if (!context) {
        registry.setError(ALC_INVALID_CONTEXT);
        return nullptr;
    }
    return handleOf(&context->device());
}

ALC_API ALCenum ALC_APIENTRY alcGetError(ALCdevice* handle) {
    Registry& registry = Registry::instance();
    const Guard guard(registry.mutex());
    // A handle this library never gave reads the error of calls without a device, as OpenAL
    // Soft has it.
    Device* device = registry.find(handle);
    // Of the calls here, only alcGetIntegerv records errors on a device. The others record them in
    // the registry, to be read with a null handle.
    return device ? device->takeError() : registry.takeError();
}

ALC_API ALCboolean ALC_APIENTRY alcIsExtensionPresent(ALCdevice* handle, const ALCchar* name) {
    Registry& registry = Registry::instance();
    const Guard guard(registry.mutex());
    // A null handle is allowed and asks about the library as a whole; the answer comes from the
    // same list either way.
    if (handle && !deviceOrError(registry, handle))
        return ALC_FALSE;
    if (!name) {
        registry.setError(ALC_INVALID_VALUE);
        return ALC_FALSE;
    }
    return hasToken(extensions, name) ? ALC_TRUE : ALC_FALSE;
}

ALC_API const ALCchar* ALC_APIENTRY alcGetString(ALCdevice* handle, ALCenum param) {
    Registry& registry = Registry::instance();
    const Guard guard(registry.mutex());
    // Error codes are tried first and need no device, so their texts are returned whatever the
    // handle is.
    if (const ALCchar* text = errorString(param))
        return text;
    switch (param) {
    case ALC_DEVICE_SPECIFIER:
        // Without a device, the list of devices to choose from.
        if (!handle)
            return deviceList;
        return deviceOrError(registry, handle) ? Device::deviceName : nullptr;
    case ALC_DEFAULT_DEVICE_SPECIFIER:
        return Device::deviceName;
    case ALC_CAPTURE_DEVICE_SPECIFIER:
        return noDevices;
    case ALC_CAPTURE_DEFAULT_DEVICE_SPECIFIER:
        // Empty rather than null: callers copy it into a string without looking.
        return "";
    case ALC_EXTENSIONS:
        return extensions;
    default:
        registry.setError(ALC_INVALID_ENUM);
        return nullptr;
    }
}

// Answers in order of need: the size and pointer are checked for every query, the version is given
// without a device, and the rest requires a known one. From there on errors are recorded on the
// device instead of the registry. On an error `values` is left untouched.
ALC_API void ALC_APIENTRY alcGetIntegerv(ALCdevice* handle, ALCenum param, ALCsizei size,
                                         ALCint* values) {
    Registry& registry = Registry::instance();
    const Guard guard(registry.mutex());
    if (size <= 0 || !values) {
        registry.setError(ALC_INVALID_VALUE);
        return;
    }
    if (param == ALC_MAJOR_VERSION || param == ALC_MINOR_VERSION) {
        values[0] = 1;
        return;
    }
    Device* device = deviceOrError(registry, handle);
    if (!device)
        return;
    // A whole number of callbacks per second, the fraction dropped: 44100 Hz with 1024 frames
    // would give 43. It is worked out for every device query, so callbackFrames must not be zero.
    const ALCint refresh = device->frequency() / device->callbackFrames();
    const ALCint attributes[] = {ALC_FREQUENCY,
                                 device->frequency(),
                                 ALC_REFRESH,
                                 refresh,
                                 ALC_SYNC,
                                 ALC_FALSE,
                                 ALC_MONO_SOURCES,
                                 255,
                                 ALC_STEREO_SOURCES,
                                 1,
                                 0};
    // Counts the closing zero too: five pairs and the zero make 11, which is both what
    // ALC_ATTRIBUTES_SIZE reports and the least size ALC_ALL_ATTRIBUTES accepts. A pair added to
    // the array is counted by itself, but needs its own case below.
    constexpr ALCint attributeCount = sizeof attributes / sizeof attributes[0];
    switch (param) {
    case ALC_ATTRIBUTES_SIZE:
        values[0] = attributeCount;
        return;
    case ALC_ALL_ATTRIBUTES:
        // A short array gets an error and no partial list: with a size of 10 nothing is written.
        if (size < attributeCount) {
            device->setError(ALC_INVALID_VALUE);
            return;
        }
        std::memcpy(values, attributes, sizeof attributes);
        return;
    case ALC_FREQUENCY:
        values[0] = device->frequency();
        return;
    case ALC_REFRESH:
        values[0] = refresh;
        return;
    case ALC_SYNC:
        values[0] = ALC_FALSE;
        return;
    case ALC_MONO_SOURCES:
        values[0] = 255;
        return;
    case ALC_STEREO_SOURCES:
        values[0] = 1;
        return;
    default:
        // ALC_CAPTURE_SAMPLES among them: this is no capture device.
        device->setError(ALC_INVALID_ENUM);
        return;
    }
}

ALC_API ALCdevice* ALC_APIENTRY alcCaptureOpenDevice(const ALCchar*, ALCuint, ALCenum, ALCsizei) {
    Registry& registry = Registry::instance();
    const Guard guard(registry.mutex());
    registry.setError(ALC_INVALID_VALUE);
    return nullptr;
}

// Also serves as the shared failure of the three calls below, which return nothing and so report
// only through the recorded ALC_INVALID_DEVICE.
ALC_API ALCboolean ALC_APIENTRY alcCaptureCloseDevice(ALCdevice*) {
    Registry& registry = Registry::instance();
    const Guard guard(registry.mutex());
    registry.setError(ALC_INVALID_DEVICE);
    return ALC_FALSE;
}

ALC_API void ALC_APIENTRY alcCaptureStart(ALCdevice* handle) {
    alcCaptureCloseDevice(handle);
}

ALC_API void ALC_APIENTRY alcCaptureStop(ALCdevice* handle) {
    alcCaptureCloseDevice(handle);
}

ALC_API void ALC_APIENTRY alcCaptureSamples(ALCdevice* handle, ALCvoid*, ALCsizei) {
    alcCaptureCloseDevice(handle);
}

} // extern "C"
