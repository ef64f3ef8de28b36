// Step 14: scenes. A title, a round of stars against the clock and a game over, each a
// tb::Scene that makes its objects, keeps what it needs of the scene before and names its
// music; the best score is kept in the game's save folder.
#include <thrimble/DisplayManager.h>
#include <thrimble/EventCollision.h>
#include <thrimble/EventKeyboard.h>
#include <thrimble/EventStep.h>
#include <thrimble/EventTimer.h>
#include <thrimble/EventView.h>
#include <thrimble/GameManager.h>
#include <thrimble/InputManager.h>
#include <thrimble/Object.h>
#include <thrimble/Platform.h>
#include <thrimble/Random.h>
#include <thrimble/ResourceManager.h>
#include <thrimble/Scene.h>
#include <thrimble/ViewObject.h>
#include <thrimble/WorldManager.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

std::string bestFile() {
    const std::string folder = tb::Platform::saveFolder("Hunt");
    return folder.empty() ? "" : folder + "/best.txt";
}

int readBest() {
    int best = 0;
    if (std::FILE* file = tb::Platform::openFile(bestFile(), "r")) {
        if (std::fscanf(file, "%d", &best) != 1)
            best = 0;
        std::fclose(file);
    }
    return best;
}

void saveBest(int score) {
    if (std::FILE* file = tb::Platform::openFile(bestFile(), "w")) {
        std::fprintf(file, "%d\n", score);
        std::fclose(file);
    }
}

// Lines of text in the middle of the screen, and the keys of a title or a game over: Space
// plays, Escape quits.
class Prompt : public tb::Object {
public:
    explicit Prompt(std::vector<std::string> lines) : lines(std::move(lines)) { setType("Prompt"); }

    int eventHandler(const tb::Event* event) override;

    int draw() override {
        tb::DisplayManager& display = tb::DisplayManager::getInstance();
        for (std::size_t i = 0; i < lines.size(); ++i)
            display.drawScreenString(60, 14 + 2 * static_cast<int>(i), lines[i],
                                     i == 0 ? tb::Color::Yellow : tb::Color::White);
        return 0;
    }

private:
    std::vector<std::string> lines;
};

class Ship : public tb::Object {
public:
    Ship() {
        setType("Ship");
        setSprite("ship");
        setPosition(tb::Vector(60, 18));
    }

    int eventHandler(const tb::Event* event) override;
};

class Star : public tb::Object {
public:
    explicit Star(tb::Vector at) {
        setType("Star");
        setSprite("star");
        setSolidity(tb::Solidity::Passable);
        setPosition(at);
    }

    int eventHandler(const tb::Event* event) override {
        if (!event->isType(tb::collisionEventType))
            return 0;
        const auto* collision = static_cast<const tb::EventCollision*>(event);
        tb::WorldManager& world = tb::WorldManager::getInstance();
        if (collision->getObject1()->getType() != "Ship" || world.markForDelete(this) != 0)
            return 1;
        const tb::EventView score("Stars", 1, true);
        world.broadcastEvent(&score);
        tb::ResourceManager::getInstance().playSound("star");
        // The next star where nothing stands.
        tb::Vector spot;
        do
            spot = tb::Vector(static_cast<float>(tb::Random::between(2, 117)),
                              static_cast<float>(tb::Random::between(3, 33)));
        while (!world.isFree(spot));
        new Star(spot);
        return 1;
    }
};

// Its type is what the game over keeps of the round.
class Score : public tb::ViewObject {
public:
    Score() {
        setType("Score");
        setViewLabel("Stars");
        setLocation(tb::ViewLocation::TopLeft);
    }
};

class Countdown : public tb::ViewObject {
public:
    Countdown() {
        setViewLabel("Time");
        setLocation(tb::ViewLocation::TopRight);
        setValue(10);
        tb::GameManager::getInstance().startTimer(this, 30, "second", true);
    }

    int eventHandler(const tb::Event* event) override;
};

class TitleScene : public tb::Scene {
public:
    TitleScene() : Scene("title") { setMusic("music"); }
    void enter() override {
        new Prompt({"HUNT", "Best " + std::to_string(readBest()), "Space plays, Escape quits"});
    }
};

// The same music as the title's, so it plays on unbroken from one to the other.
class PlayScene : public tb::Scene {
public:
    PlayScene() : Scene("play") { setMusic("music"); }
    void enter() override {
        new Ship;
        new Star(tb::Vector(70, 18));
        new Score;
        new Countdown;
    }
};

// No music: the round's stops. The round's score stays, to be read and shown.
class OverScene : public tb::Scene {
public:
    OverScene() : Scene("over") { keepType("Score"); }
    void enter() override {
        const tb::ObjectList kept = tb::WorldManager::getInstance().getObjectsOfType("Score");
        const int score = kept.isEmpty() ? 0 : static_cast<tb::ViewObject*>(kept[0])->getValue();
        const int best = readBest();
        if (score > best)
            saveBest(score);
        std::printf("You collected %d stars; the best is %d.\n", score, std::max(score, best));
        new Prompt({"GAME OVER", score > best ? "A new best!" : "Best " + std::to_string(best),
                    "Space plays again, Escape quits"});
    }
};

int Prompt::eventHandler(const tb::Event* event) {
    if (!event->isType(tb::keyboardEventType))
        return 0;
    const auto* key = static_cast<const tb::EventKeyboard*>(event);
    tb::GameManager& game = tb::GameManager::getInstance();
    if (key->getKeyboardAction() != tb::KeyboardAction::Pressed)
        return 0;
    if (key->getKey() == tb::Key::Space)
        game.changeScene(std::make_unique<PlayScene>());
    else if (key->getKey() == tb::Key::Escape)
        game.setGameOver();
    return 1;
}

int Ship::eventHandler(const tb::Event* event) {
    if (event->isType(tb::keyboardEventType)) {
        const auto* key = static_cast<const tb::EventKeyboard*>(event);
        // Escape in a round goes back to the title.
        if (key->getKeyboardAction() == tb::KeyboardAction::Pressed &&
            key->getKey() == tb::Key::Escape)
            tb::GameManager::getInstance().changeScene(std::make_unique<TitleScene>());
        return 1;
    }
    if (!event->isType(tb::stepEventType))
        return 0;
    tb::InputManager& input = tb::InputManager::getInstance();
    tb::Vector velocity;
    velocity.x =
        static_cast<float>(input.isKeyDown(tb::Key::Right) - input.isKeyDown(tb::Key::Left));
    velocity.y =
        0.5f * static_cast<float>(input.isKeyDown(tb::Key::Down) - input.isKeyDown(tb::Key::Up));
    setVelocity(velocity);
    return 1;
}

int Countdown::eventHandler(const tb::Event* event) {
    if (!event->isType(tb::timerEventType))
        return tb::ViewObject::eventHandler(event);
    setValue(getValue() - 1);
    if (getValue() == 0)
        tb::GameManager::getInstance().changeScene(std::make_unique<OverScene>());
    return 1;
}

int main() {
    tb::GameManager& game = tb::GameManager::getInstance();
    game.setTitle("Hunt: scenes");
    tb::Platform::installStopSignals();
    if (game.startUp() != 0) {
        game.shutDown();
        return 1;
    }
    tb::ResourceManager& resources = tb::ResourceManager::getInstance();
    if (resources.loadSprite("sprites/ship.txt", "ship") != 0 ||
        resources.loadSprite("sprites/star.txt", "star") != 0) {
        game.shutDown();
        return 1;
    }
    // Without them the game is silent; the log says why.
    resources.loadSound("sounds/star.mp3", "star");
    resources.loadMusic("sounds/music.mp3", "music");
    // The first scene begins with the first pass.
    game.changeScene(std::make_unique<TitleScene>());
    const int status = game.run();
    game.shutDown();
    return status;
}
