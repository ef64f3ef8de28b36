// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// The base of every event: a type name that receivers compare for exact equality.
// Events live on their sender's stack for one delivery and own only their strings.
#pragma once

#include <string>

namespace tb {

inline const std::string undefinedEventType = "tb::undefined";

class Event {
public:
    Event();
    virtual ~Event() = default;

    // Replaces the type name; an empty name leaves it unchanged.
    void setType(std::string newType);
    std::string getType() const;

    // Compares the type name without copying it.
    bool isType(const std::string& name) const { return eventType == name; }

private:
    std::string undefinedType;
    std::string eventType;
};

} // namespace tb
