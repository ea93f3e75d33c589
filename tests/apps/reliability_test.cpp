// Reliability of both programs under faults: first starts run side by side or killed part-way,
// writes that fail, hostile names where the table file belongs, hostile input, and memory over
// long runs. The programs run as built, each in a process of its own, so what is checked is
// what a user sees: the exit status, the whole output texts and what stays in the directory.
//
// Some tests need root: they mount small or read-only file systems in a mount namespace private
// to the test process. Others trace the programs with ptrace, to kill them at chosen system
// calls or to read their peak memory as they exit. Where that is refused they skip and say why.
//
// All of it is built on POSIX processes (fork, pipes, signals, ptrace, mount namespaces); on
// Windows it is one skipped test, and tests/platform_test.cpp covers what every platform shares.

#include <gtest/gtest.h>

#if defined(_WIN32)

TEST(Reliability, NeedsPosix) {
    GTEST_SKIP() << "these tests run the programs as POSIX processes (fork, signals, ptrace, "
                    "mount namespaces); Windows has none of them";
}

#else

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "apps/common/table_start.h"
#include "apps/vintaro_stats/stats_run.h"
#include "src/puzzle.h"
#include "src/table.h"
#include "tests/support/support.h"
#ifdef VINTARO_WITH_OPTIONS
#include <vintaro/vintaro.h>

#include "src/scramble_line.h"
#endif

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace std::literals;
using vtr::app::kTableFileErrorMessage;
using vtr::app::kTableFoundMessage;
using vtr::app::kTableGeneratingMessage;
using vtr::detail::kTableSize;
using vtr::test::TempDir;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// ---------------------------------------------------------------------------------------------
// What the programs print.

const std::string kBanner = "Vintaro: optimal solutions for the 14-dial puzzle\n";
const std::string kStatsBanner = "Vintaro (Statistics Version)\n";
const std::string kPrompt = "Enter a scramble, or q to quit:\n";
const std::string kQuestions =
    "How many random solves?\n"
    "How many moves to stop searching at? (Enter 0 for optimal solves.)\n";

// The output with every elapsed-time figure replaced by "T", so that runs compare whole.
std::string withoutTimes(const std::string& text) {
    std::string result;
    std::size_t pos = 0;
    for (;;) {
        std::size_t from = std::string::npos;
        for (const std::string_view lead : {"Took "sv, "found in "sv}) {
            const std::size_t at = text.find(lead, pos);
            if (at != std::string::npos) from = std::min(from, at + lead.size());
        }
        const std::size_t to = from == std::string::npos ? from : text.find(" seconds.", from);
        if (to == std::string::npos) break;
        result.append(text, pos, from - pos);
        result += 'T';
        pos = to;
    }
    return result.append(text, pos);
}

// The average of no solves, 0.0 / 0.0, as the statistics program writes it on every platform.
std::string noSolveAverage() {
    return "-nan";
}

// A start of the interactive program that quits at once.
std::string quitOutput(const std::string& tableMessage) {
    return kBanner + tableMessage + "\n" + kPrompt;
}

// A start of the statistics program asked for no solves, its time figure replaced by "T".
std::string noSolveOutput(const std::string& tableMessage) {
    std::string text = kStatsBanner + tableMessage + kQuestions + "\nTook T seconds.\n";
    for (int k = 0; k <= 14; ++k) text += std::to_string(k) + "\t0\n";
    text += "Average: " + noSolveAverage() + "\n";
    const std::string zeros = " 0 0 0 0 0 0 0 0 0 0 0 0 0 0";
    text += "Easiest scramble (14 moves):\n" + zeros + "\nHardest scramble (0 moves):\n" + zeros;
    return text + "\n";
}

// A short, complete start of one of the programs and what it prints, the table message apart.
struct QuickStart {
    const char* name;
    const char* exe;
    const char* input;
    std::string (*output)(const std::string& tableMessage);
    const std::string& banner;
};
const QuickStart kInteractiveStart{"vintaro", VINTARO_EXE, "q\n", quitOutput, kBanner};
const QuickStart kStatsStart{"vintaro_stats", VINTARO_STATS_EXE, "0 0\n", noSolveOutput,
                             kStatsBanner};
const QuickStart* const kBothPrograms[] = {&kInteractiveStart, &kStatsStart};

// ---------------------------------------------------------------------------------------------
// Running a program as a process of its own.

struct Outcome {
    std::string out;
    std::string err;
    int status = -1;  // the exit status; -1 when a signal ended the process
    bool timedOut = false;
};

struct Launch {
    std::string exe;
    fs::path dir;
    std::string input;
    // Runs in the child, in `dir`, just before the program replaces it.
    std::function<void()> inChild;
    std::vector<std::string> args = {};
};

// Replaces the child by `exe` with `args`.
[[noreturn]] void execute(const std::string& exe, const std::vector<std::string>& args) {
    // Through the emulator of a cross build's tests where there is one (see tests/support.h).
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

// Holds children back until it opens, so that they start as nearly at once as can be.
class Gate {
  public:
    Gate() {
        if (::pipe2(fds_, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
    }
    ~Gate() {
        open();
        ::close(fds_[0]);
    }
    Gate(const Gate&) = delete;
    Gate& operator=(const Gate&) = delete;
    void open() {
        if (fds_[1] >= 0) ::close(fds_[1]);
        fds_[1] = -1;
    }
    // In a child: waits until the parent opens the gate.
    void pass() const {
        ::close(fds_[1]);
        char byte = 0;
        for (;;) {
            const ssize_t got = ::read(fds_[0], &byte, 1);
            if (got == 0 || (got < 0 && errno != EINTR)) return;
        }
    }

  private:
    int fds_[2] = {-1, -1};
};

struct Child {
    pid_t pid = -1;
    int in = -1;
    int out = -1;
    int err = -1;
    std::string input;
};

Child start(const Launch& launch, const Gate* gate = nullptr) {
    // A program that ends before reading all its input must not end the test with it.
    ::signal(SIGPIPE, SIG_IGN);
    int in[2];
    int out[2];
    int err[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 ||
        ::pipe2(err, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe2 failed");
    }
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        if (gate != nullptr) gate->pass();
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        if (::chdir(launch.dir.c_str()) != 0) ::_exit(126);
        ::signal(SIGPIPE, SIG_DFL);
        if (launch.inChild) launch.inChild();
        execute(launch.exe, launch.args);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    ::fcntl(in[1], F_SETFL, O_NONBLOCK);
    return Child{pid, in[1], out[0], err[0], launch.input};
}

// Feeds the child its input, collects its output and waits for its end. A child still running
// after `limit` is killed and reported as timed out.
Outcome finish(Child& child, std::chrono::milliseconds limit = 120s) {
    Outcome outcome;
    auto deadline = std::chrono::steady_clock::now() + limit;
    std::size_t written = 0;
    const auto closeFd = [](int& fd) {
        ::close(fd);
        fd = -1;
    };
    if (child.input.empty()) closeFd(child.in);
    while (child.out >= 0 || child.err >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left <= 0ms) {
            ::kill(child.pid, SIGKILL);
            outcome.timedOut = true;
            deadline += 24h;
            continue;
        }
        pollfd fds[3];
        int count = 0;
        if (child.in >= 0) fds[count++] = {child.in, POLLOUT, 0};
        if (child.out >= 0) fds[count++] = {child.out, POLLIN, 0};
        if (child.err >= 0) fds[count++] = {child.err, POLLIN, 0};
        if (::poll(fds, count, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
        for (int i = 0; i < count; ++i) {
            if (fds[i].revents == 0) continue;
            if (fds[i].fd == child.in) {
                const ssize_t put =
                    ::write(child.in, child.input.data() + written,
                            std::min<std::size_t>(child.input.size() - written, 1 << 16));
                if (put > 0) written += static_cast<std::size_t>(put);
                if ((put < 0 && errno != EAGAIN && errno != EINTR) ||
                    written == child.input.size()) {
                    closeFd(child.in);
                }
                continue;
            }
            char buffer[1 << 16];
            const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) {
                closeFd(fds[i].fd == child.out ? child.out : child.err);
            } else {
                (fds[i].fd == child.out ? outcome.out : outcome.err).append(buffer, got);
            }
        }
    }
    if (child.in >= 0) closeFd(child.in);
    int raw = 0;
    while (::waitpid(child.pid, &raw, 0) < 0 && errno == EINTR) {
    }
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return outcome;
}

Outcome run(const Launch& launch, std::chrono::milliseconds limit = 120s) {
    Child child = start(launch);
    return finish(child, limit);
}

Outcome run(const QuickStart& program, const fs::path& dir) {
    return run({program.exe, dir, program.input, {}});
}

// Runs `exe` under ptrace with its standard streams on /dev/null. It stops at the entry and at
// the exit of every system call; `atStop(n)` is called while it is stopped at the n-th of these
// stops and returns true to kill it right there.
struct Traced {
    int stops = 0;
    bool killed = false;
    int status = -1;  // exit status when it ran to its end; 125 when it could not be traced
};

Traced runTraced(const std::string& exe, const fs::path& dir,
                 const std::function<bool(int)>& atStop) {
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        if (::chdir(dir.c_str()) != 0) ::_exit(126);
        // LeakSanitizer cannot run in a traced process; leaks are the untraced tests' concern.
        const char* asan = std::getenv("ASAN_OPTIONS");
        ::setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":detect_leaks=0").c_str(), 1);
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(125);
        execute(exe, {});
    }
    Traced traced;
    int raw = 0;
    ::waitpid(pid, &raw, 0);  // stopped as the program is loaded
    if (!WIFSTOPPED(raw)) {
        traced.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        return traced;
    }
    ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    long pass = 0;
    for (;;) {
        ::ptrace(PTRACE_SYSCALL, pid, nullptr, pass);
        pass = 0;
        ::waitpid(pid, &raw, 0);
        if (WIFEXITED(raw) || WIFSIGNALED(raw)) {
            traced.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
            return traced;
        }
        if (WSTOPSIG(raw) != (SIGTRAP | 0x80)) {
            pass = WSTOPSIG(raw);
            continue;
        }
        if (atStop(++traced.stops)) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &raw, 0);
            traced.killed = true;
            return traced;
        }
    }
}

// Runs `exe` to its end with `input` and returns its output and its peak resident memory, read
// from /proc the moment it exits, while its memory is still there.
struct PeakRun {
    int status = -1;
    long peakKiB = -1;
    std::string out;
};

PeakRun runMeasuringPeak(const std::string& exe, const fs::path& dir, const std::string& input,
                         const std::vector<std::string>& args = {}) {
    TempDir io;
    vtr::test::writeFile(io / "in", input);
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        const int in = ::open((io / "in").c_str(), O_RDONLY);
        const int out = ::open((io / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(out, 2);
        if (::chdir(dir.c_str()) != 0) ::_exit(126);
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(125);
        execute(exe, args);
    }
    PeakRun result;
    int raw = 0;
    ::waitpid(pid, &raw, 0);
    if (WIFSTOPPED(raw)) {
        ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL);
        long pass = 0;
        for (;;) {
            ::ptrace(PTRACE_CONT, pid, nullptr, pass);
            pass = 0;
            ::waitpid(pid, &raw, 0);
            if (!WIFSTOPPED(raw)) break;
            if (raw >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
                std::ifstream status("/proc/" + std::to_string(pid) + "/status");
                for (std::string line; std::getline(status, line);) {
                    if (line.starts_with("VmHWM:")) result.peakKiB = std::stol(line.substr(6));
                }
            } else {
                pass = WSTOPSIG(raw);
            }
        }
    }
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = vtr::test::readFile(io / "out");
    return result;
}

// ---------------------------------------------------------------------------------------------
// What a directory holds.

struct DirState {
    // One line per entry in name order: name, kind, and size for files; a temporary table file
    // shows as "phase2.table.XXXXXX", and "phase2.table" says whether it holds the table.
    std::string listing;
    bool hasTable = false;    // some entry is named "phase2.table"
    bool tableWhole = false;  // and it is a regular file holding exactly the table
};

DirState describe(const fs::path& dir) {
    const std::string_view table(reinterpret_cast<const char*>(vtr::test::generatedTable()),
                                 kTableSize);
    DirState state;
    std::map<std::string, std::string> lines;
    int temporaries = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        const fs::file_status status = entry.symlink_status();
        std::string line;
        if (fs::is_regular_file(status)) {
            line = "file " + std::to_string(entry.file_size());
        } else if (fs::is_directory(status)) {
            line = "directory";
        } else if (fs::is_symlink(status)) {
            line = "link to " + fs::read_symlink(entry.path()).string();
        } else {
            line = "other";
        }
        if (name == vtr::detail::kTableFileName) {
            state.hasTable = true;
            state.tableWhole =
                fs::is_regular_file(status) && vtr::test::readFile(entry.path()) == table;
            line += state.tableWhole ? " whole" : " damaged";
        } else if (name.starts_with("phase2.table.") && name.size() == 19) {
            name = "phase2.table.XXXXXX#" + std::to_string(++temporaries);
        }
        lines[name] = line;
    }
    for (const auto& [name, line] : lines) state.listing += name + " " + line + "\n";
    return state;
}

const std::string kOnlyTheTable = "phase2.table file 2985984 whole\n";

// ---------------------------------------------------------------------------------------------
// Mounts private to this process and its children.

// Gives this process a mount namespace of its own, once; empty when it has one, or why not.
const std::string& privateMounts() {
    static const std::string why = []() -> std::string {
        if (::unshare(CLONE_NEWNS) != 0) return "unshare(CLONE_NEWNS): "s + std::strerror(errno);
        if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            return "making / private: "s + std::strerror(errno);
        }
        return "";
    }();
    return why;
}

// A mount over `target` for the life of the object.
class ScopedMount {
  public:
    ScopedMount(const fs::path& target, const char* type, unsigned long flags, const char* data)
        : target_(target) {
        if (::mount(type, target.c_str(), type, flags, data) != 0) {
            error_ = "mount "s + type + " " + (data ? data : "") + ": " + std::strerror(errno);
        }
    }
    // A read-only view of `target` over itself.
    explicit ScopedMount(const fs::path& target) : target_(target) {
        if (::mount(target.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0) {
            error_ = "bind mount: "s + std::strerror(errno);
        } else if (::mount(nullptr, target.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY,
                           nullptr) != 0) {
            error_ = "read-only remount: "s + std::strerror(errno);
            ::umount2(target.c_str(), MNT_DETACH);
        }
    }
    ~ScopedMount() {
        if (error_.empty()) ::umount2(target_.c_str(), MNT_DETACH);
    }
    ScopedMount(const ScopedMount&) = delete;
    ScopedMount& operator=(const ScopedMount&) = delete;
    const std::string& error() const { return error_; }

  private:
    fs::path target_;
    std::string error_;
};

// A first start that fails to write the table: the generating message, the file error, status 1.
void expectWriteFailure(const QuickStart& program, const Outcome& outcome) {
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, program.banner + kTableGeneratingMessage);
    EXPECT_EQ(outcome.err, kTableFileErrorMessage);
}

// A first start that generated the table, wrote it and quit.
void expectFirstStart(const QuickStart& program, const Outcome& outcome) {
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(withoutTimes(outcome.out), program.output(kTableGeneratingMessage));
    EXPECT_EQ(outcome.err, "");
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
// Simultaneous first starts.

TEST(SimultaneousFirstStarts, AllSucceedAndLeaveOneWholeTable) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TempDir dir;
        Gate gate;
        std::vector<std::pair<const QuickStart*, Child> > children;
        for (int i = 0; i < 8; ++i) {
            const QuickStart* program = kBothPrograms[i % 2];
            children.emplace_back(program,
                                  start({program->exe, dir.path(), program->input, {}}, &gate));
        }
        gate.open();
        int generating = 0;
        for (auto& [program, child] : children) {
            const Outcome outcome = finish(child);
            EXPECT_EQ(outcome.status, 0) << program->name;
            EXPECT_EQ(outcome.err, "") << program->name;
            const std::string out = withoutTimes(outcome.out);
            if (out == program->output(kTableGeneratingMessage)) {
                ++generating;
            } else {
                EXPECT_EQ(out, program->output(kTableFoundMessage)) << program->name;
            }
        }
        // The directory was empty, so at least the first to look found no file.
        EXPECT_GE(generating, 1);
        EXPECT_EQ(describe(dir.path()).listing, kOnlyTheTable);
    }
}

// =============================================================================================
// First starts killed part-way.

// The start after a killed one, in the directory it left: it succeeds, reading the table if one
// was left or writing it otherwise, and adds no file but the table.
void expectNextStartSucceeds(const QuickStart& program, const fs::path& dir, const DirState& left) {
    const Outcome outcome = run(program, dir);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(withoutTimes(outcome.out),
              program.output(left.hasTable ? kTableFoundMessage : kTableGeneratingMessage));
    const DirState after = describe(dir);
    EXPECT_TRUE(after.tableWhole);
    std::string expected = left.listing;
    if (!left.hasTable) expected.insert(0, kOnlyTheTable);
    EXPECT_EQ(after.listing, expected);
}

// Kills a first start at system calls throughout its run: around every change it makes to the
// directory, and at regular steps in between. Killed at any point, the directory holds no table
// file or the whole table, and the next start succeeds. The state is also checked at every
// stop of an undisturbed run, which is what a kill there would leave.
TEST(KilledFirstStart, LeavesNoTableOrTheWholeTableAtEverySystemCall) {
    TempDir probe;
    std::vector<DirState> seen;  // seen[n - 1]: the directory while stopped at stop n
    const Traced whole = runTraced(VINTARO_EXE, probe.path(), [&](int) {
        seen.push_back(describe(probe.path()));
        return false;
    });
    if (whole.status == 125) GTEST_SKIP() << "this process may not trace its children (ptrace)";
    ASSERT_EQ(whole.status, 0);
    ASSERT_EQ(describe(probe.path()).listing, kOnlyTheTable);

    std::set<int> killAt = {1, whole.stops};
    bool sawTemporary = false;
    for (int n = 1; n <= whole.stops; ++n) {
        const DirState& state = seen[n - 1];
        EXPECT_TRUE(!state.hasTable || state.tableWhole) << "at stop " << n << ":\n"
                                                         << state.listing;
        sawTemporary |= state.listing.find("phase2.table.XXXXXX") != std::string::npos;
        if (n % 16 == 0) killAt.insert(n);
        if (n > 1 && state.listing != seen[n - 2].listing) {
            // The system call between stops n - 1 and n changed the directory: kill before it,
            // after it, and one step later.
            killAt.insert({n - 1, n, std::min(n + 1, whole.stops)});
        }
    }
    // The run went through the temporary file to the table, so the kills cover the writing.
    EXPECT_TRUE(sawTemporary);
    // A start that changes the directory at many system calls (one per block written, say)
    // would make too many kills; every stop is checked above, so keep an even sample.
    constexpr std::size_t kMostKills = 64;
    if (killAt.size() > kMostKills) {
        const std::vector<int> all(killAt.begin(), killAt.end());
        killAt.clear();
        for (std::size_t i = 0; i < kMostKills; ++i) {
            killAt.insert(all[i * (all.size() - 1) / (kMostKills - 1)]);
        }
    }

    std::map<std::string, std::unique_ptr<TempDir> > leftStates;
    for (const int stop : killAt) {
        auto dir = std::make_unique<TempDir>();
        const Traced killed = runTraced(VINTARO_EXE, dir->path(), [&](int n) { return n == stop; });
        ASSERT_TRUE(killed.killed) << "stop " << stop;
        const DirState left = describe(dir->path());
        EXPECT_TRUE(!left.hasTable || left.tableWhole) << "killed at stop " << stop << ":\n"
                                                       << left.listing;
        leftStates.emplace(left.listing, std::move(dir));
    }
    // Starts from equal leftovers behave alike: one next start per distinct leftover.
    for (const auto& [listing, dir] : leftStates) {
        SCOPED_TRACE("next start after a kill that left:\n" + listing);
        const DirState left = describe(dir->path());
        expectNextStartSucceeds(kInteractiveStart, dir->path(), left);
    }
}

// The statistics program killed after delays spread over the length of a whole first start.
TEST(KilledFirstStart, StatisticsStartKilledAfterAnyDelayLeavesNoTableOrTheWholeTable) {
    const auto begin = std::chrono::steady_clock::now();
    {
        TempDir dir;
        expectFirstStart(kStatsStart, run(kStatsStart, dir.path()));
    }
    const auto length = std::chrono::steady_clock::now() - begin;
    constexpr int kSteps = 8;
    for (int step = 0; step <= kSteps; ++step) {
        const auto delay = length * step / kSteps;
        SCOPED_TRACE(
            "killed after " +
            std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(delay).count()) +
            " us");
        TempDir dir;
        Child child = start({kStatsStart.exe, dir.path(), kStatsStart.input, {}});
        std::this_thread::sleep_for(delay);
        ::kill(child.pid, SIGKILL);
        finish(child);
        const DirState left = describe(dir.path());
        EXPECT_TRUE(!left.hasTable || left.tableWhole) << left.listing;
        expectNextStartSucceeds(kStatsStart, dir.path(), left);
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
    EXPECT_EQ(vtr::detail::prepareTable(table.data(), dir / "missing" / "phase2.table"),
              (vtr::detail::TableFileOutcome{.found = false, .failed = true}));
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
             vtr::test::writeFile(table / "kept", "kept");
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
            EXPECT_EQ(outcome.out, program->banner + kTableFoundMessage);
            EXPECT_EQ(outcome.err, kTableFileErrorMessage);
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
        EXPECT_EQ(outcome.out, program->banner + kTableFoundMessage);
        EXPECT_EQ(outcome.err, kTableFileErrorMessage);
        EXPECT_EQ(describe(dir.path()).listing, "phase2.table other damaged\n");
    }
}

// =============================================================================================
// Hostile input.

// A directory holding the table, for runs that should find it.
class WithTable : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ = new TempDir;
        vtr::test::writeTableFile(*dir_ / "phase2.table");
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    static const fs::path& dir() { return dir_->path(); }

  private:
    static TempDir* dir_;
};
TempDir* WithTable::dir_ = nullptr;

using HostileInput = WithTable;

std::string repeated(const std::string& value, int count, const std::string& separator = " ") {
    std::string text;
    for (int i = 0; i < count; ++i) text += (i ? separator : "") + value;
    return text;
}

// Each hostile input reads as its tame twin: the interactive program gives the same output for
// both, ends at the end of input with status 0, and says nothing on standard error.
TEST_F(HostileInput, InteractiveInputReadsAsItsTameTwin) {
    const std::string fourteen = "1 2 3 4 5 6 7 8 9 10 11 12 13 14";
    const std::string megabyte(1 << 20, ' ');
    struct Case {
        const char* what;
        std::string hostile;
        std::string tame;
    };
    const Case cases[] = {
        // 10^n is 4 modulo 12 for every n of 2 or more.
        {"fourteen values of 75,000 digits", repeated("1" + std::string(75'000, '0'), 14) + "\nq\n",
         repeated("4", 14) + "\nq\n"},
        // 16^n - 1 is 3 modulo 12.
        {"a hex value of a million digits",
         "0x" + std::string(1 << 20, 'f') + " " + repeated("1", 13) + "\nq\n",
         "3 " + repeated("1", 13) + "\nq\n"},
        {"values far outside 32 bits",
         "4294967296 -4294967296 2147483648 -2147483649 9223372036854775808 "
         "-9223372036854775809 18446744073709551616 99999999999999999999 0x100000000 "
         "-0x80000001 040000000000 -0xffffffffffffffffffff 13 14\nq\n",
         "4 8 8 3 8 3 4 3 4 3 4 9 1 2\nq\n"},
        {"a megabyte of white space", megabyte + "\n" + megabyte + "\t\v\f\r" + fourteen + "\nq\n",
         "x\n" + fourteen + "\nq\n"},
        {"NUL bytes", "1 2 3 4 5 6 7\0 8 9 10 11 12 13 14\n\0\0\0\n"s + fourteen + "\0 junk\nq\n"s,
         "x\nx\n" + fourteen + "\nq\n"},
        // "q\r" is not the quit command: the run goes on to the end of input.
        {"CRLF line ends", fourteen + "\r\nq\r\n" + repeated("5", 14) + "\r\n",
         fourteen + "\nx\n" + repeated("5", 14) + "\n"},
        {"a megabyte line without a line end", fourteen + " " + std::string(1 << 20, 'z'),
         fourteen + "\n"},
        {"nothing at all", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome hostile = run({VINTARO_EXE, dir(), c.hostile, {}});
        const Outcome tame = run({VINTARO_EXE, dir(), c.tame, {}});
        EXPECT_FALSE(hostile.timedOut);
        EXPECT_EQ(hostile.status, 0);
        EXPECT_EQ(hostile.err, "");
        EXPECT_EQ(tame.status, 0);
        EXPECT_TRUE(tame.out.ends_with(kPrompt));
        EXPECT_EQ(withoutTimes(hostile.out), withoutTimes(tame.out));
    }
}

// Lines of 10 to 18 values in every form the reader takes (signs, hex, octal, up to a dozen
// digits), between runs of white space and now and then a stray character: most hold a
// scramble and are solved, some are rejected.
std::string randomValueLines(std::mt19937& engine, int lineCount) {
    const auto pick = [&engine](std::string_view from) { return from[engine() % from.size()]; };
    const auto appendPicks = [&](std::string& text, std::string_view digits, int count) {
        for (int i = 0; i < count; ++i) text += pick(digits);
    };
    std::string text;
    for (int line = 0; line < lineCount; ++line) {
        const int values = 10 + static_cast<int>(engine() % 9);
        for (int v = 0; v < values; ++v) {
            // A signed value may follow the one before with no white space between.
            const bool withSign = engine() % 3 == 0;
            const int spaces =
                withSign && engine() % 2 == 0 ? 0 : 1 + static_cast<int>(engine() % 2);
            appendPicks(text, " \t\v\f\r", spaces);
            if (withSign) text += pick("+-");
            const int digits = 1 + static_cast<int>(engine() % 12);
            switch (engine() % 3) {
                case 0:
                    text += pick("xX") == 'x' ? "0x" : "0X";
                    appendPicks(text, "0123456789abcdefABCDEF", digits);
                    break;
                case 1:
                    text += '0';
                    appendPicks(text, "01234567", digits - 1);
                    break;
                default:
                    text += pick("123456789");
                    appendPicks(text, "0123456789", digits - 1);
            }
            if (engine() % 40 == 0) text += pick("xq,.;\0"sv);
        }
        text += engine() % 5 == 0 ? "\r\n" : "\n";
    }
    return text;
}

TEST_F(HostileInput, InteractiveProgramSurvivesRandomBytes) {
    struct Noise {
        const char* what;
        std::function<std::string(std::mt19937&)> make;
    };
    const Noise noises[] = {
        {"a megabyte of any bytes",
         [](std::mt19937& engine) {
             std::string bytes(1 << 20, '\0');
             for (char& byte : bytes) byte = static_cast<char>(engine());
             return bytes;
         }},
        {"lines of random values",
         [](std::mt19937& engine) { return randomValueLines(engine, 200); }},
    };
    for (const Noise& noise : noises) {
        SCOPED_TRACE(noise.what);
        std::mt19937 engine(20'240'601);
        const Outcome outcome = run({VINTARO_EXE, dir(), noise.make(engine), {}});
        EXPECT_FALSE(outcome.timedOut);
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.err, "");
        EXPECT_TRUE(outcome.out.starts_with(quitOutput(kTableFoundMessage)));
        EXPECT_TRUE(outcome.out.ends_with(kPrompt));
    }
}

// Each hostile pair of answers counts as its tame twin: the whole run, report included, is the
// same. An answer outside the signed 32-bit range counts as 0 and leaves the input failed, so
// the second answer is 0 too.
TEST_F(HostileInput, StatisticsAnswersCountAsTheirTameTwins) {
    struct Case {
        std::string hostile;
        std::string tame;
    };
    const Case cases[] = {
        {"99999999999 5\n", "0 0\n"},
        {"-99999999999 5\n", "0 0\n"},
        {"2147483648 1\n", "0 0\n"},
        {"-2147483649 1\n", "0 0\n"},
        {"-2147483648 1\n", "-1 1\n"},
        {"3 99999999999\n", "3 0\n"},
        {"3 -99999999999\n", "3 0\n"},
        {"3 2147483647\n", "3 14\n"},
        {"1" + std::string(1 << 20, '0') + " 3\n", "0 0\n"},
        {std::string(1 << 20, '0') + "3 2\n", "3 2\n"},
        {std::string(1 << 20, ' ') + std::string(1000, '\n') + "3\r\n2\r\n", "3 2\n"},
        {"\0 3 2\n"s, "0 0\n"},
        {"3\0 2\n"s, "3 0\n"},
        {"0x10 4\n", "0 0\n"},
        {"1e9 2\n", "1 0\n"},
        {"+3 +2", "3 2\n"},
        {"", "0 0\n"},
    };
    const auto runOnce = [this](const std::string& input) {
        std::istringstream in(input);
        std::ostringstream out;
        std::ostringstream err;
        const int status = vtr::app::stats::runStatistics(
            in, out, err, 5489, [] { return std::int64_t{0}; }, dir() / "phase2.table");
        return Outcome{out.str(), err.str(), status, false};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("answers \"" + c.hostile.substr(0, 40) + "\"");
        const Outcome hostile = runOnce(c.hostile);
        const Outcome tame = runOnce(c.tame);
        EXPECT_EQ(hostile.status, 0);
        EXPECT_EQ(hostile.err, "");
        EXPECT_EQ(hostile.out, tame.out);
    }
}

// The built program, given answers outside the range, runs no solve and ends at once.
TEST_F(HostileInput, StatisticsProgramRunsNoSolveForAnswersOutsideTheRange) {
    const std::string inputs[] = {
        "99999999999 5\n",
        "-99999999999 5\n",
        "1" + std::string(1 << 20, '0') + " 3\n",
        std::string(1 << 20, '9'),
    };
    for (const std::string& input : inputs) {
        SCOPED_TRACE("answers \"" + input.substr(0, 40) + "\"");
        const Outcome outcome = run({VINTARO_STATS_EXE, dir(), input, {}}, 60s);
        EXPECT_FALSE(outcome.timedOut);
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.err, "");
        EXPECT_EQ(withoutTimes(outcome.out), noSolveOutput(kTableFoundMessage));
    }
}

// =============================================================================================
// Memory.

using Memory = WithTable;

// The solves a statistics run reports in its histogram.
int histogramTotal(const std::string& out) {
    std::istringstream lines(out.substr(out.find("seconds.\n") + 9));
    int total = 0;
    for (int k = 0; k <= 14; ++k) {
        int length = -1;
        int count = 0;
        lines >> length >> count;
        if (length != k) return -1;
        total += count;
    }
    return total;
}

// Optimal solves, as many as VINTARO_SOAK_SOLVES says (2,000 unless set): the peak resident
// memory stays under 16 MiB and exceeds that of a run of 200 solves by less than 2 MiB. (The
// table's buffer may sit on huge pages in one run and not in another, which alone can make
// about 1 MiB of difference.)
TEST_F(Memory, PeakStaysSmallAndFlatOverManyOptimalSolves) {
    if (kAddressSanitizer) GTEST_SKIP() << "AddressSanitizer's shadow memory swamps the figure";
    const char* setting = std::getenv("VINTARO_SOAK_SOLVES");
    const int solves = setting ? std::atoi(setting) : 2'000;
    const PeakRun few = runMeasuringPeak(VINTARO_STATS_EXE, dir(), "200 0\n");
    if (few.status == 125) GTEST_SKIP() << "this process may not trace its children (ptrace)";
    const PeakRun many =
        runMeasuringPeak(VINTARO_STATS_EXE, dir(), std::to_string(solves) + " 0\n");
    ASSERT_EQ(few.status, 0);
    ASSERT_EQ(many.status, 0);
    ASSERT_EQ(histogramTotal(few.out), 200);
    ASSERT_EQ(histogramTotal(many.out), solves);
    ASSERT_GT(few.peakKiB, 0);
    EXPECT_LT(many.peakKiB, 16 * 1024);
    EXPECT_LT(many.peakKiB - few.peakKiB, 2 * 1024);
    std::cout << "peak resident memory: " << few.peakKiB << " KiB after 200 solves, "
              << many.peakKiB << " KiB after " << solves << "\n";
}

// =============================================================================================
// Output that cannot be written and memory that cannot be had: a line on standard error and a
// status of their own, in every mode, the argument-free programs included.

std::function<void()> standardOutputTo(const char* device) {
    return [device] {
        const int fd = ::open(device, O_WRONLY);
        ::dup2(fd, 1);
    };
}

std::function<void()> addressSpaceLimit(rlim_t bytes) {
    return [bytes] {
        const rlimit limit{bytes, bytes};
        ::setrlimit(RLIMIT_AS, &limit);
    };
}

struct FailureCase {
    const char* what;
    const char* exe;
    std::vector<std::string> args;
    std::string input;
    int status;
    std::string out;
    std::string err;
};

using Failures = WithTable;

// With arguments, the system's reason is named whichever write fails: the last one, or an
// earlier one (a prompt flushed before reading, a batch line) after which the program went on.
// Started without arguments, the programs name it only when the last write fails, as they
// always have.
TEST_F(Failures, FullStandardOutputGivesStatusFour) {
    const std::string lost = ": error writing standard output\n";
    const std::string full = ": error writing standard output: No space left on device\n";
    const std::string zero = "0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
    std::vector<FailureCase> cases = {
        {"interactive", VINTARO_EXE, {}, "q\n", 4, "", "vintaro" + lost},
        {"interactive solving", VINTARO_EXE, {}, zero + zero + "q\n", 4, "", "vintaro" + lost},
        {"statistics", VINTARO_STATS_EXE, {}, "3 0\n", 4, "", "vintaro_stats" + lost},
    };
#ifdef VINTARO_WITH_OPTIONS
    cases.push_back({"batch", VINTARO_EXE, {"--batch"}, zero + zero, 4, "", "vintaro" + full});
    cases.push_back({"version", VINTARO_EXE, {"--version"}, "", 4, "", "vintaro" + full});
    cases.push_back({"statistics with options",
                     VINTARO_STATS_EXE,
                     {"--table", "phase2.table"},
                     "3 0\n",
                     4,
                     "",
                     "vintaro_stats" + full});
#endif
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome outcome = run({c.exe, dir(), c.input, standardOutputTo("/dev/full"), c.args});
        EXPECT_FALSE(outcome.timedOut);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.out, c.out);
        EXPECT_EQ(outcome.err, c.err);
    }
#ifdef VINTARO_WITH_OPTIONS
    // Started with standard output closed: the reason is the closed descriptor.
    const std::string closed = ": error writing standard output: Bad file descriptor\n";
    const std::vector<FailureCase> closedCases = {
        {"batch", VINTARO_EXE, {"--batch"}, zero, 4, "", "vintaro" + closed},
        {"statistics with options",
         VINTARO_STATS_EXE,
         {"--count", "3", "--stop", "0", "--table", "phase2.table"},
         "",
         4,
         "",
         "vintaro_stats" + closed},
    };
    for (const FailureCase& c : closedCases) {
        SCOPED_TRACE(c.what);
        const Outcome outcome = run({c.exe, dir(), c.input, [] { ::close(1); }, c.args});
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.err, c.err);
    }
#endif
}

// As under "ulimit -v 8000": the table's buffer cannot be had. With a little more, the table fits
// but a second thread's stack does not.
TEST_F(Failures, AddressSpaceLimitGivesStatusFive) {
    if (kAddressSanitizer) GTEST_SKIP() << "AddressSanitizer needs far more address space";
    if (*vtr::test::kProgramEmulator != '\0') {
        GTEST_SKIP() << "under an emulator the address-space limit binds the emulator, not the "
                        "program's own allocations";
    }
    const std::string zero = "0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
    std::vector<FailureCase> cases = {
        {"interactive", VINTARO_EXE, {}, "q\n", 5, kBanner, "vintaro: out of memory\n"},
        {"statistics",
         VINTARO_STATS_EXE,
         {},
         "3 0\n",
         5,
         kStatsBanner,
         "vintaro_stats: out of memory\n"},
    };
#ifdef VINTARO_WITH_OPTIONS
    cases.push_back({"batch", VINTARO_EXE, {"--batch"}, zero, 5, "", "vintaro: out of memory\n"});
#endif
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome outcome =
            run({c.exe, dir(), c.input, addressSpaceLimit(8000 * 1024), c.args});
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.out, c.out);
        EXPECT_EQ(outcome.err, c.err);
    }
#ifdef VINTARO_WITH_OPTIONS
    const Outcome thread = run({VINTARO_EXE,
                                dir(),
                                zero + zero,
                                addressSpaceLimit(12000 * 1024),
                                {"--batch", "--threads", "2"}});
    EXPECT_EQ(thread.status, 5);
    EXPECT_EQ(thread.out, "");
    EXPECT_EQ(thread.err, "vintaro: cannot start a thread: Resource temporarily unavailable\n");
#endif
}

#ifdef VINTARO_WITH_OPTIONS
// =============================================================================================
// Hostile batch input: one record per line that is not skipped, in order, whatever the bytes,
// the line lengths or where the program's reads cut the lines.

// The records the batch must write: each line (split at '\n' only) read whole, the scrambles
// solved by the library.
std::string expectedRecords(const std::string& input) {
    static const vtr::Solver solver;
    std::string text;
    std::size_t line = 0;
    for (std::size_t pos = 0; pos < input.size();) {
        std::size_t end = input.find('\n', pos);
        if (end == std::string::npos) end = input.size();
        const auto r = vtr::detail::readStrictLine(std::string_view(input).substr(pos, end - pos));
        ++line;
        pos = end + 1;
        if (r.kind == vtr::detail::LineReading::Kind::kSkipped) continue;
        if (r.kind == vtr::detail::LineReading::Kind::kRejected) {
            text += "line " + std::to_string(line) + ": " + r.error + "\n";
        } else {
            const vtr::Solution s = solver.solve(r.scramble);
            text += std::to_string(s.length) + ": " + s.text + "\n";
        }
    }
    return text;
}

TEST_F(HostileInput, BatchWritesOneRecordPerLineWhateverTheBytes) {
    const std::string fourteen = "1 2 3 4 5 6 7 8 9 10 11 12 13 14";
    std::mt19937 engine(20'240'602);
    std::string anyBytes(1 << 20, '\0');
    for (char& byte : anyBytes) byte = static_cast<char>(engine());
    struct Case {
        const char* what;
        std::string input;
        int status;
    };
    const Case cases[] = {
        {"fourteen values of 75,000 digits", repeated("1" + std::string(75'000, '0'), 14) + "\n",
         0},
        {"a hex value of a million digits",
         "0x" + std::string(1 << 20, 'f') + " " + repeated("1", 13) + "\n", 0},
        {"a megabyte of white space, then a line", std::string(1 << 20, ' ') + "\n" + fourteen, 0},
        {"NUL bytes", "1 2 3 4 5 6 7\0 8 9 10 11 12 13 14\n\0\0\0\n"s + fourteen + "\0\n"s, 3},
        {"CRLF line ends", fourteen + "\r\n\r\n" + repeated("5", 14) + "\r\n", 0},
        {"a 4 MiB token without a line end", fourteen + " " + std::string(4 << 20, '7'), 3},
        {"a megabyte of any bytes", anyBytes, 3},
        {"lines of random values", randomValueLines(engine, 300), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome outcome = run({VINTARO_EXE, dir(), c.input, {}, {"--batch"}});
        EXPECT_FALSE(outcome.timedOut);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.err, "");
        EXPECT_EQ(outcome.out, expectedRecords(c.input));
    }
}

// Memory stays flat in the input: a 64 MiB line and 200,000 more lines take no more than a
// short input.
TEST_F(Memory, BatchPeakDoesNotGrowWithTheInput) {
    if (kAddressSanitizer) GTEST_SKIP() << "AddressSanitizer's shadow memory swamps the figure";
    const std::string zero = "0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
    const PeakRun small = runMeasuringPeak(VINTARO_EXE, dir(), zero, {"--batch", "--threads", "1"});
    if (small.status == 125) GTEST_SKIP() << "this process may not trace its children (ptrace)";
    const PeakRun large = runMeasuringPeak(
        VINTARO_EXE, dir(),
        std::string(64 << 20, '1') + "\n" + repeated("x", 200'000, "\n") + "\n" + zero,
        {"--batch", "--threads", "1"});
    ASSERT_EQ(small.status, 0);
    ASSERT_EQ(large.status, 3);
    EXPECT_EQ(small.out, "0: \n");
    EXPECT_TRUE(large.out.ends_with("line 200001: \"x\" is not an integer\n0: \n"));
    ASSERT_GT(small.peakKiB, 0);
    EXPECT_LT(large.peakKiB - small.peakKiB, 2 * 1024);
    std::cout << "batch peak resident memory: " << small.peakKiB << " KiB for one line, "
              << large.peakKiB << " KiB for 64 MiB and 200,000 lines\n";
}
#endif

}  // namespace

#endif  // !_WIN32
