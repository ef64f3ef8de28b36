// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include <thrimble/AudioDevice.h>
#include <thrimble/Backend.h>
#include <thrimble/Platform.h>

#include <fstream>

namespace tb {
namespace detail {

void Backend::pace(int milliseconds) {
    Platform::sleepMilliseconds(milliseconds);
}

void Backend::runPasses(const std::function<bool()>& pass, int milliseconds) {
    (void)milliseconds;
    while (pass()) {
    }
}

std::string backendNames() {
    std::string names;
    for (const BackendEntry& entry : builtInBackends())
        names += (names.empty() ? "" : ", ") + std::string(entry.name);
    return names;
}

std::unique_ptr<Backend> makeBackend(const std::string& name) {
    for (const BackendEntry& entry : builtInBackends()) {
        if (name == entry.name)
            return entry.make();
    }
    return nullptr;
}

namespace {

// Answers every call as a source would, and keeps its state, so that a game asking whether its
// music plays hears what it would with a device.
class SilentSource : public AudioSource {
public:
    void play() override { state = PlayStatus::Playing; }
    void pause() override {
        if (state == PlayStatus::Playing)
            state = PlayStatus::Paused;
    }
    void stop() override { state = PlayStatus::Stopped; }
    void setLoop(bool) override {}
    void setVolume(float) override {}
    PlayStatus status() const override { return state; }

private:
    PlayStatus state = PlayStatus::Stopped;
};

class SilentAudio : public AudioDevice {
public:
    bool hasDevice() const override { return false; }
    bool usesDevice() const override { return false; }
    std::unique_ptr<AudioSource> loadSound(const std::string& fileName,
                                           std::string& failure) override {
        return sourceFor(fileName, failure);
    }
    std::unique_ptr<AudioSource> openMusic(const std::string& fileName,
                                           std::string& failure) override {
        return sourceFor(fileName, failure);
    }

private:
    // A file that cannot be read is missing with sound or without.
    static std::unique_ptr<AudioSource> sourceFor(const std::string& fileName,
                                                  std::string& failure) {
        std::ifstream file(fileName, std::ios::binary);
        if (!file || file.peek() == std::ifstream::traits_type::eof()) {
            failure = file ? "is empty" : "cannot be read";
            return nullptr;
        }
        return std::make_unique<SilentSource>();
    }
};

} // namespace

std::unique_ptr<AudioDevice> makeSilentAudio() {
    return std::make_unique<SilentAudio>();
}

} // namespace detail
} // namespace tb
