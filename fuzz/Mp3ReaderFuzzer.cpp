// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// Feeds arbitrary bytes to the MP3 reader the way SFML does: check first, then open, decode it
// all, and seek back as a looping music stream does. Sanitizers turn any slip into a crash.
#include <thrimble/sfml/Mp3SoundFileReader.h>

#include <SFML/System/Err.hpp>
#include <SFML/System/MemoryInputStream.hpp>

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // SFML's error stream would flood the fuzzer's output and slow every run.
    static const bool quiet = (sf::err().rdbuf(nullptr), true);
    (void)quiet;

    sf::MemoryInputStream stream;
    stream.open(data, size);
    if (!tb::Mp3SoundFileReader::check(stream)) {
        return 0;
    }
    stream.seek(0);

    tb::Mp3SoundFileReader reader;
    sf::SoundFileReader::Info info{};
    if (!reader.open(stream, info)) {
        return 0;
    }
    // SFML allocates buffers from these numbers, so nonsense here is a bug even without a crash.
    if ((info.channelCount != 1 && info.channelCount != 2) || info.sampleRate == 0 ||
        info.sampleCount == 0 || info.sampleCount % info.channelCount != 0) {
        std::abort();
    }

    // An odd count checks that a read never overruns a buffer that ends mid-frame.
    std::vector<sf::Int16> samples(4095);
    sf::Uint64 total = 0;
    while (const sf::Uint64 got = reader.read(samples.data(), samples.size())) {
        if (got > samples.size()) {
            std::abort();
        }
        total += got;
    }
    reader.seek(0);
    const sf::Uint64 again = reader.read(samples.data(), samples.size());
    if (total > 0 && again == 0) {
        std::abort(); // Looping would fall silent after the first pass.
    }
    reader.seek(info.sampleCount / 2 + 1);
    reader.read(samples.data(), samples.size());
    reader.seek(info.sampleCount + 1000);
    if (reader.read(samples.data(), samples.size()) != 0) {
        std::abort();
    }
    return 0;
}
