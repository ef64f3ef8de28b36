#include <thrimble/sfml/Mp3SoundFileReader.h>

#include <SFML/Audio/SoundFileFactory.hpp>
#include <SFML/System/InputStream.hpp>

#include <mpg123.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <limits>

namespace tb {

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

bool readAt(sf::InputStream& stream, sf::Int64 position, unsigned char* bytes, std::size_t count) {
    if (stream.seek(position) != position) {
        return false;
    }
    return stream.read(bytes, static_cast<sf::Int64>(count)) == static_cast<sf::Int64>(count);
}

// Returns where the audio should start: past every ID3v2 tag and the zero bytes some taggers
// leave after one, or -1 if the stream ends or a tag header is malformed.
sf::Int64 skipId3v2Tags(sf::InputStream& stream) {
    sf::Int64 position = 0;
    for (;;) {
        unsigned char tag[id3HeaderSize];
        if (!readAt(stream, position, tag, sizeof tag) || std::memcmp(tag, "ID3", 3) != 0) {
            return position;
        }
        if (tag[3] == 0xFF || tag[4] == 0xFF || ((tag[6] | tag[7] | tag[8] | tag[9]) & 0x80) != 0) {
            return -1;
        }
        const sf::Int64 size = (sf::Int64{tag[6]} << 21) | (tag[7] << 14) | (tag[8] << 7) | tag[9];
        const bool hasFooter = (tag[5] & 0x10) != 0;
        position += static_cast<sf::Int64>(id3HeaderSize) * (hasFooter ? 2 : 1) + size;

        std::array<unsigned char, 512> chunk;
        for (bool padding = true; padding;) {
            if (stream.seek(position) != position) {
                return -1;
            }
            const sf::Int64 got = stream.read(chunk.data(), chunk.size());
            if (got <= 0) {
                return -1;
            }
            sf::Int64 zeros = 0;
            while (zeros < got && chunk[static_cast<std::size_t>(zeros)] == 0) {
                ++zeros;
            }
            position += zeros;
            padding = zeros == got;
        }
    }
}

mpg123_ssize_t readFromStream(void* source, void* buffer, size_t size) {
    auto* stream = static_cast<sf::InputStream*>(source);
    const sf::Int64 got = stream->read(buffer, static_cast<sf::Int64>(size));
    return got < 0 ? -1 : static_cast<mpg123_ssize_t>(got);
}

off_t seekInStream(void* source, off_t offset, int whence) {
    auto* stream = static_cast<sf::InputStream*>(source);
    sf::Int64 base = 0;
    switch (whence) {
    case SEEK_SET:
        break;
    case SEEK_CUR:
        base = stream->tell();
        break;
    case SEEK_END:
        base = stream->getSize();
        break;
    default:
        return -1;
    }
    if (base < 0 || (offset > 0 && base > std::numeric_limits<sf::Int64>::max() - offset)) {
        return -1;
    }
    const sf::Int64 target = base + offset;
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

Mp3SoundFileReader::~Mp3SoundFileReader() {
    if (handle != nullptr) {
        mpg123_close(handle);
        mpg123_delete(handle);
    }
}

bool Mp3SoundFileReader::check(sf::InputStream& stream) {
    const sf::Int64 start = skipId3v2Tags(stream);
    unsigned char bytes[frameHeaderSize];
    FrameHeader first;
    if (start < 0 || !readAt(stream, start, bytes, sizeof bytes) ||
        !parseFrameHeader(bytes, first)) {
        return false;
    }
    // A lone sync word turns up in random data one time in a few thousand; a second header
    // where the first says the next frame starts makes a stolen non-MP3 file very unlikely.
    const sf::Int64 next = start + static_cast<sf::Int64>(first.length);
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

void Mp3SoundFileReader::registerWithSfml() {
    static const bool registered = [] {
        sf::SoundFileFactory::registerReader<Mp3SoundFileReader>();
        return true;
    }();
    (void)registered;
}

bool Mp3SoundFileReader::open(sf::InputStream& stream, Info& info) {
    // SFML makes a new reader for every file it opens.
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
    sampleCount = static_cast<sf::Uint64>(length) * channelCount;
    info.channelCount = channelCount;
    info.sampleRate = sampleRate;
    info.sampleCount = sampleCount;
    return true;
}

bool Mp3SoundFileReader::startDecoding(long& rate, int& channels) {
    if (handle != nullptr) {
        mpg123_delete(handle);
    }
    handle = mpg123_new(nullptr, nullptr);
    if (handle == nullptr) {
        return false;
    }
    // mpg123 would otherwise print its complaints about damaged frames on stderr.
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);

    // Any rate and channel count may come first, but only as 16-bit samples, which is all SFML
    // takes.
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
    // SFML fixes the rate and channel count at open, so later frames are converted to the first
    // frame's format rather than changing the layout under a playing stream.
    mpg123_format_none(handle);
    // Without a full scan a file lacking an Info tag gets only an estimated length, and SFML
    // rejects a buffer whose decoded length differs from the announced one.
    return mpg123_format(handle, rate, channels, MPG123_ENC_SIGNED_16) == MPG123_OK &&
           mpg123_scan(handle) == MPG123_OK;
}

bool Mp3SoundFileReader::restart() {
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

void Mp3SoundFileReader::seek(sf::Uint64 sampleOffset) {
    if (handle == nullptr) {
        return;
    }
    const sf::Uint64 frame = std::min(sampleOffset, sampleCount) / channelCount;
    samplePosition = frame * channelCount;
    retried = false;
    // After a failed seek, reads would go on from the old place and play the wrong audio.
    if (mpg123_seek(handle, static_cast<off_t>(frame), SEEK_SET) < 0) {
        retried = true;
        restart();
    }
}

sf::Uint64 Mp3SoundFileReader::read(sf::Int16* samples, sf::Uint64 maxCount) {
    // mpg123 can decode past the length it announced, from a damaged or stitched-together
    // stream; SFML sized its buffers and loop points from that length, so it is a hard limit.
    maxCount = std::min(maxCount, sampleCount - samplePosition);
    if (handle == nullptr || maxCount == 0) {
        return 0;
    }
    sf::Uint64 count = decode(samples, maxCount);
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

sf::Uint64 Mp3SoundFileReader::decode(sf::Int16* samples, sf::Uint64 count) {
    auto* out = reinterpret_cast<unsigned char*>(samples);
    const std::size_t wanted = static_cast<std::size_t>(count) * sizeof(sf::Int16);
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
    return filled / sizeof(sf::Int16);
}

} // namespace tb
