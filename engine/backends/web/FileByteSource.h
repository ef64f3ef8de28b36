// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// The bytes of a file, for the MP3 decoder. Owns its open file.
#pragma once

#include <thrimble/Mp3Decoder.h>

#include <cstdio>
#include <string>

namespace tb {
namespace detail {

class FileByteSource : public ByteSource {
public:
    FileByteSource() = default;
    ~FileByteSource() override;
    FileByteSource(const FileByteSource&) = delete;
    FileByteSource& operator=(const FileByteSource&) = delete;

    bool open(const std::string& fileName);

    std::int64_t read(void* bytes, std::int64_t count) override;
    std::int64_t seek(std::int64_t position) override;
    std::int64_t tell() override;
    std::int64_t size() override;

private:
    std::FILE* file = nullptr;
    std::int64_t length = 0;
};

} // namespace detail
} // namespace tb
