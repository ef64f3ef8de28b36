// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// A started log and an empty 120 by 36 world for each test; leftover objects are deleted after.
#pragma once

#include "TestSupport.h"
#include <thrimble/DisplayManager.h>
#include <thrimble/Event.h>
#include <thrimble/LogManager.h>
#include <thrimble/Object.h>
#include <thrimble/WorldManager.h>
#include <thrimble/sfml/Sfml.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <string>
#include <vector>

class WorldFixture : public ::testing::Test {
protected:
    void SetUp() override {
        log.startUp();
        world.startUp();
        const tb::Box screen(tb::Vector(0, 0), 120, 36);
        world.setWorldBox(screen);
        world.setViewBox(screen);
    }
    void TearDown() override {
        world.shutDown();
        log.shutDown();
    }
    tb::LogManager& log = tb::LogManager::getInstance();
    tb::WorldManager& world = tb::WorldManager::getInstance();
};

// The same, with the display started on a real window and the font in the working directory.
class WindowFixture : public WorldFixture {
protected:
    static void SetUpTestSuite() {
        namespace fs = std::filesystem;
        fs::create_directories("Fonts");
        fs::copy_file(fs::path(THRIMBLE_RUN_DIR) / tb::defaultFontFile, tb::defaultFontFile,
                      fs::copy_options::overwrite_existing);
    }
    void SetUp() override {
        WorldFixture::SetUp();
        ASSERT_EQ(display.startUp(), 0);
        ASSERT_NE(tb::sfml::getWindow(), nullptr);
    }
    void TearDown() override {
        display.shutDown();
        WorldFixture::TearDown();
    }
    tb::DisplayManager& display = tb::DisplayManager::getInstance();
};

// An object that records the events it receives and can be given a box directly.
class Probe : public tb::Object {
public:
    explicit Probe(std::vector<std::string>* journal = nullptr) : journal(journal) {}

    int eventHandler(const tb::Event* event) override {
        events.push_back(event->getType());
        if (journal)
            journal->push_back(std::to_string(getId()) + ":" + event->getType());
        if (onEvent)
            onEvent(this, event);
        return 0;
    }
    int draw() override {
        if (journal)
            journal->push_back("draw " + std::to_string(getId()));
        return 0;
    }
    int count(const std::string& type) const {
        int n = 0;
        for (const std::string& seen : events)
            n += seen == type;
        return n;
    }

    std::vector<std::string> events;
    std::vector<std::string>* journal;
    std::function<void(Probe*, const tb::Event*)> onEvent;
};
