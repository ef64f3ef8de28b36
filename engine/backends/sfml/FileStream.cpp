// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include <thrimble/sfml/FileStream.h>

#include <thrimble/Platform.h>

namespace tb {

FileStream::~FileStream() {
    if (file)
        std::fclose(file);
}

bool FileStream::open(const std::string& path) {
    if (file)
        std::fclose(file);
    file = Platform::openFile(path, "rb");
    return file != nullptr;
}

sf::Int64 FileStream::read(void* data, sf::Int64 size) {
    if (!file || size < 0)
        return -1;
    return static_cast<sf::Int64>(std::fread(data, 1, static_cast<std::size_t>(size), file));
}

sf::Int64 FileStream::seek(sf::Int64 position) {
    if (!file || std::fseek(file, static_cast<long>(position), SEEK_SET) != 0)
        return -1;
    return tell();
}

sf::Int64 FileStream::tell() {
    return file ? static_cast<sf::Int64>(std::ftell(file)) : -1;
}

sf::Int64 FileStream::getSize() {
    if (!file)
        return -1;
    const long at = std::ftell(file);
    if (at < 0 || std::fseek(file, 0, SEEK_END) != 0)
        return -1;
    const long size = std::ftell(file);
    std::fseek(file, at, SEEK_SET);
    return static_cast<sf::Int64>(size);
}

} // namespace tb
