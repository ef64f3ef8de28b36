// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// Frames, sprites and animations. Drawing is checked in a real window under Xvfb: a frame must
// leave exactly the pixels that the display leaves for the same characters drawn one by one at
// the cells where the frame belongs.
#include "TestSupport.h"
#include "WindowCapture.h"
#include "WorldFixture.h"
#include <thrimble/Animation.h>
#include <thrimble/DisplayManager.h>
#include <thrimble/Frame.h>
#include <thrimble/LogManager.h>
#include <thrimble/Object.h>
#include <thrimble/ResourceManager.h>
#include <thrimble/Sprite.h>
#include <thrimble/WorldManager.h>
#include <thrimble/sfml/Sfml.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using windowcapture::countDiffering;
using windowcapture::countLit;

namespace {

// Matched against the log byte for byte, line end included, so the spelling here has to stay equal
// to what the animation writes.
const std::string nullSpriteMessage = "Animaiton Error: Attempted to animate a NULL sprite\n";

// The frame of a sprite with `frames` frames, each a single distinct letter, so that the
// picture on screen tells which frame was drawn.
tb::Sprite* letterSprite(int frames, int slowdown) {
    // The caller owns the sprite and deletes it. The animation only points to it: the tests delete
    // the sprite while the animation still exists.
    auto* sprite = new tb::Sprite(frames);
    sprite->setWidth(1);
    sprite->setHeight(1);
    sprite->setSlowdown(slowdown);
    sprite->setLabel("letters");
    // Frame 0 is "A", frame 1 is "B", frame 2 is "C". With `frames` 0 the loop adds nothing and
    // the sprite stays empty, a case that the slowdown table uses.
    for (int i = 0; i < frames; ++i)
        sprite->addFrame(tb::Frame(1, 1, std::string(1, static_cast<char>('A' + i))));
    return sprite;
}

// The index of the frame that each of `draws` successive draws shows.
std::vector<int> framesShown(tb::Animation& animation, int draws) {
    std::vector<int> shown;
    for (int i = 0; i < draws; ++i) {
        // The index is read before the draw because the draw may move it on. Read afterwards, it
        // would name the next frame instead of the one just drawn.
        shown.push_back(animation.getIndex());
        // A draw returns 0 as long as a sprite is bound, even if the index lies outside the frames
        // or the sprite has none.
        EXPECT_EQ(animation.draw(tb::Vector(5, 5)), 0);
    }
    return shown;
}

} // namespace

// --- Sprite and Animation state, no window needed ------------------------------------------

class SpriteStateTest : public ::testing::Test {
protected:
    // The log runs around each test because the refusals checked here are found by counting
    // messages in its text.
    void SetUp() override { log.startUp(); }
    void TearDown() override { log.shutDown(); }
    tb::LogManager& log = tb::LogManager::getInstance();
};

TEST_F(SpriteStateTest, NewSpriteAndAnimationHoldTheirDefaults) {
    // The constructor's argument is a capacity, not a number of frames: Sprite(3) has room for 3
    // and holds 0 until addFrame is called.
    const tb::Sprite sprite(3);
    EXPECT_EQ(sprite.getWidth(), 0);
    EXPECT_EQ(sprite.getHeight(), 0);
    EXPECT_EQ(sprite.getCapacity(), 3);
    EXPECT_EQ(sprite.getFrameCount(), 0);
    EXPECT_EQ(sprite.getColor(), tb::Color::White);
    EXPECT_EQ(sprite.getSlowdown(), 0);
    EXPECT_EQ(sprite.getLabel(), "DEFAULT SPRITE LABEL");
    EXPECT_EQ(sprite.getTransparency(), 0);

    const tb::Animation animation;
    EXPECT_EQ(animation.getSprite(), nullptr);
    EXPECT_EQ(animation.getName(), "DEFAULT ANIMATION NAME");
    EXPECT_EQ(animation.getIndex(), 0);
    EXPECT_EQ(animation.getSlowdownCount(), 0);
}

// Three frames fill the sprite, so the fourth must return -1, leave the count at 3 and leave "c"
// as the last frame. The two sprites carry different labels so that their messages can be counted
// apart in the one log.
TEST_F(SpriteStateTest, FullSpriteRefusesAFrameAndKeepsItsOwn) {
    tb::Sprite sprite(3);
    sprite.setLabel("trio");
    for (const char* characters : {"a", "b", "c"})
        EXPECT_EQ(sprite.addFrame(tb::Frame(1, 1, characters)), 0);
    EXPECT_EQ(sprite.addFrame(tb::Frame(1, 1, "d")), -1);
    EXPECT_EQ(sprite.getFrameCount(), 3);
    EXPECT_EQ(sprite.getFrame(2).getCharacters(), "c");

    // With capacity 0 the very first frame is already one too many.
    tb::Sprite none(0);
    none.setLabel("none");
    EXPECT_EQ(none.addFrame(tb::Frame(1, 1, "a")), -1);
    EXPECT_EQ(none.getFrameCount(), 0);

    const std::string logText = testsupport::readLog();
    // Exactly one message means that the three accepted frames logged no refusal.
    EXPECT_EQ(
        testsupport::countOccurrences(
            logText, "SPRITE ERROR: ATTEMMTPED TO ADD FRAME TO FULL SPRITE WITH LABEL trio\n"),
        1);
    EXPECT_EQ(
        testsupport::countOccurrences(
            logText, "SPRITE ERROR: ATTEMMTPED TO ADD FRAME TO FULL SPRITE WITH LABEL none\n"),
        1);
}

TEST_F(SpriteStateTest, SlowdownKeepsEachFrameForThatManyDraws) {
    // `shown` holds the index expected at each successive draw, and its length also sets how many
    // draws are made.
    struct Row {
        int frames;
        int slowdown;
        std::vector<int> shown;
    };
    // With 2 frames and slowdown 3, draws 1 to 3 show frame 0, draws 4 to 6 show frame 1, and draw
    // 7 wraps round to 0. Slowdowns 0 and 1 behave alike and change the frame at every draw. With
    // one frame or none the index stays at 0.
    const std::vector<Row> rows = {
        {2, 3, {0, 0, 0, 1, 1, 1, 0, 0}}, {2, 0, {0, 1, 0, 1, 0}}, {2, 1, {0, 1, 0, 1, 0}},
        {3, 2, {0, 0, 1, 1, 2, 2, 0}},    {1, 2, {0, 0, 0, 0}},    {0, 1, {0, 0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.frames) + " frames, slowdown " +
                     std::to_string(row.slowdown));
        tb::Sprite* sprite = letterSprite(row.frames, row.slowdown);
        tb::Animation animation;
        animation.setSprite(sprite);
        EXPECT_EQ(framesShown(animation, static_cast<int>(row.shown.size())), row.shown);
        delete sprite;
    }
}

// A slowdown count of -1 stops the animation: four draws all show frame 1 and the count stays -1,
// although slowdown 1 would otherwise move the index every time. Setting the count back to 0 lets
// it go on from where it stood, 1, 2 and then round to 0.
TEST_F(SpriteStateTest, StoppedAnimationNeverMoves) {
    tb::Sprite* sprite = letterSprite(3, 1);
    tb::Animation animation;
    animation.setSprite(sprite);
    animation.setIndex(1);
    animation.setSlowdownCount(-1);
    EXPECT_EQ(framesShown(animation, 4), (std::vector<int>{1, 1, 1, 1}));
    EXPECT_EQ(animation.getSlowdownCount(), -1);

    animation.setSlowdownCount(0);
    EXPECT_EQ(framesShown(animation, 3), (std::vector<int>{1, 2, 0}));
    delete sprite;
}

TEST_F(SpriteStateTest, IndexOutsideTheFramesComesBack) {
    tb::Sprite* sprite = letterSprite(2, 1);
    tb::Animation animation;
    // The index is set before the sprite is bound, so this also relies on setSprite leaving the
    // index alone. Index 4 lies past both frames; the draw still counts, and the next index is 0,
    // not 5.
    animation.setIndex(4);
    animation.setSlowdownCount(0);
    animation.setSprite(sprite);
    EXPECT_EQ(framesShown(animation, 3), (std::vector<int>{4, 0, 1}));

    // A negative index is not pulled straight to 0. It climbs one step a draw, through -1, until
    // it is among the frames again.
    animation.setIndex(-2);
    EXPECT_EQ(framesShown(animation, 4), (std::vector<int>{-2, -1, 0, 1}));

    // This is the largest 32-bit int. Adding one to it would overflow, which is undefined for a
    // signed int, so the way back to 0 must not depend on that sum.
    animation.setIndex(2147483647);
    EXPECT_EQ(framesShown(animation, 2), (std::vector<int>{2147483647, 0}));
    delete sprite;
}

// One draw with slowdown 5 raises the count to 1 and leaves the index at 2. Both must survive the
// change of sprite, even though index 2 is already past the second sprite's frames 0 and 1.
TEST_F(SpriteStateTest, BindingAnotherSpriteKeepsIndexAndCount) {
    tb::Sprite* first = letterSprite(3, 5);
    tb::Sprite* second = letterSprite(2, 5);
    tb::Animation animation;
    animation.setSprite(first);
    animation.setIndex(2);
    animation.draw(tb::Vector(1, 1));
    animation.setSprite(second);
    EXPECT_EQ(animation.getSprite(), second);
    EXPECT_EQ(animation.getIndex(), 2);
    EXPECT_EQ(animation.getSlowdownCount(), 1);
    delete first;
    delete second;
}

// Without a sprite, draw returns -1 and logs the message each time, so two draws give two entries.
// The index and count start at values other than their defaults, so that a reset would be noticed.
TEST_F(SpriteStateTest, NullSpriteIsReportedOnEveryDrawAndChangesNothing) {
    tb::Animation animation;
    animation.setIndex(1);
    animation.setSlowdownCount(2);
    EXPECT_EQ(animation.draw(tb::Vector(3, 3)), -1);
    EXPECT_EQ(animation.draw(tb::Vector(3, 3)), -1);
    EXPECT_EQ(animation.getIndex(), 1);
    EXPECT_EQ(animation.getSlowdownCount(), 2);
    EXPECT_EQ(
        testsupport::countOccurrences(testsupport::readLog(), "Message: " + nullSpriteMessage), 2);
}

// --- Drawing into a real window ---------------------------------------------------------------

class SpriteDrawTest : public WindowFixture {
protected:
    // The pixels that the drawing calls leave in a back buffer cleared to black.
    sf::Image picture(const std::function<void()>& draw) {
        // Clearing first makes each picture independent; pixels left from the picture before would
        // otherwise count as lit or as differing.
        tb::sfml::getWindow()->clear(sf::Color::Black);
        draw();
        tb::sfml::renderPending();
        return windowcapture::backBuffer(*tb::sfml::getWindow());
    }

    // The characters drawn one by one, row after row, from the given top-left cell.
    sf::Image cellByCell(const tb::Frame& frame, tb::Vector topLeft, tb::Color color,
                         char transparency = 0) {
        return picture([&] {
            for (int row = 0; row < frame.getHeight(); ++row)
                for (int column = 0; column < frame.getWidth(); ++column) {
                    // The characters are stored row after row: in a frame 3 wide, row 1 and column
                    // 2 is character 1 * 3 + 2 = 5. A transparency of 0 means that no character is
                    // skipped.
                    const char ch = frame.getCharacters()[row * frame.getWidth() + column];
                    if (transparency == 0 || ch != transparency)
                        display.drawCharacter(tb::Vector(topLeft.x + column, topLeft.y + row), ch,
                                              color);
                }
        });
    }
};

// A frame of distinct letters, so that a swapped or shifted cell changes the picture.
tb::Frame lettersFrame(int width, int height) {
    std::string characters;
    // Letters repeat only after 26 cells. The largest frame used here, 5x3, needs 15, so each of
    // its cells is different.
    for (int i = 0; i < width * height; ++i)
        characters += static_cast<char>('A' + i % 26);
    return tb::Frame(width, height, characters);
}

TEST_F(SpriteDrawTest, FrameIsCentredOnItsPosition) {
    struct Row {
        const char* name;
        int width;
        int height;
        tb::Vector position;
        tb::Vector topLeft;
    };
    // The top-left cell is the position less half the size, with the half rounded down. A 4x2
    // frame at (20, 5) starts at (20 - 2, 5 - 1) = (18, 4), and a 5x3 frame at (10, 10) starts at
    // (8, 9). Only the half is rounded, not the position: 3x2 at (10.5, 7.25) starts at (9.5,
    // 6.25).
    const std::vector<Row> rows = {
        {"odd 5x3", 5, 3, {10, 10}, {8, 9}},
        {"even 4x3", 4, 3, {10, 10}, {8, 9}},
        {"even 4x2", 4, 2, {20, 5}, {18, 4}},
        {"one cell", 1, 1, {7, 7}, {7, 7}},
        {"tall 1x4", 1, 4, {30, 12}, {30, 10}},
        {"fractional 3x2", 3, 2, {10.5f, 7.25f}, {9.5f, 6.25f}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const tb::Frame frame = lettersFrame(row.width, row.height);
        // Starts at a value that the check below rejects, so the 0 has to come from the draw.
        int result = 1;
        const sf::Image drawn =
            picture([&] { result = frame.draw(row.position, tb::Color::Cyan, 0); });
        EXPECT_EQ(result, 0);
        // Two black pictures would also be equal, so the frame must have lit something before the
        // comparison counts.
        EXPECT_GT(countLit(drawn), 0);
        EXPECT_EQ(countDiffering(drawn, cellByCell(frame, row.topLeft, tb::Color::Cyan)), 0);
        // The same letters one column to the right must give another picture, which shows that the
        // comparison notices a shift of a single cell.
        const tb::Vector shifted(row.topLeft.x + 1, row.topLeft.y);
        EXPECT_GT(countDiffering(drawn, cellByCell(frame, shifted, tb::Color::Cyan)), 0);
    }
}

// Two kinds of emptiness differ in their result: a default frame returns -1, while a frame with
// characters but no columns returns 0. Neither lights a pixel. `result` holds the other value
// before each draw, so a draw that set nothing would fail.
TEST_F(SpriteDrawTest, EmptyFrameDrawsNothing) {
    const tb::Frame empty;
    int result = 0;
    EXPECT_EQ(
        countLit(picture([&] { result = empty.draw(tb::Vector(10, 10), tb::Color::Red, 0); })), 0);
    EXPECT_EQ(result, -1);

    const tb::Frame noColumns(0, 2, "ab");
    EXPECT_EQ(
        countLit(picture([&] { result = noColumns.draw(tb::Vector(10, 10), tb::Color::Red, 0); })),
        0);
    EXPECT_EQ(result, 0);
}

TEST_F(SpriteDrawTest, TransparentCharacterLeavesWhatWasBelow) {
    // Three cells centred on column 10 cover columns 9 to 11, which puts the '#' exactly on the
    // backdrop's 'X'.
    const tb::Frame frame(3, 1, "A#B");
    const tb::Vector below(10, 10);
    const auto backdrop = [&] { display.drawCharacter(below, 'X', tb::Color::White); };

    const sf::Image skipped = picture([&] {
        backdrop();
        frame.draw(tb::Vector(10, 10), tb::Color::Red, '#');
    });
    const sf::Image expectedSkipped = picture([&] {
        backdrop();
        display.drawCharacter(tb::Vector(9, 10), 'A', tb::Color::Red);
        display.drawCharacter(tb::Vector(11, 10), 'B', tb::Color::Red);
    });
    EXPECT_EQ(countDiffering(skipped, expectedSkipped), 0);

    // With transparency 0 the '#' is an ordinary character. The expected picture draws the 'X'
    // first as well, so both pictures treat the overlap in the same way.
    const sf::Image drawnOver = picture([&] {
        backdrop();
        frame.draw(tb::Vector(10, 10), tb::Color::Red, 0);
    });
    const sf::Image expectedOver = picture([&] {
        backdrop();
        display.drawCharacter(tb::Vector(9, 10), 'A', tb::Color::Red);
        display.drawCharacter(tb::Vector(10, 10), '#', tb::Color::Red);
        display.drawCharacter(tb::Vector(11, 10), 'B', tb::Color::Red);
    });
    EXPECT_EQ(countDiffering(drawnOver, expectedOver), 0);
    EXPECT_GT(countDiffering(skipped, drawnOver), 0);
}

TEST_F(SpriteDrawTest, AnimationDrawsTheCurrentFrameInTheSpriteColour) {
    tb::Sprite* sprite = letterSprite(2, 1);
    sprite->setColor(tb::Color::Yellow);
    tb::Animation animation;
    animation.setSprite(sprite);
    // Index 4 is past both frames. The first draw shows nothing, still returns 0, and moves the
    // index to 0, so the next two draws show "A" and then "B".
    animation.setIndex(4);
    const tb::Vector at(40, 20);

    const sf::Image outside = picture([&] { EXPECT_EQ(animation.draw(at), 0); });
    EXPECT_EQ(countLit(outside), 0) << "an index past the frames must draw nothing";
    const sf::Image first = picture([&] { animation.draw(at); });
    // A 1x1 frame has its top-left cell at its position, so `at` serves for both.
    EXPECT_EQ(countDiffering(first, cellByCell(sprite->getFrame(0), at, tb::Color::Yellow)), 0);
    const sf::Image second = picture([&] { animation.draw(at); });
    EXPECT_EQ(countDiffering(second, cellByCell(sprite->getFrame(1), at, tb::Color::Yellow)), 0);
    EXPECT_GT(countDiffering(first, second), 0);
    delete sprite;
}

TEST_F(SpriteDrawTest, ObjectDrawsItsSpriteFromAFile) {
    tb::ResourceManager& resources = tb::ResourceManager::getInstance();
    // An assertion rather than an expectation, because the sprite is dereferenced further down.
    ASSERT_EQ(resources.loadSprite(THRIMBLE_SOURCE_DIR "/tests/data/sprites/example.txt", "ex"), 0);
    auto* object = new tb::Object();
    ASSERT_EQ(object->setSprite("ex"), 0);
    object->setPosition(tb::Vector(60, 18));
    const tb::Sprite* sprite = resources.getSprite("ex");

    // Slowdown 4: four draws of the first frame, then the second.
    for (int draw = 0; draw < 5; ++draw) {
        SCOPED_TRACE("draw " + std::to_string(draw));
        const sf::Image drawn = picture([&] { EXPECT_EQ(object->draw(), 0); });
        // The frame's top-left cell is one left of and one above the object's position (60, 18).
        // The colour and the transparent '#' are those the file gives the sprite.
        const tb::Frame& expected = sprite->getFrame(draw < 4 ? 0 : 1);
        EXPECT_EQ(
            countDiffering(drawn, cellByCell(expected, tb::Vector(59, 17), tb::Color::Red, '#')),
            0);
    }
    // The world is shut down before the resources, so the object that uses the sprite is dealt
    // with while the sprite still exists.
    world.shutDown();
    resources.shutDown();
}
