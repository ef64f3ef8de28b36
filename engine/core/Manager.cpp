// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include <thrimble/Manager.h>

namespace tb {

Manager::Manager() : type("Manager") {}

Manager::~Manager() {
    // Only the base's own flag is cleared here; a derived shutDown is not called.
    if (started)
        Manager::shutDown();
}

int Manager::startUp() {
    started = true;
    return 0;
}

void Manager::shutDown() {
    started = false;
}

std::string Manager::getType() const {
    return type;
}

void Manager::setType(std::string newType) {
    type = std::move(newType);
}

bool Manager::isStarted() const {
    return started;
}

} // namespace tb
