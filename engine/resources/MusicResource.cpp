// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include <thrimble/MusicResource.h>

#include <thrimble/AudioDevice.h>
#include <thrimble/LogManager.h>

namespace tb {

// Opens a music file through the given audio device and keeps the source it returns. When the
// device returns none, load logs the name and returns -1, and the resource has no source.
MusicResource::MusicResource() = default;
MusicResource::~MusicResource() = default;

int MusicResource::load(std::string fileName, detail::AudioDevice& device) {
    std::string failure;
    source = device.openMusic(fileName, failure);
    if (!source) {
        LogManager::getInstance().writeLog(3, "Failed to find music with file name %s\n",
                                           fileName.c_str());
        return -1;
    }
    return 0;
}

} // namespace tb
