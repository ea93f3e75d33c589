// The process harness: the built programs run as processes of their own, fed and drained through
// pipes, held back at a gate to start together, traced at their system calls, measured as they
// exit, and the directories they leave described; mounts private to the test process. What is
// checked is what a user sees: the exit status, the whole output texts and what stays in the
// directory.
//
// POSIX only (fork, pipes, signals, ptrace, mount namespaces): Windows builds leave it out.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/programs.h"

namespace vtr::test {

// ---------------------------------------------------------------------------------------------
// Running a program as a process of its own.

// What a run printed and how it ended; a run still going at its time limit is killed.
struct Outcome : ProgramRun {
    bool timedOut = false;
};

struct Launch {
    std::string exe;
    std::filesystem::path dir;
    std::string input;
    // Runs in the child, in `dir` with the pipes in place, just before the program replaces it.
    std::function<void()> inChild;
    std::vector<std::string> args = {};
};

// How long a run may take before it is killed: the default, and none to speak of.
inline constexpr std::chrono::milliseconds kRunLimit = std::chrono::minutes(2);
inline constexpr std::chrono::milliseconds kNoLimit = std::chrono::hours(24);

// Holds children back until it opens, so that they start as nearly at once as can be.
class Gate {
  public:
    Gate();
    ~Gate();
    Gate(const Gate&) = delete;
    Gate& operator=(const Gate&) = delete;
    void open();
    // In a child: waits until the parent opens the gate.
    void pass() const;

  private:
    int fds_[2] = {-1, -1};
};

// A started program: its process and the parent's ends of its standard streams.
struct Child {
    pid_t pid = -1;
    int in = -1;
    int out = -1;
    int err = -1;
    std::string input;
};

// Starts `launch` (through kProgramEmulator), after `gate` opens if there is one.
Child start(const Launch& launch, const Gate* gate = nullptr);

// Feeds the child its input, collects its output and waits for its end. A child still running
// after `limit` is killed and reported as timed out.
Outcome finish(Child& child, std::chrono::milliseconds limit = kRunLimit);

Outcome run(const Launch& launch, std::chrono::milliseconds limit = kRunLimit);

// ---------------------------------------------------------------------------------------------
// Short, complete starts of the programs.

// A short, complete start of one of the programs and what it prints, the table message apart.
struct QuickStart {
    const char* name;
    const char* exe;
    const char* input;
    std::string (*output)(const std::string& tableMessage);
    const std::string& banner;
};
extern const QuickStart kInteractiveStart;  // "q"
extern const QuickStart kStatsStart;        // "0 0"
inline const QuickStart* const kBothPrograms[] = {&kInteractiveStart, &kStatsStart};

Outcome run(const QuickStart& program, const std::filesystem::path& dir);

// A first start that generated the table, wrote it and quit.
void expectFirstStart(const QuickStart& program, const Outcome& outcome);

// ---------------------------------------------------------------------------------------------
// Tracing and measuring.

// A stop of a traced program: the n-th of its run, at the entry or the exit of system call
// `call` (its number on this machine; -1 where the kernel does not say, before Linux 5.3).
struct SyscallStop {
    int n = 0;
    long call = -1;
    bool entry = false;
};

struct Traced {
    int stops = 0;
    bool killed = false;
    int status = -1;  // exit status when it ran to its end; 125 when it could not be traced
};

// Runs `exe` in `dir` under ptrace with its standard streams on /dev/null. It stops at the entry
// and at the exit of every system call; `atStop` is called while it is stopped there and
// returns true to kill it right there.
Traced runTraced(const std::string& exe, const std::filesystem::path& dir,
                 const std::function<bool(const SyscallStop&)>& atStop);

// A run to its end with its output (standard output and error together) and its peak resident
// memory, read from /proc the moment it exits, while its memory is still there.
struct PeakRun {
    int status = -1;  // 125 when it could not be traced
    long peakKiB = -1;
    std::string out;
};

PeakRun runMeasuringPeak(const std::string& exe, const std::filesystem::path& dir,
                         const std::string& input, const std::vector<std::string>& args = {});

// ---------------------------------------------------------------------------------------------
// What a directory holds.

struct DirState {
    // One line per entry in name order: name, kind, and size for files; a temporary table file
    // shows as "phase2.table.XXXXXX#k", and "phase2.table" says whether it holds the table.
    std::string listing;
    bool hasTable = false;    // some entry is named "phase2.table"
    bool tableWhole = false;  // and it is a regular file holding exactly the table
};

DirState describe(const std::filesystem::path& dir);

// The table file's length as the format fixes it, written out rather than taken from the code.
inline const std::string kOnlyTheTable = "phase2.table file 2985984 whole\n";

// ---------------------------------------------------------------------------------------------
// Mounts private to this process and its children.

// Gives this process a mount namespace of its own, once; empty when it has one, or why not.
const std::string& privateMounts();

// A mount over `target` for the life of the object.
class ScopedMount {
  public:
    ScopedMount(const std::filesystem::path& target, const char* type, unsigned long flags,
                const char* data);
    // A read-only view of `target` over itself.
    explicit ScopedMount(const std::filesystem::path& target);
    ~ScopedMount();
    ScopedMount(const ScopedMount&) = delete;
    ScopedMount& operator=(const ScopedMount&) = delete;
    const std::string& error() const { return error_; }

  private:
    std::filesystem::path target_;
    std::string error_;
};

}  // namespace vtr::test
