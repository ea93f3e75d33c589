// Writes that fail and hostile names where the table file belongs: a full disk, a file size
// limit, a read-only or removed directory, links, directories, devices and FIFOs in the table
// file's place. Each start gives the generating or found message, the file error and status 1,
// and leaves the directory as it found it. The programs run as built, each in a process of its
// own (tests/support/process.h). Some tests mount small or read-only file systems in a mount
// namespace private to the test process, which needs root; they skip where that is refused.
#include <gtest/gtest.h>

#if defined(_WIN32)

TEST(Reliability, NeedsPosix) {
    GTEST_SKIP() << "these tests run the programs as POSIX processes (fork, rlimits, mount "
                    "namespaces); Windows has none of them";
}

#else

#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>

#include "src/table.h"
#include "tests/support/process.h"
#include "tests/support/programs.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace vtr::test;
using vtr::detail::kTableSize;

// A first start that fails to write the table: the generating message, the file error, status 1.
void expectWriteFailure(const QuickStart& program, const Outcome& outcome) {
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, program.banner + kGenerating);
    EXPECT_EQ(outcome.err, kFileError);
}

// A first start where the table fits, which writes it and leaves only it, or does not, which
// gives the file error and leaves nothing.
void expectWrittenOrNothing(bool fits, const QuickStart& program, const Outcome& outcome,
                            const fs::path& dir) {
    if (fits) {
        expectFirstStart(program, outcome);
        EXPECT_EQ(describe(dir).listing, kOnlyTheTable);
    } else {
        expectWriteFailure(program, outcome);
        EXPECT_EQ(describe(dir).listing, "");
    }
}

// =============================================================================================
// Writes that fail.

TEST(WriteFailure, FullDiskGivesTheFileErrorAndLeavesNothing) {
    if (!privateMounts().empty()) GTEST_SKIP() << "cannot mount a small tmpfs: " << privateMounts();
    struct Disk {
        const char* options;
        bool fits;
    };
    const Disk disks[] = {
        {"size=1m", false},      // room for a third of the table
        {"size=2912k", false},   // room for all of it but its last page
        {"nr_inodes=1", false},  // room, but no inode for a new file
        {"size=3m", true},       // room for the table: the same mount, not full
    };
    for (const Disk& disk : disks) {
        for (const QuickStart* program : kBothPrograms) {
            SCOPED_TRACE(std::string(program->name) + " on a tmpfs with " + disk.options);
            TempDir dir;
            const ScopedMount mount(dir.path(), "tmpfs", 0, disk.options);
            ASSERT_EQ(mount.error(), "");
            const Outcome outcome = run(*program, dir.path());
            expectWrittenOrNothing(disk.fits, *program, outcome, dir.path());
        }
    }
}

TEST(WriteFailure, FileSizeLimitGivesTheFileErrorAndLeavesNothing) {
    struct Limit {
        rlim_t bytes;
        bool fits;
    };
    const Limit limits[] = {
        {0, false}, {1 << 20, false}, {kTableSize - 1, false}, {kTableSize, true}};
    for (const Limit& limit : limits) {
        for (const QuickStart* program : kBothPrograms) {
            SCOPED_TRACE(std::string(program->name) + " limited to " + std::to_string(limit.bytes) +
                         " bytes a file");
            TempDir dir;
            const Outcome outcome = run({program->exe, dir.path(), program->input, [&limit] {
                                             const rlimit size{limit.bytes, limit.bytes};
                                             ::setrlimit(RLIMIT_FSIZE, &size);
                                             // A write past the limit then fails with EFBIG instead
                                             // of ending the process.
                                             ::signal(SIGXFSZ, SIG_IGN);
                                         }});
            expectWrittenOrNothing(limit.fits, *program, outcome, dir.path());
        }
    }
}

TEST(WriteFailure, ReadOnlyDirectoryGivesTheFileError) {
    if (!privateMounts().empty()) {
        if (::geteuid() == 0) {
            GTEST_SKIP() << "cannot mount a read-only directory: " << privateMounts();
        }
        // Without root, permission bits are enough to keep a directory from being written.
        for (const QuickStart* program : kBothPrograms) {
            SCOPED_TRACE(std::string(program->name) + " in a directory without write permission");
            TempDir dir;
            fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
            expectWriteFailure(*program, run(*program, dir.path()));
            EXPECT_EQ(describe(dir.path()).listing, "");
            fs::permissions(dir.path(), fs::perms::owner_all);
        }
        return;
    }
    for (const bool bind : {true, false}) {
        for (const QuickStart* program : kBothPrograms) {
            SCOPED_TRACE(std::string(program->name) +
                         (bind ? " in a read-only bind mount" : " on a read-only tmpfs"));
            TempDir dir;
            const auto mount =
                bind ? std::make_unique<ScopedMount>(dir.path())
                     : std::make_unique<ScopedMount>(dir.path(), "tmpfs", MS_RDONLY, "size=8m");
            ASSERT_EQ(mount->error(), "");
            expectWriteFailure(*program, run(*program, dir.path()));
            EXPECT_EQ(describe(dir.path()).listing, "");
        }
    }
}

TEST(WriteFailure, RemovedWorkingDirectoryGivesTheFileError) {
    for (const QuickStart* program : kBothPrograms) {
        SCOPED_TRACE(program->name);
        TempDir base;
        const fs::path gone = base / "gone";
        fs::create_directory(gone);
        // The program starts in a directory that no longer exists: nothing can be created in it.
        expectWriteFailure(*program, run({program->exe, gone, program->input,
                                          [&gone] { ::rmdir(gone.c_str()); }}));
        EXPECT_FALSE(fs::exists(gone));
    }
}

TEST(WriteFailure, TablePathInAMissingDirectoryGivesTheFileError) {
    TempDir dir;
    vtr::detail::Phase2Table table;
    const vtr::test::Prepared prepared =
        vtr::test::prepareTableFile(table.data(), dir / "missing" / "phase2.table");
    EXPECT_FALSE(prepared.found());
    EXPECT_TRUE(prepared.failed());
    EXPECT_EQ(describe(dir.path()).listing, "");
}

// =============================================================================================
// Hostile names where the table file belongs.

// A link whose target is missing cannot be opened, so the table is generated; the link itself
// is then replaced by the table, and nothing is ever created at its target.
TEST(HostileName, DanglingLinkIsReplacedAndNeverWrittenThrough) {
    TempDir elsewhere;
    struct Link {
        const char* what;
        fs::path target;
    };
    const Link links[] = {
        {"a missing file beside it", "missing"},
        {"a missing file in another directory", elsewhere / "missing"},
        {"a file in a missing directory", "nowhere/missing"},
        {"itself", "phase2.table"},
    };
    for (const Link& link : links) {
        for (const QuickStart* program : kBothPrograms) {
            SCOPED_TRACE(std::string(program->name) + ", link to " + link.what);
            TempDir dir;
            fs::create_symlink(link.target, dir / "phase2.table");
            expectFirstStart(*program, run(*program, dir.path()));
            EXPECT_EQ(describe(dir.path()).listing, kOnlyTheTable);
            EXPECT_TRUE(fs::is_empty(elsewhere.path()));
        }
    }
}

// Things that open for reading but cannot be the table: the found message, then the file error,
// status 1, and the thing left as it was.
TEST(HostileName, SomethingOtherThanAFileGivesTheFileError) {
    TempDir elsewhere;
    struct Thing {
        const char* what;
        std::function<void(const fs::path& table)> make;
        std::string listing;
    };
    const Thing things[] = {
        {"a directory",
         [](const fs::path& table) {
             fs::create_directory(table);
             writeFile(table / "kept", "kept");
         },
         "phase2.table directory damaged\n"},
        {"a link to a directory",
         [&](const fs::path& table) { fs::create_directory_symlink(elsewhere.path(), table); },
         "phase2.table link to " + elsewhere.path().string() + " damaged\n"},
        {"a link to /dev/zero",
         [](const fs::path& table) { fs::create_symlink("/dev/zero", table); },
         "phase2.table link to /dev/zero damaged\n"},
    };
    for (const Thing& thing : things) {
        for (const QuickStart* program : kBothPrograms) {
            SCOPED_TRACE(std::string(program->name) + ", phase2.table is " + thing.what);
            TempDir dir;
            thing.make(dir / "phase2.table");
            const Outcome outcome = run(*program, dir.path());
            EXPECT_EQ(outcome.status, 1);
            EXPECT_EQ(outcome.out, program->banner + kFound);
            EXPECT_EQ(outcome.err, kFileError);
            EXPECT_EQ(describe(dir.path()).listing, thing.listing);
        }
    }
    EXPECT_TRUE(fs::is_empty(elsewhere.path()));
}

// A FIFO in place of the table, with no writer: a start that waited for one would hang for
// good; it must take the FIFO for an empty file, the file error.
TEST(HostileName, FifoGivesTheFileErrorInsteadOfHanging) {
    for (const QuickStart* program : kBothPrograms) {
        SCOPED_TRACE(program->name);
        TempDir dir;
        ASSERT_EQ(::mkfifo((dir / "phase2.table").c_str(), 0600), 0);
        const Outcome outcome = run({program->exe, dir.path(), program->input, {}}, 10s);
        EXPECT_FALSE(outcome.timedOut);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.out, program->banner + kFound);
        EXPECT_EQ(outcome.err, kFileError);
        EXPECT_EQ(describe(dir.path()).listing, "phase2.table other damaged\n");
    }
}

}  // namespace

#endif  // !_WIN32
