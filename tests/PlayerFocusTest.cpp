// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include "GameFixture.h"
#include "TestSupport.h"
#include <thrimble/DisplayManager.h>
#include <thrimble/EventStep.h>
#include <thrimble/InputManager.h>
#include <thrimble/sfml/Sfml.h>

#include <SFML/Window.hpp>

#include <chrono>
#include <cstdlib>
#include <thread>

using gamefixture::theOne;

namespace {

const gamefixture::DataLayout focusData{"focus", false, {}, {}};

// The game's real window, a window of another program on the same X display, and W held down
// on the display's keyboard through the XTEST extension, as a user typing there would.
class PlayerFocusTest : public GameFixture<focusData> {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        ASSERT_EQ(display.startUp(), 0);
        ASSERT_NE(tb::sfml::getWindow(), nullptr);
        ASSERT_EQ(input.startUp(), 0);
        other.create(sf::VideoMode(200, 100), "Another program");
    }
    void TearDown() override {
        testsupport::runWithin("xdotool keyup w");
        other.close();
        input.shutDown();
        GameFixture::TearDown();
        display.shutDown();
    }

    // Gives the focus to the window and waits until the X server reports it, and the input
    // manager has heard of it from the game window's events.
    bool focus(sf::Window& window) {
        const bool game = &window == tb::sfml::getWindow();
        for (int attempt = 0; attempt < 200; ++attempt) {
            window.requestFocus();
            sf::Event event;
            while (other.pollEvent(event)) {
            }
            input.getInput();
            if (window.hasFocus() && input.hasFocus() == game)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    static void steps(int count) {
        const tb::EventStep step;
        for (int i = 0; i < count; ++i)
            tb::WorldManager::getInstance().broadcastEvent(&step);
    }

    tb::DisplayManager& display = tb::DisplayManager::getInstance();
    tb::InputManager& input = tb::InputManager::getInstance();
    sf::Window other;
};

TEST_F(PlayerFocusTest, HeldKeysSteerThePlayerOnlyWhileTheGameWindowHasTheFocus) {
    Player* player = new Player;
    ASSERT_EQ(testsupport::runWithin("xdotool keydown w"), 0);
    ASSERT_TRUE(sf::Keyboard::isKeyPressed(sf::Keyboard::W));

    ASSERT_TRUE(focus(other));
    ASSERT_FALSE(tb::sfml::getWindow()->hasFocus());
    steps(5);
    EXPECT_EQ(player->getPosition().y, 18) << "W typed into another window moved the player";

    ASSERT_TRUE(focus(*tb::sfml::getWindow()));
    // The countdown has run out meanwhile: a move on the first step and every second one after.
    steps(5);
    EXPECT_EQ(player->getPosition().y, 15);
    EXPECT_EQ(player->getPosition().x, 60);
}

TEST_F(PlayerFocusTest, WithoutAWindowThePlayerPollsNoKeys) {
    input.shutDown();
    display.shutDown();
    ASSERT_EQ(tb::sfml::getWindow(), nullptr);
    Player* player = new Player;
    ASSERT_EQ(testsupport::runWithin("xdotool keydown w"), 0);
    steps(5);
    EXPECT_EQ(player->getPosition().y, 18);
}

} // namespace
