// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// The tests' own guards against a stuck tool: an outside command past its time limit is ended
// with everything it started and fails the check naming it, and a window capture from a server
// that another client holds grabbed gives up at its limit, saying what went unanswered.
#include "TestSupport.h"
#include "WindowCapture.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include <xcb/xcb.h>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

TEST(TimeLimitTest, ACommandPastItsLimitIsEndedAndFailsTheCheckNamingIt) {
    const auto start = Clock::now();
    int status = 0;
    EXPECT_NONFATAL_FAILURE(status = testsupport::runWithin("sleep 30", 0.5),
                            "did not finish within 0.5 s: sleep 30");
    EXPECT_EQ(status, 124);
    EXPECT_LT(secondsSince(start), 5.0);
}

TEST(TimeLimitTest, TheLimitEndsWhatTheCommandStartedSoItsOutputEnds) {
    // A child left behind would hold the pipe open and the read with it.
    const auto start = Clock::now();
    std::string output;
    EXPECT_NONFATAL_FAILURE(output =
                                testsupport::outputWithin("sleep 30 & echo started; wait", 0.5),
                            "sleep 30 & echo started; wait");
    EXPECT_EQ(output, "started\n");
    EXPECT_LT(secondsSince(start), 5.0);
}

TEST(TimeLimitTest, ACommandWithinItsLimitGivesItsStatusAndOutput) {
    EXPECT_EQ(testsupport::runWithin("exit 3", 5), 3);
    int status = -1;
    EXPECT_EQ(testsupport::outputWithin("printf 'it'\\''s'", 5, &status), "it's");
    EXPECT_EQ(status, 0);
}

xcb_window_t rootWindow(xcb_connection_t* connection) {
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

TEST(TimeLimitTest, ACaptureFromAGrabbedServerGivesUpAtItsLimitSayingWhatWentUnanswered) {
    xcb_connection_t* grabber = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(grabber), 0) << "no X server";
    const xcb_window_t root = rootWindow(grabber);
    // Free, the server answers: the whole screen.
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(grabber)).data;
    const sf::Image free = windowcapture::shown(root, 10);
    EXPECT_EQ(free.getSize(), sf::Vector2u(screen->width_in_pixels, screen->height_in_pixels));

    xcb_grab_server(grabber);
    xcb_get_input_focus_reply_t* synced =
        xcb_get_input_focus_reply(grabber, xcb_get_input_focus(grabber), nullptr);
    ASSERT_NE(synced, nullptr);
    std::free(synced);
    const auto start = Clock::now();
    std::string stuck;
    const sf::Image held = windowcapture::shown(root, 1, &stuck);
    const double took = secondsSince(start);
    EXPECT_EQ(held.getSize().x, 0u);
    EXPECT_NE(stuck.find("the X server did not answer "), std::string::npos) << stuck;
    EXPECT_GE(took, 0.9);
    EXPECT_LT(took, 3.0);
    // Without a place to say so, the capture fails the check itself.
    EXPECT_NONFATAL_FAILURE(windowcapture::shown(root, 0.5), "window capture: the X server did");
    xcb_disconnect(grabber);
}

} // namespace
