// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// A file that SFML reads through the engine, opened by a UTF-8 path on every system: SFML's own
// loading from a file opens it by the narrow path, which Windows reads in the ANSI code page.
// Each stream owns its open file; a music keeps its stream for as long as it plays.
#pragma once

#include <SFML/System/InputStream.hpp>

#include <cstdio>
#include <string>

namespace tb {

class FileStream : public sf::InputStream {
public:
    FileStream() = default;
    ~FileStream() override;
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    // Opens the file for reading, closing the one open before; false when it cannot be read.
    bool open(const std::string& path);

    // As sf::InputStream says: -1 on an error or with no file open.
    sf::Int64 read(void* data, sf::Int64 size) override;
    sf::Int64 seek(sf::Int64 position) override;
    sf::Int64 tell() override;
    sf::Int64 getSize() override;

private:
    std::FILE* file = nullptr;
};

} // namespace tb
