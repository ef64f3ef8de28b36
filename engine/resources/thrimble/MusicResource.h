// A music stream kept by the resource manager, opened on a file and streamed from it, with a label.
// The resource manager owns every record; callers play the music it hands out.
#pragma once

#include <thrimble/FileStream.h>

#include <SFML/Audio/Music.hpp>

#include <string>

namespace tb {

class MusicResource {
public:
    MusicResource() = default;

    MusicResource(const MusicResource&) = delete;
    MusicResource& operator=(const MusicResource&) = delete;

    // Opens the file for streaming; -1 on failure.
    int load(std::string fileName);

    void setLabel(std::string newLabel) { label = std::move(newLabel); }
    std::string getLabel() const { return label; }
    const std::string& labelRef() const { return label; }
    sf::Music* getMusic() { return &music; }

private:
    // Before the music, which reads it until it is destroyed.
    FileStream stream;
    sf::Music music;
    std::string label;
};

} // namespace tb
