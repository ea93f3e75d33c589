// The table file's errors with their causes, through the core (prepareTable) and the public
// solver (vtr::Solver and vtr::TableFileError): what is missing is made, and only that; what is
// there but cannot be opened is reported with the system's reason and left exactly as it was; a
// file that opens but is not the table says whether it is short or of other content.
#include <gtest/gtest.h>
#include <vintaro/solver.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "src/table.h"
#include "tests/support/support.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#endif

namespace {

namespace fs = std::filesystem;
using vtr::TableFileError;
using Step = vtr::TableFileError::Step;
using vtr::test::generatedBytes;
using vtr::test::readFile;
using vtr::test::TempDir;
using vtr::test::writeFile;
// What goes wrong: nothing, or the step and cause of TableFileError (kOpen, kRead and kWrite
// with the system's error; kShort and kNotTable as the file is read).
enum class Kind { kNone, kOpen, kRead, kShort, kNotTable, kWrite };
#if !defined(_WIN32)
using vtr::test::makeSocket;
#endif

// One line per entry below `dir`, in name order: name, kind, and a regular file's bytes'
// length and whether they are the table. Compared before and after, it shows what changed.
std::string listing(const fs::path& dir) {
    std::vector<std::string> lines;
    const std::function<void(const fs::path&)> list = [&](const fs::path& at) {
        for (const auto& entry : fs::directory_iterator(at)) {
            const fs::file_status status = entry.symlink_status();
            std::string line = entry.path().lexically_relative(dir).generic_string() + " ";
            if (fs::is_symlink(status)) {
                line += "link to " + fs::read_symlink(entry.path()).generic_string();
            } else if (fs::is_regular_file(status)) {
                const std::string bytes = readFile(entry.path());
                line += "file " + std::to_string(bytes.size()) +
                        (bytes == generatedBytes() ? " table" : "");
            } else if (fs::is_directory(status)) {
                line += "directory";
                list(entry.path());
            } else {
                line += "other";
            }
            lines.push_back(line);
        }
    };
    list(dir);
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// What the table path is, made in a fresh directory, and what preparing the table there comes
// to. `problem` is kNone when the table is made or loaded; `code` is the system's error.
struct Row {
    const char* what;
    const char* path;  // relative to the directory
    std::function<void(const fs::path& dir)> make;
    bool found;
    Kind problem;
    std::error_code code;
    const char* reason;  // the reason TableFileError gives
    bool written;        // the table was written at `path`
};

std::vector<Row> rows() {
    const auto none = [](const fs::path&) {};
    std::vector<Row> rows = {
        {"nothing", "phase2.table", none, false, Kind::kNone, {}, "", true},
        {"a directory that is not there", "missing/phase2.table", none, false, Kind::kWrite,
         std::make_error_code(std::errc::no_such_file_or_directory), "no such file or directory",
         false},
        {"an empty file",
         "phase2.table",
         [](const fs::path& dir) { writeFile(dir / "phase2.table", ""); },
         true,
         Kind::kShort,
         {},
         "shorter than the table",
         false},
        {"the table but its last byte",
         "phase2.table",
         [](const fs::path& dir) { writeFile(dir / "phase2.table", generatedBytes().substr(1)); },
         true,
         Kind::kShort,
         {},
         "shorter than the table",
         false},
        {"zeros as long as the table",
         "phase2.table",
         [](const fs::path& dir) {
             writeFile(dir / "phase2.table", std::string(vtr::detail::kTableSize, '\0'));
         },
         true,
         Kind::kNotTable,
         {},
         "not the table",
         false},
        {"a directory", "phase2.table",
         [](const fs::path& dir) { fs::create_directory(dir / "phase2.table"); }, true, Kind::kRead,
         std::make_error_code(std::errc::is_a_directory), "is a directory", false},
        {"the table",
         "phase2.table",
         [](const fs::path& dir) { writeFile(dir / "phase2.table", generatedBytes()); },
         true,
         Kind::kNone,
         {},
         "",
         false},
    };
#if !defined(_WIN32)
    const std::vector<Row> posix = {
        {"a socket", "phase2.table", [](const fs::path& dir) { makeSocket(dir / "phase2.table"); },
         false, Kind::kOpen, std::make_error_code(std::errc::no_such_device_or_address),
         "no such device or address", false},
        {"a FIFO without a writer",
         "phase2.table",
         [](const fs::path& dir) { ASSERT_EQ(0, ::mkfifo((dir / "phase2.table").c_str(), 0600)); },
         true,
         Kind::kShort,
         {},
         "shorter than the table",
         false},
        {"a path through a file", "file/phase2.table",
         [](const fs::path& dir) { writeFile(dir / "file", "kept"); }, false, Kind::kOpen,
         std::make_error_code(std::errc::not_a_directory), "not a directory", false},
        // A link round a loop of links holds nothing: the link itself is replaced.
        {"a link to itself",
         "phase2.table",
         [](const fs::path& dir) { fs::create_symlink("phase2.table", dir / "phase2.table"); },
         false,
         Kind::kNone,
         {},
         "",
         true},
    };
    rows.insert(rows.end(), posix.begin(), posix.end());
#endif
    return rows;
}

TEST(TableFileErrors, EachSaysItsCauseAndWhatIsThereStaysAsItWas) {
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.what);
        // The core.
        {
            TempDir dir;
            row.make(dir.path());
            const std::string before = listing(dir.path());
            vtr::detail::Phase2Table table;
            vtr::test::Prepared expected;
            expected.step =
                row.problem == Kind::kOpen ? Step::kOpen
                : row.problem == Kind::kWrite || (row.problem == Kind::kNone && !row.found)
                    ? Step::kWrite
                    : Step::kRead;
            expected.status =
                row.problem == Kind::kShort      ? vtr::detail::Status(vtr::Errc::kShortFile)
                : row.problem == Kind::kNotTable ? vtr::detail::Status(vtr::Errc::kNotTable)
                                                 : vtr::detail::Status(row.code);
            EXPECT_EQ(expected, vtr::test::prepareTableFile(table.data(), dir / row.path));
            if (row.written) {
                // The table file's length as the format fixes it, written out.
                EXPECT_EQ(std::string(row.path) + " file 2985984 table\n", listing(dir.path()));
            } else {
                EXPECT_EQ(before, listing(dir.path()));
            }
        }
        // The public solver: the same, as an exception with the step, the cause and the text.
        TempDir dir;
        row.make(dir.path());
        const std::string before = listing(dir.path());
        const fs::path path = dir / row.path;
        if (row.problem == Kind::kNone) {
            const vtr::Solver solver({.table = path});
            EXPECT_EQ(row.found ? vtr::TableSource::kLoaded : vtr::TableSource::kWritten,
                      solver.source());
            continue;
        }
        try {
            const vtr::Solver solver({.table = path});
            ADD_FAILURE() << "no TableFileError";
        } catch (const TableFileError& e) {
            const TableFileError::Step step =
                row.problem == Kind::kOpen    ? TableFileError::Step::kOpen
                : row.problem == Kind::kWrite ? TableFileError::Step::kWrite
                                              : TableFileError::Step::kRead;
            const TableFileError::Cause cause =
                row.problem == Kind::kShort      ? TableFileError::Cause::kShort
                : row.problem == Kind::kNotTable ? TableFileError::Cause::kNotTable
                                                 : TableFileError::Cause::kSystem;
            EXPECT_EQ(step, e.step());
            EXPECT_EQ(cause, e.cause());
            EXPECT_EQ(row.problem == Kind::kShort      ? vtr::make_error_code(vtr::Errc::kShortFile)
                      : row.problem == Kind::kNotTable ? vtr::make_error_code(vtr::Errc::kNotTable)
                                                       : row.code,
                      e.code());
            EXPECT_EQ(path, e.path());
            EXPECT_EQ(row.reason, e.reason());
            EXPECT_EQ("table file " + path.string() + ": " + row.reason, e.what());
        }
        EXPECT_EQ(before, listing(dir.path()));
    }
}

// A path is handed to the system as a C string: a NUL in it would name another file. It is
// refused, and nothing is made; an empty path is no file, and the table is made in memory.
TEST(TableFileErrors, PathWithANulIsRefusedAndEmptyMakesNothing) {
    TempDir dir;
    const fs::path withNul(dir.path().native() + fs::path::string_type{'/', 'a', '\0', 'b'});
    try {
        const vtr::Solver solver({.table = withNul});
        ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ("the table file's path holds a NUL character", std::string(e.what()));
    }
    EXPECT_EQ(vtr::TableSource::kGenerated, vtr::Solver({.table = fs::path()}).source());
    EXPECT_EQ("", listing(dir.path()));
}

#if !defined(_WIN32)
// A file its owner keeps private (mode 000) in a directory anyone may write: a user who cannot
// open it gets the file error with the reason, and the file is neither replaced nor touched. As
// root the test is run by an unprivileged user (nobody) in a child process, since root may
// open any file.
TEST(TableFileErrors, UnreadableFileOfSomeoneElseIsNeverReplaced) {
    TempDir dir;
    fs::permissions(dir.path(), fs::perms::all);
    const fs::path file = dir / "phase2.table";
    writeFile(file, "someone's file");
    fs::permissions(file, fs::perms::none);
    int pipe[2];
    ASSERT_EQ(0, ::pipe(pipe));
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(pipe[0]);
        std::string report;
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            report = std::string("skip: cannot become user nobody: ") + std::strerror(errno);
        } else {
            try {
                const vtr::Solver solver({.table = file});
                report = "no TableFileError";
            } catch (const TableFileError& e) {
                report = e.what();
                if (e.step() != TableFileError::Step::kOpen) report += " (not the open step)";
            } catch (const std::exception& e) {
                report = std::string("other exception: ") + e.what();
            }
        }
        const ssize_t put = ::write(pipe[1], report.data(), report.size());
        ::_exit(put == static_cast<ssize_t>(report.size()) ? 0 : 1);
    }
    ::close(pipe[1]);
    std::string report;
    char buffer[512];
    for (ssize_t got; (got = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, got);
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (report.starts_with("skip: ")) GTEST_SKIP() << report.substr(6);
    EXPECT_EQ("table file " + file.string() + ": permission denied", report);
    EXPECT_EQ(fs::perms::none, fs::status(file).permissions());
    fs::permissions(file, fs::perms::owner_read);
    EXPECT_EQ("phase2.table file 14\n", listing(dir.path()));
}
#endif

}  // namespace
