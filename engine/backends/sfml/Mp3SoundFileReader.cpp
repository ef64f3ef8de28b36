// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include <thrimble/sfml/Mp3SoundFileReader.h>

#include <thrimble/Mp3Decoder.h>

#include <SFML/Audio/SoundFileFactory.hpp>
#include <SFML/System/InputStream.hpp>

namespace tb {

namespace {

// SFML's stream as the decoder reads bytes.
class StreamSource : public detail::ByteSource {
public:
    explicit StreamSource(sf::InputStream& stream) : stream(stream) {}
    std::int64_t read(void* bytes, std::int64_t count) override {
        return stream.read(bytes, count);
    }
    std::int64_t seek(std::int64_t position) override { return stream.seek(position); }
    std::int64_t tell() override { return stream.tell(); }
    std::int64_t size() override { return stream.getSize(); }

private:
    sf::InputStream& stream;
};

} // namespace

Mp3SoundFileReader::Mp3SoundFileReader() = default;

Mp3SoundFileReader::~Mp3SoundFileReader() = default;

bool Mp3SoundFileReader::check(sf::InputStream& stream) {
    StreamSource source(stream);
    return detail::Mp3Decoder::check(source);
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
    if (decoder)
        return false;
    source = std::make_unique<StreamSource>(stream);
    decoder = std::make_unique<detail::Mp3Decoder>();
    if (!decoder->open(*source))
        return false;
    info.channelCount = decoder->channels();
    info.sampleRate = decoder->rate();
    info.sampleCount = decoder->samples();
    return true;
}

void Mp3SoundFileReader::seek(sf::Uint64 sampleOffset) {
    if (decoder)
        decoder->seek(sampleOffset);
}

sf::Uint64 Mp3SoundFileReader::read(sf::Int16* samples, sf::Uint64 maxCount) {
    return decoder ? decoder->read(samples, maxCount) : 0;
}

} // namespace tb
