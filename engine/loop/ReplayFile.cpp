// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include <thrimble/ReplayFile.h>

#include <thrimble/Platform.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace tb {
namespace detail {

namespace {

// Turns records into text lines and back, and decides whether a whole file can be replayed.
// header() and line() produce the text; read() loads the file, checks the header against this
// engine and game, then the body's size and checksum, and only then parses the records. Parsing
// relies on line() as well: a record is accepted only if writing it again gives the same text, so
// the two directions must change together. No state is kept between calls, and failures come back
// as text for the caller.
constexpr const char* formatLine = "Thrimble replay 1";
// The format line without its number, so that read() can tell a recording in another format from a
// file that is no recording at all.
constexpr const char* formatPrefix = "Thrimble replay ";

} // namespace

const char* ReplayFile::engineVersion() {
    return THRIMBLE_ENGINE_VERSION;
}

// The counts are padded to fixed widths (10, 12 and 16 characters) to match the dashes in
// unfinishedHeader(); 250 passes become "0000000250". A change to one layout must be made in the
// other, or the final header would overwrite the first record or leave old bytes behind.
std::string ReplayFile::header(const std::string& game, long passes, std::uint64_t bodySize,
                               std::uint64_t checksum) {
    char counts[96];
    std::snprintf(counts, sizeof counts,
                  "passes %010ld\nbody %012" PRIu64 " bytes, checksum %016" PRIx64 "\n", passes,
                  bodySize, checksum);
    // The closing empty line is the header's sixth; the records start right after it.
    return std::string(formatLine) + "\ngame " + game + "\nengine " + engineVersion() + "\n" +
           counts + "\n";
}

// Dashes stand where the counts will go. checkHeader() looks for exactly this passes line to
// recognise a recording that was never finished.
std::string ReplayFile::unfinishedHeader(const std::string& game) {
    return std::string(formatLine) + "\ngame " + game + "\nengine " + engineVersion() +
           "\npasses ----------\nbody ------------ bytes, checksum ----------------\n\n";
}

namespace {

// Typed text as hexadecimal bytes, so that a space or a line end stays inside its record; "-"
// for none.
std::string hexOf(const std::string& text) {
    if (text.empty())
        return "-";
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    // The byte is unsigned so that the shift cannot give a negative index for characters above
    // 127. "a b" becomes "612062".
    for (const unsigned char byte : text) {
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return hex;
}

// Undoes hexOf(): "-" gives empty text, and an empty string, an odd length or a character outside
// 0-9 and a-f is refused. On failure `text` may hold the bytes decoded so far.
bool textOfHex(const std::string& hex, std::string& text) {
    text.clear();
    if (hex == "-")
        return true;
    if (hex.empty() || hex.size() % 2 != 0)
        return false;
    const auto value = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    };
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = value(hex[i]), low = value(hex[i + 1]);
        if (high < 0 || low < 0)
            return false;
        // "61" gives 6 * 16 + 1 = 97, the letter a.
        text += static_cast<char>(high * 16 + low);
    }
    return true;
}

} // namespace

std::string ReplayFile::line(const ReplayRecord& record) {
    char text[64];
    switch (record.kind) {
    case ReplayRecord::Kind::Event: {
        const InputEvent& event = record.event;
        char fields[160];
        // Nine significant digits are enough to read a 32-bit float back to the very same value,
        // which the replay needs.
        std::snprintf(fields, sizeof fields, "E %d %d %d %d %.9g %.9g %d %d %.9g ",
                      static_cast<int>(event.type), static_cast<int>(event.key), event.alt ? 1 : 0,
                      static_cast<int>(event.button), static_cast<double>(event.pixel.x),
                      static_cast<double>(event.pixel.y), event.shift ? 1 : 0,
                      event.control ? 1 : 0, static_cast<double>(event.wheelDelta));
        // The typed text can have any length, so it is joined on here and not printed into the
        // fixed buffer.
        return fields + hexOf(event.text) + "\n";
    }
    case ReplayRecord::Kind::Keyboard: {
        if (record.number == 0)
            return "K 0\n";
        // One character per key in array order, so the line's length depends on keyCount.
        std::string held = "K 1 ";
        for (const bool down : record.held)
            held += down ? '1' : '0';
        return held + "\n";
    }
    case ReplayRecord::Kind::NoEvent:
        return "N\n";
    case ReplayRecord::Kind::PassEnd:
        std::snprintf(text, sizeof text, "C %" PRIu64 " %016" PRIx64 "\n", record.number,
                      record.checksum);
        return text;
    default:
        // The seeds and the focus flag share this form, with the kind's own character as the first
        // letter: a random seed of 42 gives "R 42".
        std::snprintf(text, sizeof text, "%c %" PRIu64 "\n", static_cast<char>(record.kind),
                      record.number);
        return text;
    }
}

// Because the checksum carries on from the value passed in, adding the body line by line, as
// Recorder does, gives the same result as adding it in one piece, as read() does. The
// multiplication wraps at 64 bits, which is well defined for unsigned numbers.
std::uint64_t ReplayFile::addToChecksum(std::uint64_t checksum, const void* bytes,
                                        std::size_t size) {
    const auto* byte = static_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < size; ++i) {
        checksum ^= byte[i];
        checksum *= 1099511628211ull;
    }
    return checksum;
}

const char* ReplayFile::describe(ReplayRecord::Kind kind) {
    switch (kind) {
    case ReplayRecord::Kind::RandomSeed:
        return "the random seed";
    case ReplayRecord::Kind::StandardSeed:
        return "the seed of std::srand";
    case ReplayRecord::Kind::Focus:
        return "the window's focus";
    case ReplayRecord::Kind::Event:
        return "an input event";
    case ReplayRecord::Kind::NoEvent:
        return "the end of a pass's input";
    case ReplayRecord::Kind::Keyboard:
        return "a read of the held keys";
    case ReplayRecord::Kind::PassEnd:
        return "the end of a pass";
    }
    // Reached only for a value outside the enumeration, since each named kind returns above.
    return "a record of an unknown kind";
}

namespace {

// A record's line read back; false when it is not one. Only the exact line the recorder writes
// is taken, so a hand-edited record never passes as another.
bool parseRecord(const std::string& text, ReplayRecord& record) {
    if (text.empty())
        return false;
    std::istringstream in(text.substr(1));
    record = ReplayRecord();
    // The cast takes any character; the switch's default refuses those that are no kind.
    record.kind = static_cast<ReplayRecord::Kind>(text[0]);
    switch (record.kind) {
    case ReplayRecord::Kind::RandomSeed:
    case ReplayRecord::Kind::StandardSeed:
    case ReplayRecord::Kind::Focus:
        in >> record.number;
        break;
    case ReplayRecord::Kind::NoEvent:
        break;
    case ReplayRecord::Kind::Event: {
        int type = 0, key = 0, alt = 0, button = 0, shift = 0, control = 0;
        float x = 0, y = 0, wheel = 0;
        std::string typed;
        in >> type >> key >> alt >> button >> x >> y >> shift >> control >> wheel >> typed;
        record.event.type = static_cast<InputEvent::Type>(type);
        record.event.key = static_cast<Key>(key);
        record.event.alt = alt != 0;
        record.event.button = static_cast<MouseButton>(button);
        record.event.pixel = Vector(x, y);
        record.event.shift = shift != 0;
        record.event.control = control != 0;
        record.event.wheelDelta = wheel;
        if (!textOfHex(typed, record.event.text))
            return false;
        break;
    }
    case ReplayRecord::Kind::Keyboard: {
        std::string held;
        in >> record.number >> held;
        // A row of the wrong length is not copied. `held` then stays all false, and the comparison
        // at the end fails because line() writes keyCount characters.
        if (record.number == 1 && held.size() == record.held.size()) {
            for (std::size_t i = 0; i < held.size(); ++i)
                record.held[i] = held[i] == '1';
        }
        break;
    }
    case ReplayRecord::Kind::PassEnd: {
        // Read as a word first, because the stream would take the digits as decimal.
        std::string checksum;
        in >> record.number >> checksum;
        record.checksum = std::strtoull(checksum.c_str(), nullptr, 16);
        break;
    }
    default:
        return false;
    }
    // Writing the record again catches what the stream lets through, such as extra text or leading
    // zeros: "R 007" reads as 7, which is written "R 7", so it is refused. Only bad() is asked,
    // since "K 0" rightly has no second field and sets the fail state.
    return !in.bad() && ReplayFile::line(record) == text + "\n";
}

// The header's lines, each without its line end; false when the file ends inside them.
bool splitHeader(const std::string& content, std::vector<std::string>& lines,
                 std::size_t& bodyStart) {
    std::size_t at = 0;
    // Expects `lines` to be empty on entry. The six lines are format, game, engine, passes, body
    // and the empty one.
    while (lines.size() < 6) {
        const std::size_t end = content.find('\n', at);
        if (end == std::string::npos)
            return false;
        lines.push_back(content.substr(at, end - at));
        at = end + 1;
    }
    bodyStart = at;
    return true;
}

bool startsWith(const std::string& text, const char* prefix) {
    // A text shorter than the prefix compares unequal, so no length check is needed.
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// What a header line says after its name; the whole line when it lacks the name.
std::string valueOf(const std::string& line, const char* name) {
    return startsWith(line, name) ? line.substr(std::strlen(name)) : line;
}

// The header against this engine and game; false with what is wrong.
bool checkHeader(const std::vector<std::string>& lines, const std::string& game,
                 std::string& failure) {
    // The format is checked first, as the meaning of the other lines depends on it. A first line
    // "Thrimble replay 2" is reported as format 2.
    if (lines[0] != formatLine) {
        failure =
            "its format is " + valueOf(lines[0], formatPrefix) + "; this engine reads format 1";
        return false;
    }
    const std::string recordedGame = valueOf(lines[1], "game ");
    if (!startsWith(lines[1], "game ") || recordedGame != game) {
        failure = "it is a recording of the game \"" + recordedGame + "\", not of \"" + game + "\"";
        return false;
    }
    const std::string version = valueOf(lines[2], "engine ");
    if (!startsWith(lines[2], "engine ") || version != ReplayFile::engineVersion()) {
        failure = "it was recorded with Thrimble " + version + ", this is Thrimble " +
                  ReplayFile::engineVersion() + ", which may play the same input differently";
        return false;
    }
    // Must come before read() scans the counts, where the dashes would be reported as a changed
    // header.
    if (lines[3] == "passes ----------") {
        failure = "the recording was never finished: the game that made it stopped before "
                  "shutting down";
        return false;
    }
    return true;
}

} // namespace

bool ReplayFile::read(const std::string& path, const std::string& game,
                      std::vector<ReplayRecord>& records, std::string& failure) {
    std::FILE* file = Platform::openFile(path, "rb");
    if (!file) {
        failure = std::string("it cannot be read: ") + std::strerror(errno);
        return false;
    }
    std::string content;
    char chunk[65536];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        content.append(chunk, got);
    // fread returns 0 both at the end and on an error, so the stream is asked which it was, before
    // closing makes it unusable.
    const bool readFailed = std::ferror(file) != 0;
    std::fclose(file);
    if (readFailed) {
        failure = "it cannot be read to its end";
        return false;
    }
    if (content.empty()) {
        failure = "it is empty";
        return false;
    }
    if (!startsWith(content, formatPrefix)) {
        failure = "it is not a Thrimble recording";
        return false;
    }
    std::vector<std::string> lines;
    std::size_t bodyStart = 0;
    if (!splitHeader(content, lines, bodyStart)) {
        failure = "it is truncated: it ends inside its header";
        return false;
    }
    if (!checkHeader(lines, game, failure))
        return false;
    long passes = 0;
    std::uint64_t bodySize = 0, checksum = 0;
    if (std::sscanf(lines[3].c_str(), "passes %ld", &passes) != 1 ||
        std::sscanf(lines[4].c_str(), "body %" SCNu64 " bytes, checksum %" SCNx64, &bodySize,
                    &checksum) != 2 ||
        !lines[5].empty()) {
        failure = "its header has been changed: its counts cannot be read";
        return false;
    }
    const std::uint64_t present = content.size() - bodyStart;
    // Size is compared before the checksum, so that a shortened or lengthened file gets its own
    // message and not just a mismatch.
    if (present < bodySize) {
        failure = "it is truncated: its records should take " + std::to_string(bodySize) +
                  " bytes, " + std::to_string(present) + " are there";
        return false;
    }
    if (present > bodySize) {
        failure =
            "it has been changed since it was recorded: " + std::to_string(present - bodySize) +
            " bytes follow its records";
        return false;
    }
    if (addToChecksum(initialChecksum, content.data() + bodyStart, present) != checksum) {
        failure = "it has been changed since it was recorded: its records do not match the "
                  "checksum in its header";
        return false;
    }
    // Until here the caller's records are untouched; a failure below leaves those parsed so far in
    // the vector.
    records.clear();
    long passEnds = 0;
    std::size_t at = bodyStart;
    for (int lineNumber = 7; at < content.size(); ++lineNumber) {
        std::size_t end = content.find('\n', at);
        // A last line without a line end runs to the end of the content; `at` then passes the size
        // and the loop stops.
        if (end == std::string::npos)
            end = content.size();
        ReplayRecord record;
        if (!parseRecord(content.substr(at, end - at), record)) {
            failure = "its line " + std::to_string(lineNumber) + " is no record";
            return false;
        }
        passEnds += record.kind == ReplayRecord::Kind::PassEnd ? 1 : 0;
        records.push_back(record);
        at = end + 1;
    }
    if (passEnds != passes) {
        failure = "its header counts " + std::to_string(passes) + " passes, its records " +
                  std::to_string(passEnds);
        return false;
    }
    return true;
}

} // namespace detail
} // namespace tb
