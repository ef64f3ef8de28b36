// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include "WindowCapture.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include <poll.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

namespace windowcapture {

// The texture takes the window's size, so the copy covers the whole window. Call this before the
// window's display, after which the back buffer's contents are no longer to be relied on.
sf::Image backBuffer(const sf::RenderWindow& window) {
    sf::Texture texture;
    texture.create(window.getSize().x, window.getSize().y);
    texture.update(window);
    return texture.copyToImage();
}

namespace {

using Clock = std::chrono::steady_clock;

// xcb_connect waits for the server's greeting, which a grabbed server does not send: connect on
// a thread of its own, left behind (and its connection closed when it comes) if the deadline
// passes first.
xcb_connection_t* connectBy(Clock::time_point deadline) {
    // Shared by the waiting caller and the connecting thread, with the mutex guarding the other
    // fields. Each side holds a shared_ptr to it, so it outlives whichever finishes first.
    struct Attempt {
        std::mutex mutex;
        std::condition_variable done;
        xcb_connection_t* link = nullptr;
        bool finished = false;
        bool abandoned = false;
    };
    const auto attempt = std::make_shared<Attempt>();
    std::thread([attempt] {
        // Connecting happens before the lock is taken. A thread that held the mutex while blocked
        // here would keep the caller from waking at its deadline.
        xcb_connection_t* link = xcb_connect(nullptr, nullptr);
        std::lock_guard<std::mutex> lock(attempt->mutex);
        // The caller has given up and nobody else will see this link, so it is closed here.
        // Otherwise it passes to the caller, and exactly one side ends up owning it.
        if (attempt->abandoned) {
            xcb_disconnect(link);
            return;
        }
        attempt->link = link;
        attempt->finished = true;
        attempt->done.notify_all();
    }).detach();
    std::unique_lock<std::mutex> lock(attempt->mutex);
    // The condition is tested before the first wait, so a connection made before the caller got
    // here is not missed.
    if (attempt->done.wait_until(lock, deadline, [&] { return attempt->finished; }))
        return attempt->link;
    // The lock is still held, so the thread cannot slip in between the timed-out wait and this
    // mark. Null means only that time ran out: a failed xcb_connect gives a non-null connection
    // carrying an error, which open() detects.
    attempt->abandoned = true;
    return nullptr;
}

// One connection to the X server for one capture. Every request waits for its answer only until
// the capture's deadline: a server held grabbed by another client, or gone, then fails the
// capture saying which request went unanswered, instead of hanging the test.
class Connection {
public:
    Connection(Clock::time_point deadline, std::string* stuck)
        : link(connectBy(deadline)), deadline(deadline), stuck(stuck) {
        if (!link)
            *stuck = "the X server did not answer a new connection in time";
    }
    ~Connection() { xcb_disconnect(link); }
    // The destructor closes the link, so a copy would close it a second time.
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // The null test comes first, as there may be no connection to ask about errors.
    bool open() const { return link && xcb_connection_has_error(link) == 0; }
    xcb_connection_t* get() const { return link; }

    // The reply to a request (owned by the caller, released with free), or null when the
    // server answered with an error or not at all in time; `answered` tells which.
    template <typename Reply> Reply* await(unsigned sequence, const char* request, bool* answered) {
        // Requests wait in xcb's own buffer. Without the flush the loop could wait for the answer
        // to a request that was never sent.
        xcb_flush(link);
        pollfd watched{xcb_get_file_descriptor(link), POLLIN, 0};
        for (;;) {
            void* reply = nullptr;
            xcb_generic_error_t* error = nullptr;
            // A nonzero result means the wait is over: with a reply, with an error, or with
            // neither when the connection broke. In the last case open() is false, so the request
            // counts as unanswered.
            if (xcb_poll_for_reply(link, sequence, &reply, &error)) {
                std::free(error);
                *answered = reply || open();
                return static_cast<Reply*>(reply);
            }
            // The deadline belongs to the whole capture, so time spent on one request is gone for
            // the next. It is looked at only after the poll above, so an answer already here is
            // taken even when late.
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) {
                *answered = false;
                if (stuck)
                    *stuck = std::string("the X server did not answer ") + request + " in time";
                return nullptr;
            }
            // Wakes as soon as the server sends something, and after 100 ms at the latest to look
            // again. The limit also keeps the count within an int.
            poll(&watched, 1, static_cast<int>(std::min<long long>(left.count(), 100)));
        }
    }

private:
    xcb_connection_t* link;
    Clock::time_point deadline;
    std::string* stuck;
};

// Takes one colour channel out of a pixel and scales it to 0 to 255. The mask is one unbroken run
// of bits, and a mask of zero returns early because the loop looking for its lowest bit would
// never find one.
sf::Uint8 channel(std::uint32_t pixel, std::uint32_t mask) {
    if (mask == 0)
        return 0;
    int shift = 0;
    while (((mask >> shift) & 1) == 0)
        ++shift;
    const std::uint32_t value = (pixel & mask) >> shift;
    const std::uint32_t largest = mask >> shift;
    // Multiplying comes before dividing, or every value below the largest would become 0. For a
    // ten-bit channel the largest is 1023, and 512 becomes 512 * 255 / 1023 = 127.
    return static_cast<sf::Uint8>(largest == 255 ? value : value * 255 / largest);
}

// Searches every depth of every screen for the visual, whose masks tell where the colours lie in a
// pixel. The result points into the setup data, which belongs to the connection: do not free it or
// keep it after the connection closes.
const xcb_visualtype_t* findVisual(const xcb_setup_t* setup, xcb_visualid_t id) {
    for (auto screens = xcb_setup_roots_iterator(setup); screens.rem; xcb_screen_next(&screens))
        for (auto depths = xcb_screen_allowed_depths_iterator(screens.data); depths.rem;
             xcb_depth_next(&depths))
            for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem;
                 xcb_visualtype_next(&visuals))
                if (visuals.data->visual_id == id)
                    return visuals.data;
    return nullptr;
}

// A depth does not tell how many bits a pixel takes up: 24-bit colour is often stored in 32. The
// result points into the setup data too.
const xcb_format_t* findFormat(const xcb_setup_t* setup, std::uint8_t depth) {
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem;
         xcb_format_next(&formats))
        if (formats.data->depth == depth)
            return formats.data;
    return nullptr;
}

// The pixels of a ZPixmap image in the server's format, as true colour.
sf::Image decode(const xcb_setup_t* setup, const xcb_get_image_reply_t& reply, unsigned width,
                 unsigned height) {
    const xcb_visualtype_t* visual = findVisual(setup, reply.visual);
    const xcb_format_t* format = findFormat(setup, reply.depth);
    sf::Image image;
    if (!visual || !format || (format->bits_per_pixel != 24 && format->bits_per_pixel != 32))
        return image;
    const unsigned bytes = format->bits_per_pixel / 8u;
    const unsigned pad = format->scanline_pad;
    // Each row is padded to a whole number of scanline units. Five pixels of 24 bits with a pad of
    // 32 make 120 bits, rounded up to 128, so a row takes 16 bytes of which 15 hold pixels.
    const std::size_t stride = (width * format->bits_per_pixel + pad - 1) / pad * pad / 8;
    const std::uint8_t* data = xcb_get_image_data(&reply);
    // Fewer bytes than the rows need would have the loop read past the end of the reply.
    if (static_cast<std::size_t>(xcb_get_image_data_length(&reply)) < stride * height)
        return image;
    const bool leastFirst = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    // The image gets its size only after all the checks, so a size of zero tells the caller that
    // nothing could be decoded.
    image.create(width, height);
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x) {
            const std::uint8_t* at = data + y * stride + x * bytes;
            std::uint32_t pixel = 0;
            // Builds the pixel from its lowest byte up, reading the bytes backwards when the
            // server puts the highest first. Bits outside the three masks, such as the spare byte
            // of a 32-bit pixel, are dropped by channel.
            for (unsigned b = 0; b < bytes; ++b)
                pixel |= static_cast<std::uint32_t>(at[leastFirst ? b : bytes - 1 - b]) << (8 * b);
            image.setPixel(x, y,
                           sf::Color(channel(pixel, visual->red_mask),
                                     channel(pixel, visual->green_mask),
                                     channel(pixel, visual->blue_mask)));
        }
    return image;
}

// One attempt: the image, or an empty one when the window is not (yet) wholly viewable.
sf::Image readOnce(Connection& connection, xcb_window_t window, bool* answered) {
    xcb_connection_t* link = connection.get();
    auto* geometry = connection.await<xcb_get_geometry_reply_t>(
        xcb_get_geometry(link, window).sequence, "GetGeometry", answered);
    if (!geometry)
        return sf::Image();
    // The sizes are copied out before the reply that holds them is freed.
    const unsigned width = geometry->width, height = geometry->height;
    std::free(geometry);
    // The window may shrink after its size was read. The server then refuses a rectangle that
    // reaches outside it, which counts as an answer, and capture tries again. The ~0u asks for all
    // planes.
    auto* pixels = connection.await<xcb_get_image_reply_t>(
        xcb_get_image(link, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0,
                      static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), ~0u)
            .sequence,
        "GetImage", answered);
    if (!pixels)
        return sf::Image();
    sf::Image image = decode(xcb_get_setup(link), *pixels, width, height);
    // The image holds its own pixels by now, so the reply can go.
    std::free(pixels);
    return image;
}

} // namespace

namespace {

// A capture of a window, or of the whole screen when none is named.
sf::Image capture(std::optional<xcb_window_t> window, double seconds, std::string* stuck) {
    std::string problem;
    // Set before connecting, so that one limit covers the connection and all the attempts.
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(seconds));
    Connection connection(deadline, &problem);
    sf::Image image;
    // The server refuses the image while the window is not yet mapped or not wholly on the
    // screen; a move is the caller's job, so try again briefly while it settles.
    for (int attempt = 0; connection.open() && attempt < 100; ++attempt) {
        const xcb_window_t target =
            window ? *window : xcb_setup_roots_iterator(xcb_get_setup(connection.get())).data->root;
        bool answered = true;
        image = readOnce(connection, target, &answered);
        // Stops at an image or at a request left unanswered. An empty image with an answer is
        // worth another try after the pause.
        if (image.getSize().x > 0 || !answered)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // A timeout has already left its own message, which is kept. This one covers a connection that
    // was refused or that broke on the way.
    if (problem.empty() && !connection.open())
        problem = "no connection to the X server";
    // An empty image can come back here too: a window the server would not give is no failure of
    // the connection, so callers have to look at the image's size.
    if (problem.empty())
        return image;
    if (stuck)
        *stuck = problem;
    else
        ADD_FAILURE() << "window capture: " << problem;
    return image;
}

} // namespace

sf::Image shown(unsigned long window, double seconds, std::string* stuck) {
    return capture(static_cast<xcb_window_t>(window), seconds, stuck);
}

sf::Image screen(double seconds, std::string* stuck) {
    return capture(std::nullopt, seconds, stuck);
}

// Asks the X server, so drawing that has not been displayed yet does not appear, unlike in
// backBuffer.
sf::Image shown(const sf::RenderWindow& window) {
    return shown(static_cast<unsigned long>(window.getSystemHandle()));
}

// Images of different sizes count as wholly different, by the larger pixel count: 10 by 10 against
// 20 by 10 gives 200. Two empty images give 0, so a test should also check that there is something
// in them.
int countDiffering(const sf::Image& a, const sf::Image& b) {
    if (a.getSize() != b.getSize())
        return static_cast<int>(
            std::max(a.getSize().x * a.getSize().y, b.getSize().x * b.getSize().y));
    int differing = 0;
    for (unsigned y = 0; y < a.getSize().y; ++y)
        for (unsigned x = 0; x < a.getSize().x; ++x)
            differing += a.getPixel(x, y) != b.getPixel(x, y);
    return differing;
}

namespace {

// Alpha plays no part: a transparent pixel with any colour in it counts as lit.
bool isLit(sf::Color color) {
    return color.r != 0 || color.g != 0 || color.b != 0;
}

} // namespace

int countLit(const sf::Image& image, sf::IntRect region) {
    const sf::IntRect whole(0, 0, static_cast<int>(image.getSize().x),
                            static_cast<int>(image.getSize().y));
    sf::IntRect inside;
    // The region is cut to the image first, as getPixel does not check its coordinates. A region
    // 10 wide starting at -5 counts columns 0 to 4, and one wholly outside gives 0.
    if (!region.intersects(whole, inside))
        return 0;
    int lit = 0;
    for (int y = inside.top; y < inside.top + inside.height; ++y)
        for (int x = inside.left; x < inside.left + inside.width; ++x)
            lit += isLit(image.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y)));
    return lit;
}

int countLit(const sf::Image& image) {
    return countLit(image, sf::IntRect(0, 0, static_cast<int>(image.getSize().x),
                                       static_cast<int>(image.getSize().y)));
}

sf::IntRect litBounds(const sf::Image& image) {
    // The edges start beyond the opposite sides, so the first lit pixel sets all four.
    int left = static_cast<int>(image.getSize().x), top = static_cast<int>(image.getSize().y);
    int right = -1, bottom = -1;
    for (unsigned y = 0; y < image.getSize().y; ++y)
        for (unsigned x = 0; x < image.getSize().x; ++x) {
            if (!isLit(image.getPixel(x, y)))
                continue;
            left = std::min(left, static_cast<int>(x));
            top = std::min(top, static_cast<int>(y));
            right = std::max(right, static_cast<int>(x));
            bottom = std::max(bottom, static_cast<int>(y));
        }
    // No column is below 0, so a right edge still at -1 means that no pixel was lit.
    if (right < 0)
        return sf::IntRect();
    // Both end pixels belong to the rectangle: lit columns 3 to 5 give a width of 5 - 3 + 1 = 3.
    return sf::IntRect(left, top, right - left + 1, bottom - top + 1);
}

sf::Color brightest(const sf::Image& image) {
    sf::Color best = sf::Color::Black;
    int bestSum = 0;
    for (unsigned y = 0; y < image.getSize().y; ++y)
        for (unsigned x = 0; x < image.getSize().x; ++x) {
            const sf::Color color = image.getPixel(x, y);
            const int sum = color.r + color.g + color.b;
            // Only a larger sum replaces the best so far, so among equals the first in row order
            // stays. An all-black or empty image gives black.
            if (sum > bestSum) {
                best = color;
                bestSum = sum;
            }
        }
    return best;
}

std::string runCommand(const std::string& command, double seconds) {
    return testsupport::outputWithin(command, seconds);
}

} // namespace windowcapture
