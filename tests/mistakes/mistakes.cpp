// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// The mistakes a game's author makes, one program built against an installed engine: the first
// argument names the mistake, and the program makes it in a game that otherwise ends itself
// after a fixed number of passes, as the author's own game would run.
#include <thrimble/DisplayManager.h>
#include <thrimble/EventStep.h>
#include <thrimble/GameManager.h>
#include <thrimble/LogManager.h>
#include <thrimble/Object.h>
#include <thrimble/ResourceManager.h>

#include <SFML/Audio.hpp>

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <new>
#include <stdexcept>
#include <string>

namespace {

constexpr int passesToRun = 40;

// Draws one character, or asks for a sprite it names; does what the mistake asks at one pass.
class Thing : public tb::Object {
public:
    explicit Thing(std::function<void(int)> atPass = {}) : atPass(std::move(atPass)) {
        setType("Thing");
        setPosition(tb::Vector(60, 18));
    }
    int eventHandler(const tb::Event* event) override {
        if (!event->isType(tb::stepEventType))
            return 0;
        ++passes;
        if (atPass)
            atPass(passes);
        if (passes == passesToRun)
            tb::GameManager::getInstance().setGameOver();
        return 1;
    }

private:
    std::function<void(int)> atPass;
    int passes = 0;
};

// A thing that draws itself, so that only the mistake's own lines reach the log.
class Glyph : public Thing {
public:
    using Thing::Thing;
    int draw() override {
        return tb::DisplayManager::getInstance().drawCharacter(getPosition(), '@',
                                                               tb::Color::Green);
    }
};

const std::map<std::string, std::function<void()>> mistakes = {
    // Nothing wrong: the engine itself must have nothing to say.
    {"none", [] { new Glyph; }},
    // Music and a sound played on a machine without a sound device.
    {"sound",
     [] {
         tb::ResourceManager& resources = tb::ResourceManager::getInstance();
         resources.loadMusic("Audio/music.mp3", "music");
         resources.loadSound("Audio/sound.mp3", "sound");
         resources.setMusicLoop("music", true);
         resources.playMusic("music");
         new Glyph([](int pass) {
             if (pass % 5 == 0)
                 tb::ResourceManager::getInstance().playSound("sound");
         });
     }},
    // A label that no sprite has.
    {"sprite-label",
     [] {
         auto* thing = new Glyph;
         thing->setSprite("shipp");
     }},
    // A sprite file whose colour is misspelt, and one that is not there at all.
    {"sprite-colour",
     [] {
         std::ofstream("ship.txt") << "<HEADER>\nframes 1\nwidth 1\nheight 1\nslowdown 1\n"
                                      "color gren\n</HEADER>\n<BODY>\nA\nend\n</BODY>\n";
         tb::ResourceManager::getInstance().loadSprite("ship.txt", "ship");
         auto* thing = new Thing;
         thing->setSprite("ship");
     }},
    {"sprite-file",
     [] {
         tb::ResourceManager::getInstance().loadSprite("ship.txt", "ship");
         new Glyph;
     }},
    // An object that is never given a sprite, drawn every pass.
    {"no-sprite", [] { new Thing; }},
    // A handler that throws: a standard exception, something else, an allocation that fails.
    {"throw",
     [] {
         new Glyph([](int pass) {
             if (pass == 5)
                 throw std::runtime_error("the ship has no fuel");
         });
     }},
    {"throw-int",
     [] {
         new Glyph([](int pass) {
             if (pass == 5)
                 throw 42;
         });
     }},
    {"bad-alloc",
     [] {
         new Glyph([](int pass) {
             if (pass == 5)
                 throw std::bad_alloc();
         });
     }},
};

} // namespace

int main(int argc, char** argv) {
    const auto mistake = mistakes.find(argc > 1 ? argv[1] : "");
    if (mistake == mistakes.end()) {
        std::fprintf(stderr, "usage: mistakes none|sound|sprite-label|no-sprite|throw|...\n");
        return 2;
    }
    tb::GameManager& game = tb::GameManager::getInstance();
    if (game.startUp() != 0) {
        game.shutDown();
        return 1;
    }
    mistake->second();
    tb::LogManager::getInstance().setFlush(true);
    const int status = game.run();
    game.shutDown();
    return status;
}
