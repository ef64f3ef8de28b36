// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include <thrimble/sfml/Sfml.h>

#include "SfmlAudio.h"
#include "SfmlBackend.h"

#include <thrimble/DisplayManager.h>
#include <thrimble/ResourceManager.h>

namespace tb {
namespace sfml {

namespace {

detail::SfmlBackend* desktopBackend() {
    return dynamic_cast<detail::SfmlBackend*>(DisplayManager::getInstance().getBackend());
}

} // namespace

sf::RenderWindow* getWindow() {
    detail::SfmlBackend* backend = desktopBackend();
    return backend ? backend->getWindow() : nullptr;
}

const sf::Font& getFont() {
    static const sf::Font none;
    detail::SfmlBackend* backend = desktopBackend();
    return backend ? backend->getFont() : none;
}

void renderPending() {
    detail::SfmlBackend* backend = desktopBackend();
    if (!backend)
        return;
    // Rendered once: what the next swap shows is drawn over it, as a window shows it. The
    // screen's own cells stand over the world's, as at a swap.
    DisplayManager& display = DisplayManager::getInstance();
    display.drawScreenLayer();
    detail::Picture& pending = display.getPendingPicture();
    backend->render(pending);
    pending.marks.clear();
}

Vector toPicturePixel(int x, int y) {
    detail::SfmlBackend* backend = desktopBackend();
    return backend ? backend->toPicturePixel(x, y)
                   : Vector(static_cast<float>(x), static_cast<float>(y));
}

sf::Sound* getSound(const std::string& label) {
    auto* sound = dynamic_cast<detail::SfmlSound*>(ResourceManager::getInstance().findSound(label));
    return sound ? &sound->getSound() : nullptr;
}

sf::Music* getMusic(const std::string& label) {
    auto* music = dynamic_cast<detail::SfmlMusic*>(ResourceManager::getInstance().findMusic(label));
    return music ? &music->getMusic() : nullptr;
}

Key toKey(sf::Keyboard::Key key) {
    return detail::translateKey(key);
}

sf::Color toSfmlColor(Color color) {
    return detail::toSfmlColor(color);
}

} // namespace sfml
} // namespace tb
