// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// A music kept by the resource manager, opened on its file and streamed from it by the sound
// device in use, with its label. The resource manager owns every record and plays them by label.
#pragma once

#include <memory>
#include <string>

namespace tb {

namespace detail {
class AudioDevice;
class AudioSource;
} // namespace detail

class MusicResource {
public:
    MusicResource();
    ~MusicResource();

    MusicResource(const MusicResource&) = delete;
    MusicResource& operator=(const MusicResource&) = delete;

    // Opens the file for streaming through the device; -1 on failure, with the reason logged.
    int load(std::string fileName, detail::AudioDevice& device);

    void setLabel(std::string newLabel) { label = std::move(newLabel); }
    std::string getLabel() const { return label; }
    const std::string& labelRef() const { return label; }
    // The engine's own: what plays it; null before a load.
    detail::AudioSource* getSource() const { return source.get(); }

private:
    std::unique_ptr<detail::AudioSource> source;
    std::string label;
};

} // namespace tb
