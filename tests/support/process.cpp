/*
 * Runs programs as child processes and reports how they ended, and has helpers that list a
 * directory and change mounts. Each way of running builds its argument vector before the fork.
 * Plain runs go through start and then finish, linked by a Child that carries the process id, the
 * pipe ends and the input; finish closes and reaps them, so it is called once per Child. Traced
 * runs let the child ask for tracing and then drive it from stop to stop with waitpid. A reported
 * status is the exit code, or -1 after death by a signal.
 */
#include "tests/support/process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/ptrace.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "src/table.h"

namespace vtr::test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace std::literals;

namespace {

// `exe` with `args` as an argument vector, through the emulator of a cross build's tests where
// there is one; made before a fork, so that the child only has to call exec.
class Command {
  public:
    // argv_ points into the strings of words_, so it is filled only after the last word is in: a
    // growing vector moves its strings and would leave the pointers dangling.
    Command(const std::string& exe, const std::vector<std::string>& args) {
        std::istringstream emulator(kProgramEmulator);
        for (std::string word; emulator >> word;) words_.push_back(word);
        words_.push_back(exe);
        words_.insert(words_.end(), args.begin(), args.end());
        for (std::string& word : words_) argv_.push_back(word.data());
        argv_.push_back(nullptr);
    }
    // A copy would hold pointers into the strings of the object it was copied from.
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

    // Replaces the child by the program.
    [[noreturn]] void exec() const {
        ::execvp(argv_[0], argv_.data());
        ::_exit(127);
    }

  private:
    std::vector<std::string> words_;
    std::vector<char*> argv_;
};

pid_t forkOrThrow() {
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    return pid;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Running a program as a process of its own.

Gate::Gate() {
    // No byte is ever written to this pipe. End of file, once every write end is closed, is the
    // signal to go.
    if (::pipe2(fds_, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
}

Gate::~Gate() {
    // Children still waiting are let go even when a test leaves early without opening the gate.
    open();
    ::close(fds_[0]);
}

void Gate::open() {
    // The -1 makes a second call harmless, such as the one from the destructor.
    if (fds_[1] >= 0) ::close(fds_[1]);
    fds_[1] = -1;
}

// The child must first close its inherited copy of the write end, or its own read would never see
// end of file. The same copy in a sibling holds the others back until that sibling gets here too.
void Gate::pass() const {
    ::close(fds_[1]);
    char byte = 0;
    for (;;) {
        const ssize_t got = ::read(fds_[0], &byte, 1);
        if (got == 0 || (got < 0 && errno != EINTR)) return;
    }
}

// The returned Child owns three open descriptors and an unreaped process, both of which finish
// takes care of.
Child start(const Launch& launch, const Gate* gate) {
    // A program that ends before reading all its input must not end the test with it.
    ::signal(SIGPIPE, SIG_IGN);
    const Command command(launch.exe, launch.args);
    int in[2];
    int out[2];
    int err[2];
    // Close-on-exec keeps these descriptors out of the program and out of other children once they
    // exec; the dup2 copies on 0, 1 and 2 do not inherit the flag.
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 ||
        ::pipe2(err, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe2 failed");
    }
    const pid_t pid = forkOrThrow();
    if (pid == 0) {
        if (gate != nullptr) gate->pass();
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        // _exit leaves without running the parent's exit handlers or flushing its copied buffers.
        // SIGPIPE is then reset because an ignored signal would stay ignored across exec.
        if (::chdir(launch.dir.c_str()) != 0) ::_exit(126);
        ::signal(SIGPIPE, SIG_DFL);
        if (launch.inChild) launch.inChild();
        command.exec();
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    ::fcntl(in[1], F_SETFL, O_NONBLOCK);
    // The input end is non-blocking so that a full pipe cannot hold up finish while the child
    // itself waits for its output to be drained.
    return Child{pid, in[1], out[0], err[0], launch.input};
}

// Writes and reads are interleaved in one poll loop, because sending all the input first could
// deadlock with both pipes full. The loop ends when both outputs reach end of file, and only then
// is the child reaped.
Outcome finish(Child& child, std::chrono::milliseconds limit) {
    Outcome outcome;
    auto deadline = std::chrono::steady_clock::now() + limit;
    std::size_t written = 0;
    const auto closeFd = [](int& fd) {
        ::close(fd);
        fd = -1;
    };
    // With nothing to send, the child sees end of input at once.
    if (child.input.empty()) closeFd(child.in);
    while (child.out >= 0 || child.err >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left <= 0ms) {
            ::kill(child.pid, SIGKILL);
            outcome.timedOut = true;
            // Moving the deadline lets the loop go on to collect what the killed child left in the
            // pipes, instead of killing it again on each turn.
            deadline += 24h;
            continue;
        }
        pollfd fds[3];
        int count = 0;
        if (child.in >= 0) fds[count++] = {child.in, POLLOUT, 0};
        if (child.out >= 0) fds[count++] = {child.out, POLLIN, 0};
        if (child.err >= 0) fds[count++] = {child.err, POLLIN, 0};
        // A timeout or an interrupted call leaves every revents at zero, so the loop below does
        // nothing and the deadline is checked again.
        if (::poll(fds, count, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
        for (int i = 0; i < count; ++i) {
            if (fds[i].revents == 0) continue;
            if (fds[i].fd == child.in) {
                const ssize_t put =
                    ::write(child.in, child.input.data() + written,
                            std::min<std::size_t>(child.input.size() - written, 1 << 16));
                if (put > 0) written += static_cast<std::size_t>(put);
                // A failed write, such as EPIPE from a child that closed its input, drops the rest
                // of the input without failing the run.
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
    // A child can close both outputs with input still unsent; closing the pipe gives it end of
    // input before the wait.
    if (child.in >= 0) closeFd(child.in);
    int raw = 0;
    while (::waitpid(child.pid, &raw, 0) < 0 && errno == EINTR) {
    }
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return outcome;
}

Outcome run(const Launch& launch, std::chrono::milliseconds limit) {
    Child child = start(launch);
    return finish(child, limit);
}

// ---------------------------------------------------------------------------------------------
// Short, complete starts of the programs.

const QuickStart kInteractiveStart{"vintaro", VINTARO_EXE, "q\n", quitOutput, kBanner};
const QuickStart kStatsStart{"vintaro_stats", VINTARO_STATS_EXE, "0 0\n", noSolveOutput,
                             kStatsBanner};

Outcome run(const QuickStart& program, const fs::path& dir) {
    return run({program.exe, dir, program.input, {}});
}

void expectFirstStart(const QuickStart& program, const Outcome& outcome) {
    EXPECT_EQ(outcome.status, 0);
    // Elapsed times vary between runs, so they are masked before the comparison. The generating
    // message in the expected text is what tells a first start from a later one.
    EXPECT_EQ(withoutTimes(outcome.out), program.output(kGenerating));
    EXPECT_EQ(outcome.err, "");
}

// ---------------------------------------------------------------------------------------------
// Tracing and measuring.

Traced runTraced(const std::string& exe, const fs::path& dir,
                 const std::function<bool(const SyscallStop&)>& atStop) {
    const Command command(exe, {});
    // LeakSanitizer cannot run in a traced process; leaks are the untraced tests' concern.
    const char* asan = std::getenv("ASAN_OPTIONS");
    // Added last, so that it overrides a detect_leaks already in the variable.
    const std::string asanOptions = std::string(asan ? asan : "") + ":detect_leaks=0";
    const pid_t pid = forkOrThrow();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        if (::chdir(dir.c_str()) != 0) ::_exit(126);
        ::setenv("ASAN_OPTIONS", asanOptions.c_str(), 1);
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(125);
        command.exec();
    }
    Traced traced;
    int raw = 0;
    ::waitpid(pid, &raw, 0);  // stopped as the program is loaded
    // A traced child stops with SIGTRAP at a successful exec. If it has ended instead, setup
    // failed, and the status is 125, 126 or 127 from the child's own _exit calls.
    if (!WIFSTOPPED(raw)) {
        traced.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        return traced;
    }
    ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    // The signal to hand to the program when it resumes; it is cleared after each resume so that
    // one signal is delivered once.
    long pass = 0;
    long call = -1;  // the system call of the last entry, which its exit does not name
    for (;;) {
        ::ptrace(PTRACE_SYSCALL, pid, nullptr, pass);
        pass = 0;
        ::waitpid(pid, &raw, 0);
        if (WIFEXITED(raw) || WIFSIGNALED(raw)) {
            traced.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
            return traced;
        }
        // PTRACE_O_TRACESYSGOOD marks system call stops with bit 7, 5 | 0x80 = 133, which sets
        // them apart from a real SIGTRAP. Any other stop is a signal to pass on.
        if (WSTOPSIG(raw) != (SIGTRAP | 0x80)) {
            pass = WSTOPSIG(raw);
            continue;
        }
        SyscallStop stop{.n = ++traced.stops};
        __ptrace_syscall_info info{};
        // If the kernel gives no information, the stop keeps call -1 and entry false, but it is
        // still counted and reported.
        if (::ptrace(PTRACE_GET_SYSCALL_INFO, pid, sizeof info, &info) > 0) {
            stop.entry = info.op == PTRACE_SYSCALL_INFO_ENTRY;
            if (stop.entry) call = static_cast<long>(info.entry.nr);
            stop.call = call;
        }
        if (atStop(stop)) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &raw, 0);
            traced.killed = true;
            return traced;
        }
    }
}

PeakRun runMeasuringPeak(const std::string& exe, const fs::path& dir, const std::string& input,
                         const std::vector<std::string>& args) {
    const Command command(exe, args);
    TempDir io;
    // Files stand in for pipes here, so the parent has nothing to feed or drain and can wait for
    // trace stops alone.
    writeFile(io / "in", input);
    const pid_t pid = forkOrThrow();
    if (pid == 0) {
        const int in = ::open((io / "in").c_str(), O_RDONLY);
        // Output and errors share one open file and so one offset; they append in turn rather than
        // overwrite each other.
        const int out = ::open((io / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(out, 2);
        if (::chdir(dir.c_str()) != 0) ::_exit(126);
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(125);
        command.exec();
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
            // An event stop carries its number above the signal: for the exit event, 6 << 8 | 5.
            // It is not a signal to deliver, so `pass` stays 0.
            if (raw >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
                std::ifstream status("/proc/" + std::to_string(pid) + "/status");
                for (std::string line; std::getline(status, line);) {
                    // The label is six characters long; stol skips the blanks after it and stops
                    // before the unit, so "VmHWM:    1234 kB" gives 1234.
                    if (line.starts_with("VmHWM:")) result.peakKiB = std::stol(line.substr(6));
                }
            } else {
                pass = WSTOPSIG(raw);
            }
        }
    }
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = readFile(io / "out");
    return result;
}

// ---------------------------------------------------------------------------------------------
// What a directory holds.

DirState describe(const fs::path& dir) {
    const std::string_view table(reinterpret_cast<const char*>(generatedTable()),
                                 vtr::detail::kTableSize);
    DirState state;
    // Directory iteration has no defined order; the map sorts the lines so that listings can be
    // compared.
    std::map<std::string, std::string> lines;
    int temporaries = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        // symlink_status does not follow links, so a link is listed as a link even when its target
        // is missing.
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
            // The kind is tested first, so a directory or a link under this name is never read and
            // counts as damaged.
            state.tableWhole = fs::is_regular_file(status) && readFile(entry.path()) == table;
            line += state.tableWhole ? " whole" : " damaged";
        } else if (name.starts_with("phase2.table.") && name.size() == 19) {
            // The prefix has 13 characters and the suffix 6, hence 19. Numbers replace the varying
            // suffixes in iteration order, so #1 does not identify a particular file.
            name = "phase2.table.XXXXXX#" + std::to_string(++temporaries);
        }
        lines[name] = line;
    }
    for (const auto& [name, line] : lines) state.listing += name + " " + line + "\n";
    return state;
}

// ---------------------------------------------------------------------------------------------
// Mounts private to this process and its children.

const std::string& privateMounts() {
    // The static runs this once per process and keeps a failure's reason as well, so later calls
    // do not try again.
    static const std::string why = []() -> std::string {
        if (::unshare(CLONE_NEWNS) != 0) return "unshare(CLONE_NEWNS): "s + std::strerror(errno);
        // A new namespace inherits shared propagation; without this step, later mounts could
        // spread back to the namespace it was copied from.
        if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            return "making / private: "s + std::strerror(errno);
        }
        return "";
    }();
    return why;
}

ScopedMount::ScopedMount(const fs::path& target, const char* type, unsigned long flags,
                         const char* data)
    : target_(target) {
    if (::mount(type, target.c_str(), type, flags, data) != 0) {
        error_ = "mount "s + type + " " + (data ? data : "") + ": " + std::strerror(errno);
    }
}

ScopedMount::ScopedMount(const fs::path& target) : target_(target) {
    // Linux ignores the read-only flag when a bind mount is first made, so a second call remounts
    // it. If that fails, the bind is undone here, after errno has gone into the message, because
    // the destructor skips objects with an error.
    if (::mount(target.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0) {
        error_ = "bind mount: "s + std::strerror(errno);
    } else if (::mount(nullptr, target.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY,
                       nullptr) != 0) {
        error_ = "read-only remount: "s + std::strerror(errno);
        ::umount2(target.c_str(), MNT_DETACH);
    }
}

ScopedMount::~ScopedMount() {
    // Unmounting after a failed mount could remove another mount at the same place. MNT_DETACH
    // works even while the mount is in use.
    if (error_.empty()) ::umount2(target_.c_str(), MNT_DETACH);
}

}  // namespace vtr::test
