// What both programs share as programs: their exit statuses, and the guard that turns exhausted
// memory and lost standard output into a line on standard error and a status. Used by the
// programs only; the library knows nothing of it.
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string_view>

namespace vtr::app {

// Exit statuses of both programs.
enum ExitStatus : int {
    kExitOk = 0,
    kExitTableFile = 1,  // the table file error
    kExitUsage = 2,      // an unknown option or a bad value
    kExitRejected = 3,   // batch: at least one input line rejected
    kExitOutput = 4,     // standard output could not be written
    kExitNoMemory = 5,   // memory or a thread could not be had
    kExitInternal = 70,  // a solution failed its replay: a fault of the program itself
};

// What a program built without command-line options says to arguments: one line, kExitUsage.
int refuseArguments(std::string_view program, std::ostream& err);

// What the line about lost output says. kKept: the system's reason for the first write that
// failed, whenever it was (the programs with arguments). kLastFlush: a reason only when the final
// flush gave one, the line the programs started without arguments have always written.
enum class OutputReason { kKept, kLastFlush };

// Chooses the process's vector level (vtr::isa()) before the program does anything else.
// Returns nothing when it could, or, when the environment variable VINTARO_ISA names no level,
// kExitUsage after one line "program: VINTARO_ISA is ..." on `err`. With VINTARO_ISA unset it
// writes nothing.
std::optional<int> chooseIsa(std::string_view program, std::ostream& err);

// Runs `body` and returns its status, except that exhausted memory (std::bad_alloc) or a thread
// that cannot be started (std::system_error) gives one line on `err` and kExitNoMemory. Then
// flushes `out` and, when it is std::cout, the C stream below it: if anything written was lost,
// one line on `err` and kExitOutput. `program` begins each line.
int runGuarded(std::string_view program, std::ostream& out, std::ostream& err,
               const std::function<int()>& body, OutputReason reason = OutputReason::kKept);

}  // namespace vtr::app
