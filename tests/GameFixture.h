// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// A working directory laid out like the game's run directory (optionally without some data), the
// log, resource and world managers started, the game's resources loaded, and helpers to drive the
// world with keyboard events. Resources are loaded once per test program, since sounds and music
// cannot be unloaded; each test gets a fresh world and a seeded random generator.
#pragma once

#include "Enemy.h"
#include "GameStart.h"
#include "LoadResources.h"
#include "Player.h"
#include "TestSupport.h"
#include <thrimble/EventKeyboard.h>
#include <thrimble/LogManager.h>
#include <thrimble/ResourceManager.h>
#include <thrimble/Sprite.h>
#include <thrimble/ViewObject.h>
#include <thrimble/WorldManager.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace gamefixture {

namespace fs = std::filesystem;

struct DataLayout {
    std::string name;
    bool withAudio = true;
    std::vector<std::string> missingSprites; // paths under Sprites/
    // Paths under Sprites/ written anew with the given text.
    std::vector<std::pair<std::string, std::string>> replacedSprites;
};

// Builds ./<name> from the run directory's data: linked whole, or copied when files are missing.
inline fs::path layOut(const DataLayout& layout) {
    const fs::path run(THRIMBLE_RUN_DIR);
    const fs::path dir = fs::current_path() / layout.name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    if (layout.missingSprites.empty() && layout.replacedSprites.empty()) {
        fs::create_directory_symlink(run / "Sprites", dir / "Sprites");
    } else {
        fs::copy(run / "Sprites", dir / "Sprites", fs::copy_options::recursive);
        for (const std::string& sprite : layout.missingSprites)
            fs::remove(dir / "Sprites" / sprite);
        for (const auto& [sprite, text] : layout.replacedSprites)
            std::ofstream(dir / "Sprites" / sprite, std::ios::binary | std::ios::trunc) << text;
    }
    if (layout.withAudio)
        fs::create_directory_symlink(run / "Audio", dir / "Audio");
    return dir;
}

template <typename T> std::vector<T*> objectsOf() {
    std::vector<T*> found;
    const tb::ObjectList all = tb::WorldManager::getInstance().getAllObjects();
    for (int i = 0; i < all.getCount(); ++i) {
        if (T* object = dynamic_cast<T*>(all[i]))
            found.push_back(object);
    }
    return found;
}

template <typename T> int countOf() {
    return static_cast<int>(objectsOf<T>().size());
}

template <typename T> T* theOne() {
    const std::vector<T*> found = objectsOf<T>();
    return found.size() == 1 ? found.front() : nullptr;
}

inline void sendKey(tb::Key key, tb::KeyboardAction action) {
    tb::EventKeyboard event;
    event.setKey(key);
    event.setKeyboardAction(action);
    tb::WorldManager::getInstance().broadcastEvent(&event);
}

inline void press(tb::Key key, int times = 1) {
    for (int i = 0; i < times; ++i)
        sendKey(key, tb::KeyboardAction::Pressed);
}

inline std::string spriteLabel(const tb::Object* object) {
    const tb::Sprite* sprite = object->getAnimation().getSprite();
    return sprite ? sprite->getLabel() : "";
}

} // namespace gamefixture

// The layout is given by a test program's suite through layoutForSuite().
template <const gamefixture::DataLayout& Layout> class GameFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        home = gamefixture::fs::current_path();
        gamefixture::fs::current_path(gamefixture::layOut(Layout));
        tb::LogManager::getInstance().startUp();
        tb::LogManager::getInstance().setFlush(true);
        tb::ResourceManager::getInstance().startUp();
        loadResources();
    }
    static void TearDownTestSuite() {
        tb::ResourceManager::getInstance().shutDown();
        tb::LogManager::getInstance().shutDown();
        gamefixture::fs::current_path(home);
    }
    void SetUp() override {
        world.startUp();
        const tb::Box screen(tb::Vector(0, 0), 120, 36);
        world.setWorldBox(screen);
        world.setViewBox(screen);
        std::srand(seed);
    }
    void TearDown() override {
        world.shutDown();
        GameStart::releaseDetached();
    }

    // Makes the first start screen and starts a game with Space, as the program does.
    Player* startGame() {
        new GameStart;
        gamefixture::press(tb::Key::Space);
        return gamefixture::theOne<Player>();
    }

    static inline gamefixture::fs::path home;
    unsigned seed = 20240611;
    tb::WorldManager& world = tb::WorldManager::getInstance();
};
