// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include <thrimble/Mp3Decoder.h>

#include <mpg123.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <limits>

namespace tb {
namespace detail {

namespace {

constexpr std::size_t frameHeaderSize = 4;
constexpr std::size_t id3HeaderSize = 10;

struct FrameHeader {
    int version = 0; // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
    int layer = 0;   // 1, 2 or 3
    int sampleRateIndex = 0;
    std::size_t length = 0;
};

// Free-format frames (bitrate index 0) are refused: their length cannot be worked out from the
// header, so the second-header test could not be made, and lame never writes them unasked.
bool parseFrameHeader(const unsigned char* bytes, FrameHeader& header) {
    if (bytes[0] != 0xFF || (bytes[1] & 0xE0) != 0xE0) {
        return false;
    }
    const int versionBits = (bytes[1] >> 3) & 0x3;
    const int layerBits = (bytes[1] >> 1) & 0x3;
    const int bitrateIndex = bytes[2] >> 4;
    const int sampleRateIndex = (bytes[2] >> 2) & 0x3;
    const int padding = (bytes[2] >> 1) & 0x1;
    if (versionBits == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 ||
        sampleRateIndex == 3) {
        return false;
    }

    static const int bitratesKbps[5][15] = {
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448}, // MPEG-1 I
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},    // MPEG-1 II
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},     // MPEG-1 III
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},    // MPEG-2 I
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},         // MPEG-2 II, III
    };
    static const int sampleRates[4][3] = {
        {11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};

    header.version = versionBits;
    header.layer = 4 - layerBits;
    header.sampleRateIndex = sampleRateIndex;

    const bool mpeg1 = versionBits == 3;
    const int table = mpeg1 ? header.layer - 1 : (header.layer == 1 ? 3 : 4);
    const long bitrate = bitratesKbps[table][bitrateIndex] * 1000L;
    const long sampleRate = sampleRates[versionBits][sampleRateIndex];
    long length = 0;
    if (header.layer == 1) {
        length = (12 * bitrate / sampleRate + padding) * 4;
    } else if (header.layer == 2 || mpeg1) {
        length = 144 * bitrate / sampleRate + padding;
    } else {
        // Layer III outside MPEG-1 carries half as many samples per frame.
        length = 72 * bitrate / sampleRate + padding;
    }
    header.length = static_cast<std::size_t>(length);
    return true;
}

bool readAt(ByteSource& stream, std::int64_t position, unsigned char* bytes, std::size_t count) {
    if (stream.seek(position) != position) {
        return false;
    }
    return stream.read(bytes, static_cast<std::int64_t>(count)) == static_cast<std::int64_t>(count);
}

// Returns where the audio should start: past every ID3v2 tag and the zero bytes some taggers
// leave after one, or -1 if the stream ends or a tag header is malformed.
std::int64_t skipId3v2Tags(ByteSource& stream) {
    std::int64_t position = 0;
    for (;;) {
        unsigned char tag[id3HeaderSize];
        if (!readAt(stream, position, tag, sizeof tag) || std::memcmp(tag, "ID3", 3) != 0) {
            return position;
        }
        if (tag[3] == 0xFF || tag[4] == 0xFF || ((tag[6] | tag[7] | tag[8] | tag[9]) & 0x80) != 0) {
            return -1;
        }
        const std::int64_t size =
            (std::int64_t{tag[6]} << 21) | (tag[7] << 14) | (tag[8] << 7) | tag[9];
        const bool hasFooter = (tag[5] & 0x10) != 0;
        position += static_cast<std::int64_t>(id3HeaderSize) * (hasFooter ? 2 : 1) + size;

        std::array<unsigned char, 512> chunk;
        for (bool padding = true; padding;) {
            if (stream.seek(position) != position) {
                return -1;
            }
            const std::int64_t got = stream.read(chunk.data(), chunk.size());
            if (got <= 0) {
                return -1;
            }
            std::int64_t zeros = 0;
            while (zeros < got && chunk[static_cast<std::size_t>(zeros)] == 0) {
                ++zeros;
            }
            position += zeros;
            padding = zeros == got;
        }
    }
}

mpg123_ssize_t readFromStream(void* source, void* buffer, size_t size) {
    auto* stream = static_cast<ByteSource*>(source);
    const std::int64_t got = stream->read(buffer, static_cast<std::int64_t>(size));
    return got < 0 ? -1 : static_cast<mpg123_ssize_t>(got);
}

off_t seekInStream(void* source, off_t offset, int whence) {
    auto* stream = static_cast<ByteSource*>(source);
    std::int64_t base = 0;
    switch (whence) {
    case SEEK_SET:
        break;
    case SEEK_CUR:
        base = stream->tell();
        break;
    case SEEK_END:
        base = stream->size();
        break;
    default:
        return -1;
    }
    if (base < 0 || (offset > 0 && base > std::numeric_limits<std::int64_t>::max() - offset)) {
        return -1;
    }
    const std::int64_t target = base + offset;
    if (target < 0) {
        return -1;
    }
    return static_cast<off_t>(stream->seek(target));
}

bool initialiseMpg123() {
    // Needed once per process by mpg123 before 1.27, and harmless after.
    static const bool ready = mpg123_init() == MPG123_OK;
    return ready;
}

} // namespace

Mp3Decoder::~Mp3Decoder() {
    if (handle != nullptr) {
        mpg123_close(handle);
        mpg123_delete(handle);
    }
}

bool Mp3Decoder::check(ByteSource& stream) {
    const std::int64_t start = skipId3v2Tags(stream);
    unsigned char bytes[frameHeaderSize];
    FrameHeader first;
    if (start < 0 || !readAt(stream, start, bytes, sizeof bytes) ||
        !parseFrameHeader(bytes, first)) {
        return false;
    }
    // A lone sync word turns up in random data one time in a few thousand; a second header
    // where the first says the next frame starts makes a stolen non-MP3 file very unlikely.
    const std::int64_t next = start + static_cast<std::int64_t>(first.length);
    if (!readAt(stream, next, bytes, sizeof bytes)) {
        return true; // A single-frame file has nothing more to check against.
    }
    if (std::memcmp(bytes, "TAG", 3) == 0) {
        return true; // An ID3v1 tag may follow the last frame.
    }
    FrameHeader second;
    return parseFrameHeader(bytes, second) && second.version == first.version &&
           second.layer == first.layer && second.sampleRateIndex == first.sampleRateIndex;
}

bool Mp3Decoder::open(ByteSource& stream) {
    if (handle != nullptr || !initialiseMpg123()) {
        return false;
    }
    source = &stream;
    long rate = 0;
    int channels = 0;
    if (!startDecoding(rate, channels)) {
        return false;
    }
    const off_t length = mpg123_length(handle);
    if (length <= 0) {
        return false;
    }
    channelCount = static_cast<unsigned int>(channels);
    sampleRate = static_cast<unsigned int>(rate);
    sampleCount = static_cast<std::uint64_t>(length) * channelCount;
    return true;
}

bool Mp3Decoder::startDecoding(long& rate, int& channels) {
    if (handle != nullptr) {
        mpg123_delete(handle);
    }
    handle = mpg123_new(nullptr, nullptr);
    if (handle == nullptr) {
        return false;
    }
    // mpg123 would otherwise print its complaints about damaged frames on stderr.
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);

    // Any rate and channel count may come first, but only as 16-bit samples, which is what the
    // sound systems take.
    const long* rates = nullptr;
    std::size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    mpg123_format_none(handle);
    for (std::size_t i = 0; i < rateCount; ++i) {
        mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    }

    int encoding = 0;
    if (mpg123_replace_reader_handle(handle, &readFromStream, &seekInStream, nullptr) !=
            MPG123_OK ||
        source->seek(0) != 0 || mpg123_open_handle(handle, source) != MPG123_OK ||
        mpg123_getformat(handle, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 ||
        (channels != 1 && channels != 2) || encoding != MPG123_ENC_SIGNED_16) {
        return false;
    }
    // A sound system fixes the rate and channel count at open, so later frames are converted to
    // the first frame's format rather than changing the layout under a playing stream.
    mpg123_format_none(handle);
    // Without a full scan a file lacking an Info tag gets only an estimated length, and a sound
    // system sizes its buffers from the announced one (SFML rejects a buffer that differs).
    return mpg123_format(handle, rate, channels, MPG123_ENC_SIGNED_16) == MPG123_OK &&
           mpg123_scan(handle) == MPG123_OK;
}

bool Mp3Decoder::restart() {
    long rate = 0;
    int channels = 0;
    const off_t frame = static_cast<off_t>(samplePosition / channelCount);
    // A fresh handle is already at the start, and a seek to it can lose a damaged stream's start.
    if (startDecoding(rate, channels) && static_cast<unsigned int>(rate) == sampleRate &&
        static_cast<unsigned int>(channels) == channelCount &&
        (frame == 0 || mpg123_seek(handle, frame, SEEK_SET) >= 0)) {
        return true;
    }
    samplePosition = sampleCount;
    return false;
}

void Mp3Decoder::seek(std::uint64_t sampleOffset) {
    if (handle == nullptr) {
        return;
    }
    const std::uint64_t frame = std::min(sampleOffset, sampleCount) / channelCount;
    samplePosition = frame * channelCount;
    retried = false;
    // After a failed seek, reads would go on from the old place and play the wrong audio.
    if (mpg123_seek(handle, static_cast<off_t>(frame), SEEK_SET) < 0) {
        retried = true;
        restart();
    }
}

std::uint64_t Mp3Decoder::read(std::int16_t* samples, std::uint64_t maxCount) {
    // mpg123 can decode past the length it announced, from a damaged or stitched-together
    // stream; the sound system sized its buffers and loop points from that length, so it is a
    // hard limit.
    maxCount = std::min(maxCount, sampleCount - samplePosition);
    if (handle == nullptr || maxCount == 0) {
        return 0;
    }
    std::uint64_t count = decode(samples, maxCount);
    if (count == 0 && !retried) {
        // Once mpg123 gives up on a damaged stream its handle answers every later read with the
        // end, even after a seek back or a reopen, so a looping sound would fall silent; a new
        // handle decodes it again. One try per seek keeps a dead stream from being rescanned on
        // every read.
        retried = true;
        if (restart()) {
            count = decode(samples, maxCount);
        }
    }
    if (count > 0) {
        retried = false;
    }
    samplePosition += count;
    return count;
}

std::uint64_t Mp3Decoder::decode(std::int16_t* samples, std::uint64_t count) {
    auto* out = reinterpret_cast<unsigned char*>(samples);
    const std::size_t wanted = static_cast<std::size_t>(count) * sizeof(std::int16_t);
    std::size_t filled = 0;
    // A call that yields nothing without an error is retried a few times only, so a stream
    // mpg123 keeps stalling on cannot hang the music thread.
    int emptyCalls = 0;
    while (filled < wanted && emptyCalls < 8) {
        std::size_t got = 0;
        const int result = mpg123_read(handle, out + filled, wanted - filled, &got);
        filled += got;
        emptyCalls = got == 0 ? emptyCalls + 1 : 0;
        if (result == MPG123_NEW_FORMAT) {
            continue; // The format table was fixed at open, so the layout stays the same.
        }
        if (result != MPG123_OK) {
            break; // The end, or damage mpg123 cannot decode past: keep what came out.
        }
    }
    return filled / sizeof(std::int16_t);
}

} // namespace detail
} // namespace tb
