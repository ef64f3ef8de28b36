// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// What an OpenAL library let be heard, read back from the file its output driver wrote, and
// the measures the OpenAL tests take of it. Plain values and functions; nothing is owned.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace openaltest {

namespace fs = std::filesystem;

constexpr int rate = 44100;

struct Recording {
    int rate = 0;
    std::vector<float> channel[2];
};

// OpenAL Soft's wave writer: a RIFF file of 16-bit or float stereo.
Recording readWave(const fs::path& path);
// SDL's disk driver: the raw 16-bit stereo frames at 44100 Hz the library handed it.
Recording readRaw(const fs::path& path);

// OpenAL Soft; the own library on Linux; the own OpenAL32.dll under Wine.
enum class Library { Soft, Own, Wine };

struct Played {
    Library library;
    int status = -1;
    Recording sound;
    std::string answers; // standard output
    std::string errors;  // standard error
};

const char* nameOf(Library library);

// Runs a command line in a fresh directory with the library's output driver writing into a
// file there: OpenAL Soft's wave writer, configured by a file the run makes, or SDL's disk
// driver (with OpenAL Soft's own output off, so that only the own library can be heard). A
// Wine run's command is a Windows program, run by wine in the prefix WINEPREFIX names.
Played playOn(Library library, const fs::path& dir, const std::string& command,
              const std::string& environment = "");

struct Stretch {
    double start = 0, end = 0;
    double length() const { return end - start; }
};

// The length of the windows a recording's loudness is measured over.
constexpr double window = 0.005;

// The stretches of sound of one channel (a window louder than `threshold` RMS), to a window's
// precision.
std::vector<Stretch> stretchesOf(const std::vector<float>& samples, double threshold = 0.02);

// The frames of a stretch away from its edges, where a resampler's or a cut's edge lies,
// optionally only from `from` to `to` seconds into it.
std::pair<std::size_t, std::size_t> interior(const Stretch& stretch, double from = 0,
                                             double to = 1e9);

double rmsOf(const std::vector<float>& samples, std::pair<std::size_t, std::size_t> range);

// From the first rising zero crossing to the last, each placed between its two samples.
double frequencyOf(const std::vector<float>& samples, std::pair<std::size_t, std::size_t> range);

// The amplitude of the sine of one frequency in the range (a single bin of a Fourier transform).
double amplitudeAt(const std::vector<float>& samples, std::pair<std::size_t, std::size_t> range,
                   double hz);

// The largest step from one sample to the next: a sine's is 2 pi f A / rate, a click's more.
double largestStep(const std::vector<float>& samples, std::pair<std::size_t, std::size_t> range);

// The loudest sample outside the stretches (and a little way off them).
double loudestOutside(const std::vector<float>& samples, const std::vector<Stretch>& stretches);

// `b` set beside the range of `a`, shifted by up to `search` frames either way from `lag`
// frames, where they match best: the difference left over, against `a` itself.
double differenceAligned(const std::vector<float>& a, std::pair<std::size_t, std::size_t> range,
                         const std::vector<float>& b, long lag, long search);

} // namespace openaltest
