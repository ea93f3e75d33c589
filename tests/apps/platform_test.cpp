// What every platform must do alike with the table file and the standard streams, through the
// platform seam (src/platform/file.h): several first starts at once, a replace while the file
// is open for reading, a directory in the file's place, CRLF line ends on standard input.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "src/platform/file.h"
#include "src/table.h"
#include "tests/support/programs.h"

namespace {

using namespace vtr;
using namespace vtr::detail;
using vtr::test::generatedBytes;
using vtr::test::generatedTable;
using vtr::test::readFile;
using vtr::test::runProgram;
using vtr::test::TempDir;
using vtr::test::writeFile;

std::size_t entriesIn(const TempDir& dir) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir.path()),
                                                  std::filesystem::directory_iterator()));
}

// Starts racing for the same missing file each generate or load, none fails, and one whole
// table is left with nothing beside it.
TEST(PlatformFile, SimultaneousFirstStartsAllSucceed) {
    TempDir dir;
    const auto file = dir / "phase2.table";
    constexpr int kStarts = 6;
    std::vector<vtr::test::Prepared> outcomes(kStarts);
    std::vector<std::unique_ptr<Phase2Table>> tables;
    for (int i = 0; i < kStarts; ++i) tables.push_back(std::make_unique<Phase2Table>());
    {
        std::vector<std::jthread> starts;
        for (int i = 0; i < kStarts; ++i) {
            starts.emplace_back(
                [&, i] { outcomes[i] = vtr::test::prepareTableFile(tables[i]->data(), file); });
        }
    }
    for (int i = 0; i < kStarts; ++i) {
        EXPECT_FALSE(outcomes[i].failed()) << "start " << i;
        EXPECT_EQ(generatedBytes(),
                  std::string(reinterpret_cast<const char*>(tables[i]->data()), kTableSize))
            << "start " << i;
    }
    EXPECT_EQ(generatedBytes(), readFile(file));
    EXPECT_EQ(1u, entriesIn(dir));
}

// Replacing a file another process is reading: where the platform allows it (POSIX) the file
// is replaced and the reader goes on reading what it opened; where it may refuse (Windows, while
// the reader holds it) the file is left as it was, and when what is there is already the very
// content to be written, which is what racing first starts meet, the replace has succeeded.
TEST(PlatformFile, ReplaceWhileOpenForReading) {
    TempDir dir;
    const auto file = dir / "phase2.table";
    writeFile(file, "old content");
    {
        platform::InputFile reader(file);
        ASSERT_TRUE(reader.opened());
        const bool replaced = !platform::replaceFileWhole(file, generatedTable(), kTableSize);
        std::uint8_t old[11];
        EXPECT_TRUE(reader.readExactly(old, sizeof old).complete);
        EXPECT_EQ("old content", std::string(reinterpret_cast<const char*>(old), sizeof old));
#if defined(_WIN32)
        EXPECT_TRUE(readFile(file) == (replaced ? generatedBytes() : "old content"));
#else
        EXPECT_TRUE(replaced);
        EXPECT_TRUE(readFile(file) == generatedBytes());
#endif
        EXPECT_EQ(1u, entriesIn(dir));
    }
    writeFile(file, generatedBytes());
    platform::InputFile reader(file);
    ASSERT_TRUE(reader.opened());
    EXPECT_EQ(std::error_code(), platform::replaceFileWhole(file, generatedTable(), kTableSize));
    EXPECT_TRUE(readFile(file) == generatedBytes());
    EXPECT_EQ(1u, entriesIn(dir));
}

TEST(PlatformFile, MissingFileIsNotOpenedAndShortFileIsNotRead) {
    TempDir dir;
    const platform::InputFile missing(dir / "phase2.table");
    EXPECT_FALSE(missing.opened());
    EXPECT_TRUE(missing.missing());
    EXPECT_EQ(missing.openError(), std::errc::no_such_file_or_directory);
    writeFile(dir / "short", "abc");
    platform::InputFile in(dir / "short");
    ASSERT_TRUE(in.opened());
    std::uint8_t bytes[4];
    const platform::ReadOutcome read = in.readExactly(bytes, sizeof bytes);
    EXPECT_FALSE(read.complete);
    EXPECT_EQ(std::error_code(), read.error);
}

// The table is written and read as raw bytes: no line-end translation of its 0x0A bytes.
TEST(PlatformFile, TableBytesSurviveTheRoundTripUnchanged) {
    TempDir dir;
    std::string bytes(kTableSize, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = "\n\r\x1A\x00\xFF"[i % 5];
    ASSERT_FALSE(platform::replaceFileWhole(
        dir / "t", reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    EXPECT_TRUE(bytes == readFile(dir / "t"));
    auto back = std::make_unique<std::uint8_t[]>(bytes.size());
    platform::InputFile in(dir / "t");
    ASSERT_TRUE(in.readExactly(back.get(), bytes.size()).complete);
    EXPECT_TRUE(bytes == std::string(reinterpret_cast<const char*>(back.get()), bytes.size()));
}

TEST(PlatformProgram, DirectoryInTheFilesPlaceGivesTheFileError) {
    TempDir dir;
    std::filesystem::create_directory(dir / "phase2.table");
    const auto run = runProgram(VINTARO_EXE, dir.path(), "q\n");
    EXPECT_EQ(1, run.status);
    EXPECT_EQ(vtr::test::kBanner + vtr::test::kFound, run.out);
    EXPECT_EQ(vtr::test::kFileError, run.err);
}

// Scramble lines ending in CRLF read as their LF twins; on Windows, where standard input is in
// text mode, "q" with CRLF quits as well.
TEST(PlatformProgram, CrlfLinesReadAsLfLines) {
    const vtr::test::TableDir dir;
    const std::string scrambles = "9 1 10 10 1 11 10 2 7 3 1 6 3 2\n1 2 3\n";
    auto crlf = std::regex_replace(scrambles, std::regex("\n"), "\r\n");
#if defined(_WIN32)
    const std::string quit = "q\n", quitCrlf = "q\r\n";
#else
    const std::string quit = "q\n", quitCrlf = "q\n";
#endif
    const auto lf = runProgram(VINTARO_EXE, dir.path(), scrambles + quit);
    const auto cr = runProgram(VINTARO_EXE, dir.path(), crlf + quitCrlf);
    EXPECT_EQ(0, lf.status);
    EXPECT_EQ(0, cr.status);
    EXPECT_NE(std::string::npos, lf.out.find("10 moves is optimal:\n"));
    EXPECT_EQ(vtr::test::withoutTimes(lf.out), vtr::test::withoutTimes(cr.out));
    EXPECT_EQ("", cr.err);
}

}  // namespace
