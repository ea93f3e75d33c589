// Batch solving for scripts: scrambles read strictly, line by line, from a stream in blocks, each
// block solved on several threads, and one record per line written in input order, so that the
// output is the same for every thread count and memory does not grow with the input. Writes to
// the given streams only; one call runs on the calling thread and the threads it starts.
#pragma once

#include <vintaro/vintaro.h>

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>

namespace vtr::app::solver {

enum class BatchFormat { kText, kCsv, kJsonl };

struct BatchSettings {
    BatchFormat format = BatchFormat::kText;
    unsigned threads = 0;          // 0: all cores
    bool progress = false;         // a progress line on the error stream while it runs
    std::size_t blockSize = 1024;  // lines read before a block is solved and written
    bool explain = false;          // each move of a solution as the hands make it (text, jsonl)
};

// Solves one scramble; called from several threads at once.
using SolveFunction = std::function<vtr::Solution(const vtr::Scramble&)>;

// Reads `in` to its end and writes a record per scramble line to `out`: the solution, replayed
// on its scramble before it is written, or the error that rejected the line. Returns kExitOk,
// kExitRejected when a line was rejected, or kExitInternal (one line on `err`, nothing written
// after) when a solution fails its replay. Stops reading once `out` has failed; the caller
// reports that.
int runBatch(std::istream& in, std::ostream& out, std::ostream& err, const SolveFunction& solve,
             const BatchSettings& settings);

// The CSV header line, with its line end.
inline constexpr const char* kCsvHeader = "line,length,phase1,solution,scramble,error\r\n";

}  // namespace vtr::app::solver
