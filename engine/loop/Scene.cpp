// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include <thrimble/Scene.h>

#include <thrimble/Object.h>

#include <algorithm>
#include <utility>

namespace tb {

// Holds a scene's name, its music label and the object types it keeps: keepType() adds a type
// once, however often it is called, and keeps() looks an object's type up by exact match.
Scene::Scene(std::string name) : name(std::move(name)) {}

Scene::~Scene() = default;

void Scene::keepType(const std::string& type) {
    if (std::find(keptTypes.begin(), keptTypes.end(), type) == keptTypes.end())
        keptTypes.push_back(type);
}

bool Scene::keeps(const Object& object) const {
    return std::find(keptTypes.begin(), keptTypes.end(), object.getType()) != keptTypes.end();
}

void Scene::setMusic(std::string label) {
    music = std::move(label);
}

} // namespace tb
