// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// Lets SFML's sound buffers and music streams open MP3 files, which Debian's SFML cannot decode.
// SFML's sound file factory creates and owns each reader; a reader owns the engine's MP3 decoder
// (libmpg123) that it hands SFML's stream to.
#pragma once

#include <SFML/Audio/SoundFileReader.hpp>

#include <memory>

namespace tb {

namespace detail {
class ByteSource;
class Mp3Decoder;
} // namespace detail

class Mp3SoundFileReader : public sf::SoundFileReader {
public:
    Mp3SoundFileReader();
    ~Mp3SoundFileReader() override;

    Mp3SoundFileReader(const Mp3SoundFileReader&) = delete;
    Mp3SoundFileReader& operator=(const Mp3SoundFileReader&) = delete;

    // True only for an MPEG audio stream, after any ID3v2 tags and their zero padding. SFML asks
    // this reader before its own, so anything less strict would take WAV, OGG or FLAC files away
    // from them. When the stream is long enough, a second frame header must follow the first.
    static bool check(sf::InputStream& stream);

    // Adds this reader to SFML's factory; later calls do nothing. Must run before the first
    // sound is loaded from any thread, so that the factory's reader list is not raced.
    static void registerWithSfml();

    bool open(sf::InputStream& stream, Info& info) override;

    // Takes an interleaved sample offset, as SFML counts, and clamps it to the end.
    void seek(sf::Uint64 sampleOffset) override;

    // Returns the samples decoded, fewer than asked at the end or where the stream is damaged.
    sf::Uint64 read(sf::Int16* samples, sf::Uint64 maxCount) override;

private:
    std::unique_ptr<detail::ByteSource> source; // over SFML's stream, which outlives the reader
    std::unique_ptr<detail::Mp3Decoder> decoder;
};

} // namespace tb
