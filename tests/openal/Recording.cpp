// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include "Recording.h"

#include "TestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace openaltest {

using namespace testsupport;

namespace {

// Copying with memcpy lets the value sit at any byte offset, aligned or not. The bytes are taken
// in the machine's own order.
template <typename T> T readAt(const std::string& bytes, std::size_t at) {
    T value{};
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

// Splits interleaved stereo into the two channels, adding to whatever they already hold, so a wave
// with several data chunks is joined in file order.
void appendFrames(Recording& recording, const std::string& bytes, std::size_t from,
                  std::size_t size, int bits) {
    // Two samples a frame: 4 bytes at 16 bits, 8 at 32.
    const std::size_t frameBytes = 2 * bits / 8;
    // A size that runs past the end of the file is cut to what is there, and the loop then drops a
    // last frame that is incomplete.
    const std::size_t end = std::min(from + size, bytes.size());
    for (std::size_t at = from; at + frameBytes <= end; at += frameBytes)
        for (int c = 0; c < 2; ++c) {
            const std::size_t sample = at + c * bits / 8;
            // Dividing by 32768 puts 16-bit samples on the float scale, so 16384 becomes 0.5 and
            // -32768 becomes -1, and one set of thresholds serves both formats.
            recording.channel[c].push_back(bits == 16
                                               ? readAt<std::int16_t>(bytes, sample) / 32768.0f
                                               : readAt<float>(bytes, sample));
        }
}

} // namespace

// Walks the RIFF chunks. Bytes that lack the RIFF mark give an empty recording with rate 0, which
// a caller can tell from a silent one.
Recording readWave(const fs::path& path) {
    const std::string bytes = readFile(path.string());
    Recording recording;
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0)
        return recording;
    int channels = 0, bits = 0;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id = bytes.substr(at, 4);
        const auto size = readAt<std::uint32_t>(bytes, at + 4);
        if (id == "fmt ") {
            // Offsets count from the chunk's start, its 8-byte header included: the channel count
            // is 2 bytes into the body, the rate 4 and the sample width 14.
            channels = readAt<std::uint16_t>(bytes, at + 10);
            recording.rate = static_cast<int>(readAt<std::uint32_t>(bytes, at + 12));
            // Samples are taken only once a format chunk has set the channels and bits, so that
            // chunk has to come first.
            bits = readAt<std::uint16_t>(bytes, at + 22);
        } else if (id == "data" && channels == 2 && (bits == 16 || bits == 32)) {
            appendFrames(recording, bytes, at + 8, size, bits);
        }
        // RIFF pads a chunk of odd size with one byte: a size of 5 moves on by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return recording;
}

Recording readRaw(const fs::path& path) {
    const std::string bytes = readFile(path.string());
    Recording recording;
    // Raw frames carry no header, so the rate is assumed here, not measured.
    recording.rate = rate;
    appendFrames(recording, bytes, 0, bytes.size(), 16);
    return recording;
}

const char* nameOf(Library library) {
    switch (library) {
    case Library::Soft:
        return "OpenAL Soft";
    case Library::Own:
        return "own OpenAL";
    default:
        return "own OpenAL32.dll under Wine";
    }
}

Played playOn(Library library, const fs::path& dir, const std::string& command,
              const std::string& environment) {
    // Emptying the directory keeps an earlier run's recording from being read as this one's. Runs
    // at the same time therefore need different directories.
    fs::remove_all(dir);
    fs::create_directories(dir);
    Played played;
    played.library = library;
    std::string line = environment + " ";
    if (library == Library::Soft) {
        // Rate and layout are pinned because the measures below count in frames of the constant
        // rate and readWave takes stereo alone.
        writeFile((dir / "alsoft.conf").string(),
                  "[general]\ndrivers=wave\nfrequency=44100\nchannels=stereo\n"
                  "sample-type=int16\nhrtf=false\n[wave]\nfile=" +
                      (dir / "out.wav").string() + "\n");
        line +=
            "ALSOFT_CONF=" + shellQuoted((dir / "alsoft.conf").string()) + " ALSOFT_DRIVERS=wave ";
    } else {
        // Wine sees the Unix file system as its drive Z:.
        const std::string file =
            (library == Library::Wine ? "Z:" : "") + (dir / "out.raw").string();
        line += "ALSOFT_DRIVERS=null SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + shellQuoted(file) +
                (library == Library::Wine ? " WINEDEBUG=-all wine " : " ");
    }
    // The command follows the assignments, so on a native run one that starts with its own
    // ALSOFT_DRIVERS= overrides the value set above.
    line += command + " > " + shellQuoted((dir / "answers.txt").string()) + " 2> " +
            shellQuoted((dir / "errors.txt").string());
    played.status = runWithin(line, 60);
    played.answers = readFile((dir / "answers.txt").string());
    // A Windows program ends its lines as Windows does.
    played.answers.erase(std::remove(played.answers.begin(), played.answers.end(), '\r'),
                         played.answers.end());
    played.errors = readFile((dir / "errors.txt").string());
    played.sound = library == Library::Soft ? readWave(dir / "out.wav") : readRaw(dir / "out.raw");
    return played;
}

std::vector<Stretch> stretchesOf(const std::vector<float>& samples, double threshold) {
    // 0.005 s at 44100 Hz is 220.5 frames, cut to 220. An incomplete window at the end is not
    // measured.
    const auto windowFrames = static_cast<std::size_t>(window * rate);
    std::vector<Stretch> stretches;
    bool inSound = false;
    for (std::size_t from = 0; from + windowFrames <= samples.size(); from += windowFrames) {
        double energy = 0;
        for (std::size_t i = from; i < from + windowFrames; ++i)
            energy += samples[i] * samples[i];
        const bool sounding = std::sqrt(energy / windowFrames) > threshold;
        const double at = static_cast<double>(from) / rate;
        // Opened with no length; the next step extends it. A sounding window thus always has a
        // stretch to extend, and a single quiet window is enough to split a sound in two.
        if (sounding && !inSound)
            stretches.push_back({at, at});
        if (sounding)
            stretches.back().end = at + window;
        inSound = sounding;
    }
    return stretches;
}

std::pair<std::size_t, std::size_t> interior(const Stretch& stretch, double from, double to) {
    // The 0.02 s margin wins over a smaller `from`: for a stretch from 1.0 to 1.5 s, asking for
    // 0.01 to 0.09 gives 1.02 to 1.09 s.
    const double begin = std::max(stretch.start + 0.02, stretch.start + from);
    const double end = std::min(stretch.end - 0.02, stretch.start + to);
    // A stretch shorter than both margins gives an empty range, not a reversed one.
    return {static_cast<std::size_t>(begin * rate),
            static_cast<std::size_t>(std::max(begin, end) * rate)};
}

double rmsOf(const std::vector<float>& samples, std::pair<std::size_t, std::size_t> range) {
    double energy = 0;
    for (std::size_t i = range.first; i < range.second && i < samples.size(); ++i)
        energy += samples[i] * samples[i];
    return range.second > range.first ? std::sqrt(energy / (range.second - range.first)) : 0;
}

double frequencyOf(const std::vector<float>& samples, std::pair<std::size_t, std::size_t> range) {
    double first = -1, last = -1;
    int crossings = 0;
    for (std::size_t i = range.first + 1; i < range.second && i < samples.size(); ++i) {
        // Strictly below zero, then at or above it: -0.1, 0, 0.1 counts as one crossing.
        if (!(samples[i - 1] < 0 && samples[i] >= 0))
            continue;
        // Linear interpolation: samples of -0.1 and 0.3 put the crossing a quarter of the way
        // between them.
        const double at = (i - 1) + samples[i - 1] / (samples[i - 1] - samples[i]);
        if (first < 0)
            first = at;
        last = at;
        ++crossings;
    }
    // Crossings bound one period fewer than their count: three at frames 100, 200 and 300 give 2 *
    // 44100 / 200 = 441 Hz. With fewer than two there is no period, hence 0.
    return crossings > 1 ? (crossings - 1) * rate / (last - first) : 0;
}

// Correlating with both cosine and sine makes the result independent of the tone's phase. A
// matching sine of amplitude A averages A / 2, hence the factor 2. Other tones cancel only over a
// range that is long against the period of their difference from `hz`.
double amplitudeAt(const std::vector<float>& samples, std::pair<std::size_t, std::size_t> range,
                   double hz) {
    double re = 0, im = 0;
    const std::size_t end = std::min(range.second, samples.size());
    for (std::size_t i = range.first; i < end; ++i) {
        const double phase = 2 * 3.14159265358979323846 * hz * i / rate;
        re += samples[i] * std::cos(phase);
        im += samples[i] * std::sin(phase);
    }
    return end > range.first ? 2 * std::hypot(re, im) / (end - range.first) : 0;
}

double largestStep(const std::vector<float>& samples, std::pair<std::size_t, std::size_t> range) {
    double largest = 0;
    for (std::size_t i = range.first + 1; i < range.second && i < samples.size(); ++i)
        largest = std::max(largest, static_cast<double>(std::fabs(samples[i] - samples[i - 1])));
    return largest;
}

double loudestOutside(const std::vector<float>& samples, const std::vector<Stretch>& stretches) {
    double loudest = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double at = static_cast<double>(i) / rate;
        // The 0.01 s margin, two windows, allows for edges known only to a window and for quiet
        // onsets below the threshold. With no stretches, every sample counts as outside.
        const bool near = std::any_of(stretches.begin(), stretches.end(), [at](const Stretch& s) {
            return at > s.start - 0.01 && at < s.end + 0.01;
        });
        if (!near)
            loudest = std::max(loudest, static_cast<double>(std::fabs(samples[i])));
    }
    return loudest;
}

double differenceAligned(const std::vector<float>& a, std::pair<std::size_t, std::size_t> range,
                         const std::vector<float>& b, long lag, long search) {
    double best = 1e9;
    // A positive shift means `b` sounds later: at 50, a[100] is compared with b[150].
    for (long shift = lag - search; shift <= lag + search; ++shift) {
        double difference = 0, energy = 0;
        for (std::size_t i = range.first; i < range.second && i < a.size(); ++i) {
            const long j = static_cast<long>(i) + shift;
            // Frames beyond either end of `b` count as silence, so a shift cannot score better by
            // comparing fewer frames.
            const double other = j >= 0 && j < static_cast<long>(b.size()) ? b[j] : 0;
            difference += (a[i] - other) * (a[i] - other);
            energy += a[i] * a[i];
        }
        // Relative to the energy of `a`: 0 for equal sound, 1 where `b` is silent. The floor
        // avoids dividing by zero when `a` is silent.
        best = std::min(best, std::sqrt(difference / std::max(energy, 1e-12)));
    }
    return best;
}

} // namespace openaltest
