// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// One scene of a game (a title, a level, a game over): the objects it makes when it begins, the
// kinds of objects it keeps from the scene before, and the music that plays while it is on. A
// game derives its scenes from it; the game manager owns the scene on and the one asked for next.
#pragma once

#include <string>
#include <vector>

namespace tb {

class Object;

class Scene {
public:
    // The name the log gives the scene when it begins.
    explicit Scene(std::string name);
    virtual ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Makes the scene's objects. Called once, between passes, when the scene begins: after the
    // objects of the scene before were deleted (all but those of the kept types) and the
    // scene's music started; the objects made here hear the step of the pass that follows.
    virtual void enter() = 0;

    // Keeps, when this scene begins, every object of the type (Object::getType) that the world
    // lists then, a score that outlives a level, say; every other object goes. Asked in the
    // scene's constructor; asking for a type twice keeps it once.
    void keepType(const std::string& type);
    const std::vector<std::string>& getKeptTypes() const { return keptTypes; }
    // Whether the object is of a type this scene keeps.
    bool keeps(const Object& object) const;

    // The label of the music (ResourceManager::loadMusic) that loops while the scene is on;
    // empty, the default, for none. A scene after one with the same music lets it play on
    // unbroken; one with other music, or none, stops it. A label that no music was loaded
    // under is said once in the log, and the scene plays without music.
    void setMusic(std::string label);
    const std::string& getMusic() const { return music; }

    const std::string& getName() const { return name; }

private:
    std::string name;
    std::string music;
    std::vector<std::string> keptTypes;
};

} // namespace tb
