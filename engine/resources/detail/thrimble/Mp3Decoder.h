// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// Decodes MP3 files to 16-bit samples with libmpg123, for any sound system: SFML's reader on
// the desktop and the browser's OpenAL both read through it. A decoder owns its mpg123 handle;
// the caller owns the byte source and keeps it alive as long as the decoder.
#pragma once

#include <cstdint>

struct mpg123_handle_struct;

namespace tb {
namespace detail {

// Where the encoded bytes come from: a file, or a sound system's own stream.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // The bytes read, 0 at the end, -1 on an error.
    virtual std::int64_t read(void* bytes, std::int64_t count) = 0;
    // The new position, or -1.
    virtual std::int64_t seek(std::int64_t position) = 0;
    virtual std::int64_t tell() = 0;
    virtual std::int64_t size() = 0;
};

class Mp3Decoder {
public:
    Mp3Decoder() = default;
    ~Mp3Decoder();

    Mp3Decoder(const Mp3Decoder&) = delete;
    Mp3Decoder& operator=(const Mp3Decoder&) = delete;

    // True only for an MPEG audio stream, after any ID3v2 tags and their zero padding; anything
    // less strict would take WAV, OGG or FLAC files away from their own readers. When the
    // stream is long enough, a second frame header must follow the first.
    static bool check(ByteSource& source);

    // Reads the format and the exact length; false when the stream cannot be decoded. Once
    // only: a decoder opens one stream.
    bool open(ByteSource& source);

    unsigned int channels() const { return channelCount; }
    unsigned int rate() const { return sampleRate; }
    // Interleaved samples in the whole stream: frames times channels.
    std::uint64_t samples() const { return sampleCount; }

    // Takes an interleaved sample offset and clamps it to the end.
    void seek(std::uint64_t sampleOffset);

    // Returns the samples decoded, fewer than asked at the end or where the stream is damaged,
    // never more than the length that open announced.
    std::uint64_t read(std::int16_t* samples, std::uint64_t maxCount);

private:
    // Makes a fresh handle and decodes the source from its start far enough to know its format
    // and length.
    bool startDecoding(long& rate, int& channels);

    // Starts a fresh handle at the current position; at the end of the stream if that fails.
    bool restart();

    std::uint64_t decode(std::int16_t* samples, std::uint64_t count);

    mpg123_handle_struct* handle = nullptr;
    ByteSource* source = nullptr;
    unsigned int channelCount = 0;
    unsigned int sampleRate = 0;
    std::uint64_t sampleCount = 0;    // as announced, interleaved
    std::uint64_t samplePosition = 0; // where the next read starts, interleaved
    bool retried = false;             // restarted since the last seek or the last samples
};

} // namespace detail
} // namespace tb
