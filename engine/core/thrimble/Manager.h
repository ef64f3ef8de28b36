// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// The common base of the engine's services: a name and a started flag.
// Each derived manager is a single instance that lives until the program exits.
#pragma once

#include <string>

namespace tb {

class Manager {
public:
    virtual ~Manager();

    // Marks the manager started; derived managers return 0 on success and -1 on failure.
    virtual int startUp();

    // Marks the manager stopped.
    virtual void shutDown();

    std::string getType() const;
    void setType(std::string newType);
    bool isStarted() const;

    Manager(const Manager&) = delete;
    Manager& operator=(const Manager&) = delete;

protected:
    Manager();

    std::string type;
    bool started = false;
};

} // namespace tb
