// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include "FileByteSource.h"

namespace tb {
namespace detail {

// Serves a whole file to the MP3 decoder through C stdio: open measures the length by seeking to
// the end and then rewinds, and read, seek and tell afterwards share the stream's one position.
FileByteSource::~FileByteSource() {
    if (file)
        std::fclose(file);
}

bool FileByteSource::open(const std::string& fileName) {
    file = std::fopen(fileName.c_str(), "rb");
    if (!file || std::fseek(file, 0, SEEK_END) != 0)
        return false;
    length = std::ftell(file);
    return length >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
}

std::int64_t FileByteSource::read(void* bytes, std::int64_t count) {
    if (count <= 0)
        return 0;
    const std::size_t got = std::fread(bytes, 1, static_cast<std::size_t>(count), file);
    // Bytes got before an error are still returned. Only an empty read with the error flag set
    // gives -1; a plain end of file gives 0.
    return got == 0 && std::ferror(file) ? -1 : static_cast<std::int64_t>(got);
}

std::int64_t FileByteSource::seek(std::int64_t position) {
    if (position < 0 || position > length ||
        std::fseek(file, static_cast<long>(position), SEEK_SET) != 0)
        return -1;
    return position;
}

std::int64_t FileByteSource::tell() {
    return std::ftell(file);
}

std::int64_t FileByteSource::size() {
    return length;
}

} // namespace detail
} // namespace tb
