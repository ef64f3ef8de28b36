// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include "TestSupport.h"

#include <thrimble/sfml/Mp3SoundFileReader.h>

#include <SFML/Audio/InputSoundFile.hpp>
#include <SFML/Audio/Music.hpp>
#include <SFML/Audio/SoundBuffer.hpp>
#include <SFML/System/FileInputStream.hpp>
#include <SFML/System/MemoryInputStream.hpp>
#include <SFML/System/Sleep.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// OpenAL finds no sound card on build machines; its null driver plays silently in real time.
const bool silentAudio = setenv("ALSOFT_DRIVERS", "null", 0) == 0;

// Peak level as a share of full scale. Samples swing to about 16383 of 32767, which leaves room
// for the overshoot of a lossy codec without clipping, and a sine at this level has an rms of
// about 11585.
constexpr double amplitude = 0.5;

// One source sound together with the way lame is to encode it. Entries are brace-initialised by
// position, so the field order is part of the table in tones(). The number of entries in
// hzPerChannel is also the channel count, so the two cannot disagree.
struct Tone {
    const char* name;
    unsigned int sampleRate;
    double seconds;
    int kbps;
    std::vector<double> hzPerChannel;
    // Goes into the shell command unquoted, so it may hold several arguments; an empty string adds
    // none.
    const char* lameArgs;

    unsigned int channels() const { return static_cast<unsigned int>(hzPerChannel.size()); }
    // Rounds down to whole frames, one sample per channel each: 0.5 s at 22050 Hz is 11025 frames.
    std::size_t frames() const { return static_cast<std::size_t>(sampleRate * seconds); }
};

// GoogleTest finds this overload through the type's namespace and prints the name in failure
// messages instead of a dump of the struct's bytes.
void PrintTo(const Tone& tone, std::ostream* out) {
    *out << tone.name;
}

// The order matters: tests pick tones by index, and the parameterised suite takes the first three.
// The table is a static that never changes after it is built, so references and pointers into it
// stay good for the whole run.
const std::vector<Tone>& tones() {
    static const std::vector<Tone> all = {
        {"stereo44k", 44100, 1.0, 128, {440.0, 660.0}, ""},
        {"mono22k", 22050, 0.5, 64, {550.0}, ""},
        {"tagged", 44100, 1.0, 128, {330.0, 495.0}, "--add-id3v2 --tt Title"},
        {"loop", 22050, 0.3, 64, {440.0}, ""},
    };
    return all;
}

// Makes interleaved samples, the layout SFML takes. Sample i belongs to frame i / channels and
// channel i % channels, so in stereo sample 5 is frame 2 of the second channel. The integer
// division comes before the cast to double, which gives both samples of a frame the same time.
std::vector<sf::Int16> synthesise(const Tone& tone) {
    std::vector<sf::Int16> samples(tone.frames() * tone.channels());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i / tone.channels()) / tone.sampleRate;
        const double hz = tone.hzPerChannel[i % tone.channels()];
        samples[i] = static_cast<sf::Int16>(32767 * amplitude * std::sin(2 * M_PI * hz * t));
    }
    return samples;
}

// Reads through the stream buffer, so whitespace and zero bytes come through unchanged. A file
// that cannot be opened gives an empty string.
std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces any earlier content. The temporary stream closes at the end of the statement, so the
// bytes are written out before the caller opens the file.
void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Encodes every tone once per run with lame, so the tests decode what lame really writes.
class Fixtures {
public:
    // The first call does the encoding; later calls share the result. The object lives until the
    // program exits, when its destructor deletes the directory.
    static Fixtures& get() {
        static Fixtures fixtures;
        return fixtures;
    }

    // An empty error means that every tone was encoded, because the constructor stops at the first
    // failure after setting the text.
    bool ready() const { return error.empty(); }
    const std::string& whyNot() const { return error; }
    fs::path mp3(const Tone& tone) const { return dir / (std::string(tone.name) + ".mp3"); }
    const fs::path& directory() const { return dir; }

private:
    Fixtures() {
        // The process id keeps test programs that run at the same time out of each other's files.
        dir = fs::temp_directory_path() / ("thrimble-mp3-" + std::to_string(getpid()));
        fs::create_directories(dir);
        // Without lame the constructor stops here and SetUp skips the tests with this reason,
        // rather than failing them.
        if (testsupport::runWithin("command -v lame >/dev/null 2>&1") != 0) {
            error = "lame is not on PATH; scripts/setup installs it";
            return;
        }
        for (const Tone& tone : tones()) {
            const std::vector<sf::Int16> samples = synthesise(tone);
            sf::SoundBuffer source;
            const fs::path wav = dir / (std::string(tone.name) + ".wav");
            if (!source.loadFromSamples(samples.data(), samples.size(), tone.channels(),
                                        tone.sampleRate) ||
                !source.saveToFile(wav.string())) {
                error = "could not write " + wav.string();
                return;
            }
            std::ostringstream command;
            // lame takes the rate in kHz, so 22050 becomes 22.05. Naming it stops lame from
            // choosing an output rate to suit the bitrate, which would upset the sample rate
            // checks. The paths are in single quotes so that spaces in the temporary directory
            // survive the shell.
            command << "lame --quiet -b " << tone.kbps << " --resample " << tone.sampleRate / 1000.0
                    << " -m " << (tone.channels() == 1 ? "m" : "j") << " " << tone.lameArgs << " '"
                    << wav.string() << "' '" << mp3(tone).string() << "'";
            if (testsupport::runWithin(command.str(), 60) != 0) {
                error = "lame failed: " + command.str();
                return;
            }
        }
    }

    // The overload with an error code does not report failure by throwing, which would end the
    // program from a destructor.
    ~Fixtures() {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    fs::path dir;
    std::string error;
};

// Registers the reader before a suite's first test, since SFML can only open MP3 files through it.
// A skip in SetUp keeps the test body from running, so bodies may take the fixtures as ready.
class Mp3Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() { tb::Mp3SoundFileReader::registerWithSfml(); }

    void SetUp() override {
        // If setenv failed, the music tests would go looking for real sound hardware. Its last
        // argument, 0, leaves an ALSOFT_DRIVERS that the caller has already set.
        ASSERT_TRUE(silentAudio);
        if (!Fixtures::get().ready()) {
            GTEST_SKIP() << Fixtures::get().whyNot();
        }
    }
};

// Uses WithParamInterface because Mp3Test already derives from Test; TestWithParam would bring in
// a second copy of that base.
class DecodedTone : public Mp3Test, public ::testing::WithParamInterface<Tone> {};

// Steps over the interleaved samples of one channel. No samples give 0 rather than a division by
// zero.
double rms(const std::vector<sf::Int16>& samples, unsigned int channels, unsigned int channel) {
    double sum = 0;
    std::size_t count = 0;
    for (std::size_t i = channel; i < samples.size(); i += channels, ++count) {
        sum += static_cast<double>(samples[i]) * samples[i];
    }
    return count == 0 ? 0 : std::sqrt(sum / count);
}

// Counts upward zero crossings away from both ends, where encoder filters ramp the tone.
double crossingHz(const std::vector<sf::Int16>& samples, unsigned int channels,
                  unsigned int channel, unsigned int sampleRate) {
    const std::size_t frames = samples.size() / channels;
    // A twentieth of a second, 2205 frames at 44100 Hz, is left out at each end.
    const std::size_t margin = sampleRate / 20;
    std::size_t first = 0;
    std::size_t last = 0;
    int crossings = 0;
    // Starts one past the margin because the body looks at f - 1. Adding the margin to f, instead
    // of taking it from frames, keeps a buffer shorter than the margin from wrapping the unsigned
    // value round; the loop then just doesn't run.
    for (std::size_t f = margin + 1; f + margin < frames; ++f) {
        // A step from below zero to zero or above happens once per cycle, and a sample of exactly
        // 0 is not counted twice.
        if (samples[(f - 1) * channels + channel] < 0 && samples[f * channels + channel] >= 0) {
            if (crossings++ == 0) {
                first = f;
            }
            last = f;
        }
    }
    // A run of n crossings spans n - 1 whole cycles. Ten crossings over 902 frames at 44100 Hz
    // give 9 * 44100 / 902, about 440 Hz. Fewer than two crossings span no cycle and would divide
    // by zero, so they give 0.
    return crossings < 2 ? 0 : (crossings - 1) * static_cast<double>(sampleRate) / (last - first);
}

std::vector<sf::Int16> bufferSamples(const sf::SoundBuffer& buffer) {
    return {buffer.getSamples(), buffer.getSamples() + buffer.getSampleCount()};
}

TEST_P(DecodedTone, LoadsAsBufferWithTheSourceFormatAndLength) {
    const Tone& tone = GetParam();
    sf::SoundBuffer buffer;
    ASSERT_TRUE(buffer.loadFromFile(Fixtures::get().mp3(tone).string()));
    EXPECT_EQ(buffer.getChannelCount(), tone.channels());
    EXPECT_EQ(buffer.getSampleRate(), tone.sampleRate);
    // The tolerance is a little more than one MPEG frame, 1152 samples at 44100 Hz or 576 at 22050
    // Hz, both about 26 ms. Two frames too many or too few would fail.
    EXPECT_NEAR(buffer.getDuration().asSeconds(), tone.seconds, 0.033);
}

TEST_P(DecodedTone, DecodesToTheSourceToneOnEachChannel) {
    const Tone& tone = GetParam();
    sf::SoundBuffer buffer;
    ASSERT_TRUE(buffer.loadFromFile(Fixtures::get().mp3(tone).string()));
    const std::vector<sf::Int16> samples = bufferSamples(buffer);
    for (unsigned int channel = 0; channel < tone.channels(); ++channel) {
        SCOPED_TRACE("channel " + std::to_string(channel));
        // Expects about 11585, give or take 1638, so a silent channel or one at half volume fails.
        EXPECT_NEAR(rms(samples, tone.channels(), channel), 32767 * amplitude / std::sqrt(2.0),
                    0.1 * 32767 * amplitude);
        const double hz = tone.hzPerChannel[channel];
        // Two percent of 440 Hz is under 9 Hz, while the two channels of a stereo tone lie a
        // factor of 1.5 apart. Swapped or mixed channels therefore fail.
        EXPECT_NEAR(crossingHz(samples, tone.channels(), channel, tone.sampleRate), hz, 0.02 * hz);
    }
}

TEST_P(DecodedTone, OpensAsMusicWithTheSourceLength) {
    const Tone& tone = GetParam();
    sf::Music music;
    ASSERT_TRUE(music.openFromFile(Fixtures::get().mp3(tone).string()));
    EXPECT_EQ(music.getChannelCount(), tone.channels());
    EXPECT_EQ(music.getSampleRate(), tone.sampleRate);
    EXPECT_NEAR(music.getDuration().asSeconds(), tone.seconds, 0.033);
}

// Music loops by seeking back to the start, so a seek must land where a fresh read begins.
TEST_P(DecodedTone, SeekingReturnsTheSamplesAtThatOffset) {
    const Tone& tone = GetParam();
    const std::string path = Fixtures::get().mp3(tone).string();
    sf::SoundBuffer buffer;
    ASSERT_TRUE(buffer.loadFromFile(path));
    const std::vector<sf::Int16> whole = bufferSamples(buffer);

    sf::InputSoundFile file;
    ASSERT_TRUE(file.openFromFile(path));
    const std::size_t count = 4096 * tone.channels();
    std::vector<sf::Int16> first(count);
    // Moves the position off the start, so that the first case below needs a real seek back and
    // not just an untouched file.
    ASSERT_EQ(file.read(first.data(), count), count);

    struct Case {
        const char* name;
        std::size_t frame;
    };
    // The late case needs at least 8192 frames, or the unsigned subtraction wraps round. The mono
    // tone has 11025 and starts at 2833; the loop tone, with 6615, would not do.
    const Case cases[] = {
        {"start", 0}, {"quarter", tone.frames() / 4}, {"late", tone.frames() - 8192}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // InputSoundFile counts samples over all channels, not frames: frame 11025 of a stereo
        // file is offset 22050.
        const std::size_t offset = c.frame * tone.channels();
        file.seek(offset);
        std::vector<sf::Int16> got(count);
        ASSERT_EQ(file.read(got.data(), count), std::min(count, whole.size() - offset));
        got.resize(std::min(count, whole.size() - offset));
        int worst = 0;
        for (std::size_t i = 0; i < got.size(); ++i) {
            worst = std::max(worst, std::abs(got[i] - whole[offset + i]));
        }
        // mpg123 primes its decoder with the frames before the seek point, so the samples
        // match those of a decode from the start to within rounding.
        EXPECT_LE(worst, 2);
    }

    // A seek beyond the end must leave nothing to read, neither the tail of the sound nor leftover
    // samples.
    file.seek(whole.size() + 1000);
    std::vector<sf::Int16> none(count);
    EXPECT_EQ(file.read(none.data(), count), 0u);
}

INSTANTIATE_TEST_SUITE_P(Tones, DecodedTone,
                         ::testing::ValuesIn(tones().data(), tones().data() + 3),
                         [](const ::testing::TestParamInfo<Tone>& info) {
                             // GoogleTest allows only letters, digits and underscores here, so the
                             // names of these tones must keep to them.
                             return std::string(info.param.name);
                         });

TEST_F(Mp3Test, MusicLoopsPastItsEndOnlyWhenAskedTo) {
    const Tone& tone = tones().at(3);
    struct Case {
        bool loop;
        sf::SoundSource::Status after;
    };
    for (const Case& c :
         {Case{true, sf::SoundSource::Playing}, Case{false, sf::SoundSource::Stopped}}) {
        SCOPED_TRACE(c.loop ? "looping" : "once");
        sf::Music music;
        ASSERT_TRUE(music.openFromFile(Fixtures::get().mp3(tone).string()));
        music.setLoop(c.loop);
        music.play();
        // The tone lasts about 0.3 s, so by now a looping music has passed its end twice and a
        // single play has long finished.
        sf::sleep(sf::seconds(0.8f));
        EXPECT_EQ(music.getStatus(), c.after);
        if (c.loop) {
            EXPECT_LT(music.getPlayingOffset(), music.getDuration());
        }
        music.stop();
    }
}

// Builds an ID3v2 header followed by a body of zeros. The size is stored as four bytes of seven
// bits each, highest first, and leaves out the ten header bytes: 200 is stored as 0, 0, 1, 72.
std::string id3Tag(std::size_t bodySize, unsigned char flags) {
    std::string tag = "ID3";
    // The list of characters keeps the zero byte, where a string literal would end at it.
    tag += {'\x04', '\x00', static_cast<char>(flags)};
    for (int shift = 21; shift >= 0; shift -= 7) {
        tag += static_cast<char>((bodySize >> shift) & 0x7F);
    }
    return tag + std::string(bodySize, '\0');
}

// The fixed seed gives the same bytes on every run, so the result cannot change by chance.
std::string randomBytes(std::size_t count) {
    std::mt19937 random(20240229);
    std::string bytes(count, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(random());
    }
    return bytes;
}

TEST_F(Mp3Test, CheckAcceptsMpegAudioAndNothingElse) {
    const std::string mp3 = readBytes(Fixtures::get().mp3(tones().at(0)));
    // The edits below reach as far as byte 2000.
    ASSERT_GT(mp3.size(), 2000u);
    std::string noSecondFrame = mp3;
    // Leaves the first frame's header alone and blanks what follows. Frames at 128 kbit/s and
    // 44100 Hz are about 418 bytes long, so the next few headers are gone.
    std::fill(noSecondFrame.begin() + 4, noSecondFrame.begin() + 2000, '\0');
    std::string reservedRate = mp3;
    // These two bits of the third header byte hold the sample rate index, and 3 is reserved.
    reservedRate[2] = static_cast<char>(reservedRate[2] | 0x0C);
    std::string badBitrate = mp3;
    // The top four bits of the same byte hold the bitrate index, where 15 is not allowed.
    badBitrate[2] = static_cast<char>(badBitrate[2] | 0xF0);
    std::string reservedLayer = mp3;
    // Clears the two layer bits of the second byte; layer 0 is reserved.
    reservedLayer[1] = static_cast<char>(reservedLayer[1] & ~0x06);
    // Flag 0x10 announces a ten-byte footer after the body, which the stored size leaves out. A
    // check that skipped only header and body would land on "3DI" instead of the first frame.
    const std::string footer = id3Tag(64, 0x10) + "3DI" + std::string(7, '\0');

    struct Case {
        const char* name;
        std::string bytes;
        bool isMp3;
    };
    const Case cases[] = {
        {"plain frames", mp3, true},
        {"id3v2 tag then zero padding", id3Tag(100, 0) + std::string(700, '\0') + mp3, true},
        {"two id3v2 tags", id3Tag(20, 0) + id3Tag(30, 0) + mp3, true},
        {"id3v2 tag with footer", footer + mp3, true},
        {"first frame only", mp3.substr(0, 300), true},
        {"no second frame header", noSecondFrame, false},
        {"reserved sample rate", reservedRate, false},
        {"bitrate index 15", badBitrate, false},
        {"reserved layer", reservedLayer, false},
        {"frames after leading junk", "junk" + mp3, false},
        {"id3v2 tag only", id3Tag(100, 0), false},
        {"empty", "", false},
        {"text", "This is not an MP3 file.\n", false},
        {"random bytes", randomBytes(4096), false},
    };
    for (const Case& c : cases) {
        // The stream reads straight from the case's string without copying it, and a new one for
        // each case starts at position 0.
        sf::MemoryInputStream stream;
        stream.open(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(tb::Mp3SoundFileReader::check(stream), c.isMp3) << c.name;
    }
}

TEST_F(Mp3Test, OtherFormatsStayWithSfmlsOwnReaders) {
    const Tone& tone = tones().at(1);
    const std::vector<sf::Int16> samples = synthesise(tone);
    sf::SoundBuffer source;
    ASSERT_TRUE(
        source.loadFromSamples(samples.data(), samples.size(), tone.channels(), tone.sampleRate));
    for (const char* extension : {"wav", "ogg", "flac"}) {
        SCOPED_TRACE(extension);
        const std::string path = (Fixtures::get().directory() / "other.").string() + extension;
        ASSERT_TRUE(source.saveToFile(path));
        sf::FileInputStream stream;
        ASSERT_TRUE(stream.open(path));
        // Readers are registered for the whole program, so a check that said yes here would take
        // these files away from SFML's own readers.
        EXPECT_FALSE(tb::Mp3SoundFileReader::check(stream));

        sf::SoundBuffer loaded;
        ASSERT_TRUE(loaded.loadFromFile(path));
        EXPECT_EQ(loaded.getChannelCount(), tone.channels());
        EXPECT_EQ(loaded.getSampleRate(), tone.sampleRate);
        EXPECT_NEAR(loaded.getDuration().asSeconds(), tone.seconds, 0.001);
    }
}

TEST_F(Mp3Test, DamagedFilesFailCleanlyOrLoadWhatIsThere) {
    const Tone& tone = tones().at(0);
    const std::string mp3 = readBytes(Fixtures::get().mp3(tone));
    struct Case {
        const char* name;
        std::string bytes;
        bool loads;
    };
    const Case cases[] = {
        {"text", "Just some words in a file called .mp3\n", false},
        {"empty", "", false},
        {"id3v2 tag only", id3Tag(200, 0), false},
        {"random bytes", randomBytes(8192), false},
        // lame's first frame is its Info frame, which holds no sound.
        {"first 300 bytes", mp3.substr(0, 300), false},
        {"cut mid-frame", mp3.substr(0, mp3.size() / 2 + 101), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = Fixtures::get().directory() / "damaged.mp3";
        writeBytes(path, c.bytes);
        sf::SoundBuffer buffer;
        // The same path is overwritten for each case, so the result depends on the bytes and not
        // on the name.
        ASSERT_EQ(buffer.loadFromFile(path.string()), c.loads);
        if (c.loads) {
            // A constant bitrate puts the same share of the sound in each byte.
            const double kept = tone.seconds * c.bytes.size() / mp3.size();
            // The cut file keeps a little over half the bytes and must report about half a second.
            // The full second of the source would miss the tolerance by far.
            EXPECT_NEAR(buffer.getDuration().asSeconds(), kept, 0.05);
        }
    }
}

// Inputs the fuzzer found: mpg123 decodes some streams past the length it announced, and
// loses others for good once it meets their damage, which would silence a looping music.
TEST(Mp3DamagedStream, KeepsToItsLengthAndPlaysAgainAfterASeek) {
    // Registers the reader itself, because this test does without the Mp3Test fixture: its files
    // come from the source tree, so it also runs where lame is not installed.
    tb::Mp3SoundFileReader::registerWithSfml();
    for (const char* name : {"damaged-decodes-past-length.mp3", "damaged-stops-early.mp3",
                             "damaged-lost-after-seek.mp3"}) {
        SCOPED_TRACE(name);
        sf::InputSoundFile file;
        ASSERT_TRUE(file.openFromFile(std::string(THRIMBLE_SOURCE_DIR "/fuzz/corpus/mp3/") + name));
        std::vector<sf::Int16> chunk(4096);
        sf::Uint64 total = 0;
        // A read that returns 0 ends the loop. The total is then compared with the length
        // announced on opening, which the reader must not exceed.
        while (const sf::Uint64 got = file.read(chunk.data(), chunk.size())) {
            total += got;
        }
        EXPECT_GT(total, 0u);
        EXPECT_LE(total, file.getSampleCount());
        file.seek(0);
        // The stream has been read to its end by now, so getting samples again shows that the seek
        // really revived the decoder.
        EXPECT_GT(file.read(chunk.data(), chunk.size()), 0u);
    }
}

} // namespace
