#include "WindowCapture.h"

#include <algorithm>
#include <array>
#include <cstdio>

// Last, since Xlib defines macros (None, Bool, Status) that clash with names in SFML's headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace windowcapture {

sf::Image backBuffer(const sf::RenderWindow& window) {
    sf::Texture texture;
    texture.create(window.getSize().x, window.getSize().y);
    texture.update(window);
    return texture.copyToImage();
}

namespace {

sf::Uint8 channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0)
        return 0;
    int shift = 0;
    while (((mask >> shift) & 1) == 0)
        ++shift;
    return static_cast<sf::Uint8>((pixel & mask) >> shift);
}

int failedRequests = 0;

int countFailure(Display*, XErrorEvent*) {
    ++failedRequests;
    return 0;
}

// XGetImage fails while the window is not yet mapped or not wholly on the screen; with no
// window manager a move is the caller's job, so wait briefly for both to settle.
XImage* getImage(Display* display, Window window, unsigned width, unsigned height) {
    const auto previous = XSetErrorHandler(countFailure);
    XImage* pixels = nullptr;
    for (int attempt = 0; attempt < 100 && !pixels; ++attempt) {
        failedRequests = 0;
        pixels = XGetImage(display, window, 0, 0, width, height, AllPlanes, ZPixmap);
        XSync(display, False);
        if (!pixels || failedRequests)
            sf::sleep(sf::milliseconds(20));
    }
    XSetErrorHandler(previous);
    return pixels;
}

} // namespace

sf::Image shown(const sf::RenderWindow& window) {
    sf::Image image;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return image;
    const unsigned width = window.getSize().x;
    const unsigned height = window.getSize().y;
    XImage* pixels =
        getImage(display, static_cast<Window>(window.getSystemHandle()), width, height);
    if (pixels) {
        image.create(width, height);
        for (unsigned y = 0; y < height; ++y)
            for (unsigned x = 0; x < width; ++x) {
                const unsigned long pixel =
                    XGetPixel(pixels, static_cast<int>(x), static_cast<int>(y));
                image.setPixel(x, y,
                               sf::Color(channel(pixel, pixels->red_mask),
                                         channel(pixel, pixels->green_mask),
                                         channel(pixel, pixels->blue_mask)));
            }
        XDestroyImage(pixels);
    }
    XCloseDisplay(display);
    return image;
}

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

bool isLit(sf::Color color) {
    return color.r != 0 || color.g != 0 || color.b != 0;
}

} // namespace

int countLit(const sf::Image& image, sf::IntRect region) {
    const sf::IntRect whole(0, 0, static_cast<int>(image.getSize().x),
                            static_cast<int>(image.getSize().y));
    sf::IntRect inside;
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
    if (right < 0)
        return sf::IntRect();
    return sf::IntRect(left, top, right - left + 1, bottom - top + 1);
}

sf::Color brightest(const sf::Image& image) {
    sf::Color best = sf::Color::Black;
    int bestSum = 0;
    for (unsigned y = 0; y < image.getSize().y; ++y)
        for (unsigned x = 0; x < image.getSize().x; ++x) {
            const sf::Color color = image.getPixel(x, y);
            const int sum = color.r + color.g + color.b;
            if (sum > bestSum) {
                best = color;
                bestSum = sum;
            }
        }
    return best;
}

std::string runCommand(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return output;
    std::array<char, 256> buffer;
    while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe))
        output += buffer.data();
    pclose(pipe);
    return output;
}

} // namespace windowcapture
