// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include <thrimble/SoundResource.h>

#include <thrimble/AudioDevice.h>
#include <thrimble/LogManager.h>

namespace tb {

// Loads a sound file through the given audio device and keeps the source it returns. When the
// device returns none, load logs the name and returns -1, which ResourceManager::loadSound passes
// on.
SoundResource::SoundResource() = default;
SoundResource::~SoundResource() = default;

int SoundResource::load(std::string fileName, detail::AudioDevice& device) {
    std::string failure;
    source = device.loadSound(fileName, failure);
    if (!source) {
        LogManager::getInstance().writeLog(3, "Failed to find sound with file name %s\n",
                                           fileName.c_str());
        return -1;
    }
    return 0;
}

} // namespace tb
