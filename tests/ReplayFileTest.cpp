// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// A recording's records written as the recorder writes them and read back whole: every field of
// every kind of input event survives, typed text with its spaces, line ends and UTF-8 included,
// and a record whose text is not what was written is refused.
#include <thrimble/ReplayFile.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

using tb::detail::InputEvent;
using tb::detail::ReplayFile;
using tb::detail::ReplayRecord;

ReplayRecord eventRecord(InputEvent event) {
    ReplayRecord record;
    record.kind = ReplayRecord::Kind::Event;
    record.event = std::move(event);
    return record;
}

// A file as the recorder leaves it: the finished header over the body's lines.
std::string writeRecording(const std::vector<ReplayRecord>& records, const std::string& name) {
    std::string body;
    for (const ReplayRecord& record : records)
        body += ReplayFile::line(record);
    const std::uint64_t checksum =
        ReplayFile::addToChecksum(ReplayFile::initialChecksum, body.data(), body.size());
    const std::string path = (std::filesystem::current_path() / name).string();
    std::ofstream(path, std::ios::binary)
        << ReplayFile::header("test", 1, body.size(), checksum) << body;
    return path;
}

TEST(ReplayFileTest, EveryFieldOfEveryEventComesBackAsWritten) {
    std::vector<ReplayRecord> records;
    InputEvent typed;
    typed.type = InputEvent::Type::TextEntered;
    typed.text = "a b\n\xc3\xbc";
    records.push_back(eventRecord(typed));
    InputEvent key;
    key.type = InputEvent::Type::KeyPressed;
    key.key = tb::Key::PageDown;
    key.alt = key.shift = key.control = true;
    records.push_back(eventRecord(key));
    InputEvent wheel;
    wheel.type = InputEvent::Type::MouseWheel;
    wheel.pixel = tb::Vector(100.25f, -3.5f);
    wheel.wheelDelta = -1.5f;
    records.push_back(eventRecord(wheel));
    InputEvent click;
    click.type = InputEvent::Type::MouseReleased;
    click.button = tb::MouseButton::Right;
    click.pixel = tb::Vector(1535, 1151);
    records.push_back(eventRecord(click));
    ReplayRecord pass;
    pass.kind = ReplayRecord::Kind::PassEnd;
    pass.number = 3;
    pass.checksum = 0x0123456789abcdefull;
    records.push_back(pass);

    std::vector<ReplayRecord> read;
    std::string failure;
    ASSERT_TRUE(ReplayFile::read(writeRecording(records, "all.replay"), "test", read, failure))
        << failure;
    ASSERT_EQ(read.size(), records.size());
    for (std::size_t i = 0; i + 1 < records.size(); ++i) {
        SCOPED_TRACE(i);
        const InputEvent& want = records[i].event;
        const InputEvent& got = read[i].event;
        EXPECT_EQ(got.type, want.type);
        EXPECT_EQ(got.key, want.key);
        EXPECT_EQ(got.alt, want.alt);
        EXPECT_EQ(got.shift, want.shift);
        EXPECT_EQ(got.control, want.control);
        EXPECT_EQ(got.button, want.button);
        EXPECT_EQ(got.pixel.x, want.pixel.x);
        EXPECT_EQ(got.pixel.y, want.pixel.y);
        EXPECT_EQ(got.wheelDelta, want.wheelDelta);
        EXPECT_EQ(got.text, want.text);
    }
    EXPECT_EQ(read.back().checksum, pass.checksum);
    EXPECT_EQ(read.back().number, 3u);
}

TEST(ReplayFileTest, ARecordWhoseTypedTextIsNoTextIsRefused) {
    ReplayRecord record = eventRecord(InputEvent{});
    std::string line = ReplayFile::line(record);
    ASSERT_EQ(line.substr(line.size() - 3), " -\n");
    // The same record with text that is not hexadecimal, its checksum made to fit.
    line.replace(line.size() - 2, 1, "zz");
    std::string body = line;
    const std::uint64_t checksum =
        ReplayFile::addToChecksum(ReplayFile::initialChecksum, body.data(), body.size());
    const std::string path = (std::filesystem::current_path() / "bad.replay").string();
    std::ofstream(path, std::ios::binary)
        << ReplayFile::header("test", 0, body.size(), checksum) << body;
    std::vector<ReplayRecord> read;
    std::string failure;
    EXPECT_FALSE(ReplayFile::read(path, "test", read, failure));
    EXPECT_NE(failure, "");
}

} // namespace
