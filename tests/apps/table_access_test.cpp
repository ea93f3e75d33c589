// The programs and a table file they cannot use, run as a user runs them, each in a process of
// its own. Started without arguments they keep their words exactly ("Something wrong with file
// phase2.table!"); with options they say the file and the reason on one line. Either way
// something that is there but cannot be opened is never replaced: only a missing file is made.
//
// Some cases need another user (a file root could open, since root opens any file) or a small
// file system of their own (a full disk): as root the test runs those programs as the user
// nobody, or in a mount namespace of their own; where that is refused they are skipped.
#include <gtest/gtest.h>

#if defined(_WIN32)

TEST(TableAccess, NeedsPosix) {
    GTEST_SKIP() << "these tests use POSIX users, sockets, file modes and mounts";
}

#else

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "apps/common/table_start.h"
#include "src/table.h"
#include "tests/support/process.h"
#include "tests/support/programs.h"

namespace {

namespace fs = std::filesystem;
using vtr::test::makeSocket;
using vtr::test::ProgramRun;
using vtr::test::TempDir;
using vtr::test::writeFile;

const std::string kBanner = "Vintaro: optimal solutions for the 14-dial puzzle\n";
const std::string kStatsBanner = "Vintaro (Statistics Version)\n";
const std::string kGenerating = vtr::app::kTableGeneratingMessage;
const std::string kFound = vtr::app::kTableFoundMessage;

// A child exits with this when what it had to do before starting the program was refused.
constexpr int kRefused = 125;

// Runs `exe` with `args` in `dir`, `input` on standard input, as a user runs it: `inChild` runs
// first in the child process (changing its user, say), and reports a refusal on standard error
// before exiting with kRefused.
ProgramRun run(const std::string& exe, const fs::path& dir, const std::string& input,
               const std::vector<std::string>& args, const std::function<void()>& inChild = {}) {
    TempDir io;
    writeFile(io / "in", input);
    const int in = ::open((io / "in").c_str(), O_RDONLY | O_CLOEXEC);
    const int out = ::open((io / "out").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    const int err = ::open((io / "err").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        if (inChild) inChild();
        if (::chdir(dir.c_str()) != 0) ::_exit(kRefused);
        // Through the emulator of a cross build's tests where there is one.
        std::vector<std::string> words;
        std::istringstream emulator(vtr::test::kProgramEmulator);
        for (std::string word; emulator >> word;) words.push_back(word);
        words.push_back(exe);
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(in);
    ::close(out);
    ::close(err);
    ProgramRun result;
    int raw = 0;
    while (::waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
    }
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = vtr::test::readFile(io / "out");
    result.err = vtr::test::readFile(io / "err");
    return result;
}

// In a child: becomes the user nobody when root, so that file modes hold.
void becomeUnprivileged() {
    if (::geteuid() != 0) return;
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) {
        std::fprintf(stderr, "cannot become user nobody: %s", std::strerror(errno));
        ::_exit(kRefused);
    }
}

// In a child: a tmpfs of `options` over `dir`, in a mount namespace of the child's own.
std::function<void()> smallDisk(const fs::path& dir, const char* options) {
    return [dir, options] {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", dir.c_str(), "tmpfs", 0, options) != 0) {
            std::fprintf(stderr, "cannot mount a tmpfs: %s", std::strerror(errno));
            ::_exit(kRefused);
        }
    };
}

// A directory that the user nobody may write in.
struct SharedDir : TempDir {
    SharedDir() { fs::permissions(path(), fs::perms::all); }
};

// Something in the table file's place that the program cannot open: a socket (which nobody can
// open), and a file of someone else's with mode 000 (which only root can open).
struct Unopenable {
    const char* what;
    bool unprivileged;  // run the program as nobody when the test runs as root
    std::function<void(const fs::path&)> make;
};

const Unopenable kUnopenable[] = {
    {"a socket", false, makeSocket},
    {"a file of mode 000", true,
     [](const fs::path& file) {
         writeFile(file, "someone's file");
         fs::permissions(file, fs::perms::none);
     }},
};

// What is at `file`: its kind, its mode and, for a file, its bytes (or their count).
std::string stateOf(const fs::path& file) {
    struct stat status {};
    if (::lstat(file.c_str(), &status) != 0) return "nothing";
    std::string state = S_ISSOCK(status.st_mode)  ? "socket"
                        : S_ISREG(status.st_mode) ? "file"
                                                  : "other";
    state += " mode " + std::to_string(status.st_mode & 07777);
    if (S_ISREG(status.st_mode)) {
        ::chmod(file.c_str(), 0400);
        const std::string bytes = vtr::test::readFile(file);
        ::chmod(file.c_str(), status.st_mode & 07777);
        state += bytes.size() <= 64 ? " holding \"" + bytes + "\""
                                    : " of " + std::to_string(bytes.size()) + " bytes";
    }
    return state;
}

// Started without arguments in a directory whose phase2.table cannot be opened, each program
// says what it says when it cannot write a table it made: the generating message, then the
// file error, status 1; and what is there stays as it was.
TEST(TableAccess, WithoutArgumentsSomethingUnopenableIsKeptAndIsTheFileError) {
    struct Program {
        const char* exe;
        const char* input;
        const std::string& banner;
    };
    const Program programs[] = {{VINTARO_EXE, "q\n", kBanner},
                                {VINTARO_STATS_EXE, "0 0\n", kStatsBanner}};
    for (const Unopenable& thing : kUnopenable) {
        for (const Program& program : programs) {
            SCOPED_TRACE(std::string(program.exe) + " with " + thing.what);
            SharedDir dir;
            thing.make(dir / "phase2.table");
            const std::string before = stateOf(dir / "phase2.table");
            const ProgramRun result =
                run(program.exe, dir.path(), program.input, {},
                    thing.unprivileged ? std::function<void()>(becomeUnprivileged) : nullptr);
            if (result.status == kRefused) GTEST_SKIP() << result.err;
            EXPECT_EQ(1, result.status);
            EXPECT_EQ(program.banner + kGenerating, result.out);
            EXPECT_EQ(vtr::app::kTableFileErrorMessage, result.err);
            EXPECT_EQ(before, stateOf(dir / "phase2.table"));
            EXPECT_EQ(1,
                      std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()));
        }
    }
}

#ifdef VINTARO_WITH_OPTIONS
// The four ways the programs are started with a table path: each with its output before the
// error (the banner and the table message, or nothing in batch mode) and its program name.
struct Mode {
    const char* name;
    const char* exe;
    const char* program;
    std::vector<std::string> args;
    const char* input;
    const std::string* banner;  // nothing before the table message when null
};

const Mode kModes[] = {
    {"batch", VINTARO_EXE, "vintaro", {"--batch"}, "0 0 0 0 0 0 0 0 0 0 0 0 0 0\n", nullptr},
    {"interactive", VINTARO_EXE, "vintaro", {}, "q\n", &kBanner},
    {"counted statistics",
     VINTARO_STATS_EXE,
     "vintaro_stats",
     {"--count", "1", "--stop", "0"},
     "",
     &kStatsBanner},
    {"asking statistics",
     VINTARO_STATS_EXE,
     "vintaro_stats",
     {"--seed", "1"},
     "0 0\n",
     &kStatsBanner},
};

// A table path and what the programs say of it with options: the reason, and whether the file
// was found (the table message before the error).
struct Cause {
    const char* what;
    const char* path;
    std::function<void(const fs::path& dir)> make;
    const char* reason;
    bool found;
    std::function<void()> inChild = {};
};

void expectTableFileError(const Mode& mode, const Cause& cause, const ProgramRun& result) {
    EXPECT_EQ(1, result.status);
    EXPECT_EQ(mode.banner ? *mode.banner + (cause.found ? kFound : kGenerating) : "", result.out);
    EXPECT_EQ(std::string(mode.program) + ": table file " + cause.path + ": " + cause.reason + "\n",
              result.err);
}

// With --table, a file that cannot be used is named with the reason, in every mode of both
// programs; and the file stays as it was.
TEST(TableAccess, WithOptionsTheFileErrorSaysTheReason) {
    const auto none = [](const fs::path&) {};
    const Cause causes[] = {
        {"an empty file", "t", [](const fs::path& d) { writeFile(d / "t", ""); },
         "shorter than the table", true},
        {"zeros", "t",
         [](const fs::path& d) { writeFile(d / "t", std::string(vtr::detail::kTableSize, '\0')); },
         "not the table", true},
        {"a directory", "t", [](const fs::path& d) { fs::create_directory(d / "t"); },
         "is a directory", true},
        {"a socket", "t", [](const fs::path& d) { makeSocket(d / "t"); },
         "no such device or address", false},
        {"a path through a file", "f/t", [](const fs::path& d) { writeFile(d / "f", ""); },
         "not a directory", false},
        {"a missing directory", "no/t", none, "no such file or directory", false},
        {"a file of mode 000", "t",
         [](const fs::path& d) {
             writeFile(d / "t", "x");
             fs::permissions(d / "t", fs::perms::none);
         },
         "permission denied", false, becomeUnprivileged},
        {"a directory nobody may write", "ro/t",
         [](const fs::path& d) {
             fs::create_directory(d / "ro");
             fs::permissions(d / "ro", fs::perms::owner_read | fs::perms::owner_exec |
                                           fs::perms::others_read | fs::perms::others_exec);
         },
         "permission denied", false, becomeUnprivileged},
    };
    for (const Cause& cause : causes) {
        for (const Mode& mode : kModes) {
            SCOPED_TRACE(std::string(mode.name) + " with " + cause.what);
            SharedDir dir;
            cause.make(dir.path());
            const std::string before = stateOf(dir / cause.path);
            std::vector<std::string> args = mode.args;
            args.insert(args.end(), {"--table", cause.path});
            const ProgramRun result = run(mode.exe, dir.path(), mode.input, args, cause.inChild);
            if (result.status == kRefused) GTEST_SKIP() << result.err;
            expectTableFileError(mode, cause, result);
            EXPECT_EQ(before, stateOf(dir / cause.path));
        }
    }
}

// A disk too small for the table: the system's reason for a full disk.
TEST(TableAccess, WithOptionsAFullDiskSaysSo) {
    const Cause full{"a full disk", "phase2.table", {}, "no space left on device", false};
    for (const Mode& mode : kModes) {
        SCOPED_TRACE(mode.name);
        TempDir dir;
        std::vector<std::string> args = mode.args;
        args.insert(args.end(), {"--table", full.path});
        const ProgramRun result =
            run(mode.exe, dir.path(), mode.input, args, smallDisk(dir.path(), "size=1m"));
        if (result.status == kRefused) GTEST_SKIP() << result.err;
        expectTableFileError(mode, full, result);
    }
}

// An empty path names no file: a usage error, status 2, nothing else done.
TEST(TableAccess, EmptyTablePathIsAUsageError) {
    for (const Mode& mode : kModes) {
        SCOPED_TRACE(mode.name);
        TempDir dir;
        std::vector<std::string> args = mode.args;
        args.insert(args.end(), {"--table", ""});
        const ProgramRun result = run(mode.exe, dir.path(), mode.input, args);
        EXPECT_EQ(2, result.status);
        EXPECT_EQ("", result.out);
        EXPECT_EQ(std::string(mode.program) + ": --table: expected a path, not \"\"\n", result.err);
        EXPECT_TRUE(fs::is_empty(dir.path()));
    }
}

#endif

}  // namespace

#endif
