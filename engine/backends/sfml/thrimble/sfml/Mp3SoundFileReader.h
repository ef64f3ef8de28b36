// Lets SFML's sound buffers and music streams open MP3 files, which Debian's SFML cannot decode.
// SFML's sound file factory creates and owns each reader; a reader owns its mpg123 handle only.
#pragma once

#include <SFML/Audio/SoundFileReader.hpp>

struct mpg123_handle_struct;

namespace tb {

class Mp3SoundFileReader : public sf::SoundFileReader {
public:
    Mp3SoundFileReader() = default;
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
    // Makes a fresh handle and decodes the source from its start far enough to know its format
    // and length.
    bool startDecoding(long& rate, int& channels);

    // Starts a fresh handle at the current position; at the end of the stream if that fails.
    bool restart();

    sf::Uint64 decode(sf::Int16* samples, sf::Uint64 count);

    mpg123_handle_struct* handle = nullptr;
    sf::InputStream* source = nullptr; // SFML keeps it alive as long as the reader
    unsigned int channelCount = 0;
    unsigned int sampleRate = 0;
    sf::Uint64 sampleCount = 0;    // as announced to SFML, interleaved
    sf::Uint64 samplePosition = 0; // where the next read starts, interleaved
    bool retried = false;          // restarted since the last seek or the last samples
};

} // namespace tb
