// A sound effect kept by the resource manager: its decoded samples, the playable sound and a label.
// The resource manager owns every record; callers play the sound it hands out.
#pragma once

#include <SFML/Audio/Sound.hpp>
#include <SFML/Audio/SoundBuffer.hpp>

#include <string>

namespace tb {

class SoundResource {
public:
    SoundResource() = default;
    ~SoundResource();

    SoundResource(const SoundResource&) = delete;
    SoundResource& operator=(const SoundResource&) = delete;

    // Decodes the file into the buffer and attaches it to the sound; -1 on failure.
    int load(std::string fileName);

    void setLabel(std::string newLabel) { label = std::move(newLabel); }
    std::string getLabel() const { return label; }
    const std::string& labelRef() const { return label; }
    sf::Sound* getSound() { return &sound; }
    const sf::SoundBuffer& getBuffer() const { return buffer; }

private:
    sf::Sound sound;
    sf::SoundBuffer buffer;
    std::string label;
};

} // namespace tb
