#include "apps/vintaro/batch.h"

#include <chrono>
#include <cstring>
#include <exception>
#include <istream>
#include <mutex>
#include <ostream>
#include <vector>

#include "apps/common/status.h"
#include "src/parallel.h"
#include "src/scramble_line.h"
#ifdef VINTARO_WITH_JSON
#include <nlohmann/json.hpp>
#endif

namespace vtr::app::solver {
namespace {

// One input line that is not skipped, and what becomes of it.
struct Record {
    std::size_t line = 0;
    bool rejected = false;
    std::string error;
    vtr::Scramble scramble{};
    vtr::Solution solution;
    bool replayed = false;  // the solution takes the scramble to all zeros
};

// The move as the programs print it alone ("UDDD u4'").
std::string moveText(const vtr::Move& move) {
    return vtr::formatMoves({&move, 1});
}

// With --explain, under a text record: one line per move, indented, the move and what the hands
// do ("  UDDD u4: with the front facing you, set ...").
std::string explainedText(const vtr::Solution& solution) {
    std::string text;
    for (const vtr::Move& m : solution.moves) {
        text += "  " + moveText(m) + ": " + vtr::instructionText(vtr::instruction(m)) + '\n';
    }
    return text;
}

std::string scrambleText(const vtr::Scramble& scramble) {
    std::string text;
    for (const int dial : scramble) {
        if (!text.empty()) text += ' ';
        text += std::to_string(dial);
    }
    return text;
}

// A CSV field, quoted (quotes doubled) only when it holds a comma, a quote or a line end.
std::string csvField(const std::string& value) {
    if (value.find_first_of(",\"\r\n") == std::string::npos) return value;
    std::string field = "\"";
    for (const char c : value) {
        if (c == '"') field += '"';
        field += c;
    }
    return field + '"';
}

#ifdef VINTARO_WITH_JSON
using Json = nlohmann::ordered_json;

// The object on one line with ", " and ": " between its parts, as Python's json.dumps writes it.
std::string spacedJson(const Json& value) {
    std::string text;
    if (value.is_object()) {
        text = "{";
        for (const auto& [key, item] : value.items()) {
            if (text.size() > 1) text += ", ";
            text += Json(key).dump() + ": " + spacedJson(item);
        }
        return text + "}";
    }
    if (value.is_array()) {
        text = "[";
        for (const Json& item : value) {
            if (text.size() > 1) text += ", ";
            text += spacedJson(item);
        }
        return text + "]";
    }
    return value.dump();
}

// With --explain, a jsonl record's "instructions": one object per move.
Json instructionsJson(const vtr::Solution& solution) {
    Json list = Json::array();
    for (const vtr::Move& m : solution.moves) {
        const vtr::Instruction step = vtr::instruction(m);
        Json pins = Json::array();
        for (const bool up : step.pinsUp) pins.push_back(up ? "up" : "down");
        Json item;
        item["move"] = moveText(m);
        item["pins"] = std::move(pins);
        item["wheel"] = std::string(vtr::cornerName(step.wheel));
        item["steps"] = step.steps;
        item["direction"] = std::string(vtr::directionName(step.direction));
        item["text"] = vtr::instructionText(step);
        list.push_back(std::move(item));
    }
    return list;
}

std::string jsonRecord(const Record& r, bool explain) {
    Json record;
    record["line"] = r.line;
    if (r.rejected) {
        record["error"] = r.error;
    } else {
        record["scramble"] = r.scramble;
        record["length"] = r.solution.length;
        record["phase1"] = r.solution.phase1;
        record["solution"] = r.solution.text;
        Json moves = Json::array();
        for (const vtr::Move& m : r.solution.moves)
            moves.push_back(Json::array({std::string(m.name()), m.amount}));
        record["moves"] = std::move(moves);
        if (explain) record["instructions"] = instructionsJson(r.solution);
    }
    return spacedJson(record) + '\n';
}
#endif

std::string recordText(const Record& r, BatchFormat format, bool explain) {
    switch (format) {
        case BatchFormat::kText:
            if (r.rejected) return "line " + std::to_string(r.line) + ": " + r.error + '\n';
            return std::to_string(r.solution.length) + ": " + r.solution.text + '\n' +
                   (explain ? explainedText(r.solution) : std::string());
        case BatchFormat::kCsv:
            if (r.rejected) return std::to_string(r.line) + ",,,,," + csvField(r.error) + "\r\n";
            return std::to_string(r.line) + ',' + std::to_string(r.solution.length) + ',' +
                   std::to_string(r.solution.phase1) + ',' + csvField(r.solution.text) + ',' +
                   scrambleText(r.scramble) + ",\r\n";
        case BatchFormat::kJsonl:
#ifdef VINTARO_WITH_JSON
            return jsonRecord(r, explain);
#else
            break;
#endif
    }
    return {};
}

class Batch {
  public:
    Batch(std::ostream& out, std::ostream& err, const SolveFunction& solve,
          const BatchSettings& settings)
        : out_(out), err_(err), solve_(solve), settings_(settings) {
        records_.reserve(settings.blockSize);
    }

    // False once the run must stop: a failed replay or a failed output.
    bool add(std::size_t line, detail::LineReading reading) {
        if (reading.skipped) return true;
        lastLine_ = line;
        Record& r = records_.emplace_back();
        r.line = line;
        r.rejected = !reading.status.ok();
        r.error = reading.status.detail();
        r.scramble = reading.scramble;
        rejected_ = rejected_ || r.rejected;
        return records_.size() < settings_.blockSize || flush();
    }

    // Solves and writes the records held. False once the run must stop.
    bool flush() {
        solveAll();
        std::string text;
        for (const Record& r : records_) {
            if (!r.rejected && !r.replayed) {
                out_ << text;
                out_.flush();
                err_ << "vintaro: internal error: the solution of line " << r.line
                     << " does not solve its scramble\n";
                status_ = vtr::app::kExitInternal;
                return false;
            }
            text += recordText(r, settings_.format, settings_.explain);
        }
        records_.clear();
        out_ << text;
        // Flushing each block shows a failed output at once, so no more input is read for it.
        out_.flush();
        showProgress(false);
        return !out_.bad();
    }

    void showProgress(bool last) {
        if (!settings_.progress) return;
        const auto now = std::chrono::steady_clock::now();
        if (last) {
            // Clears the progress line.
            err_ << "\r\033[K" << std::flush;
        } else if (now - shown_ >= std::chrono::milliseconds(200)) {
            shown_ = now;
            err_ << "\rvintaro: " << lastLine_ << " lines done" << std::flush;
        }
    }

    int status() const {
        if (status_ != vtr::app::kExitOk) return status_;
        return rejected_ ? vtr::app::kExitRejected : vtr::app::kExitOk;
    }

  private:
    void solveAll() {
        std::vector<Record*> todo;
        for (Record& r : records_) {
            if (!r.rejected) todo.push_back(&r);
        }
        std::exception_ptr failure;
        std::mutex failureLock;
        vtr::detail::parallelFor(todo.size(), settings_.threads,
                                 [&](std::size_t b, std::size_t e) {
                                     try {
                                         for (std::size_t i = b; i < e; ++i) {
                                             Record& r = *todo[i];
                                             r.solution = solve_(r.scramble);
                                             r.replayed =
                                                 vtr::applyMoves(r.scramble, r.solution.moves) ==
                                                 vtr::Scramble{};
                                         }
                                     } catch (...) {
                                         const std::lock_guard hold(failureLock);
                                         if (!failure) failure = std::current_exception();
                                     }
                                 },
                                 {}, {.perThread = vtr::detail::kSolvesPerThread});
        if (failure) std::rethrow_exception(failure);
    }

    std::ostream& out_;
    std::ostream& err_;
    const SolveFunction& solve_;
    const BatchSettings& settings_;
    std::vector<Record> records_;
    std::size_t lastLine_ = 0;  // of the last record taken
    bool rejected_ = false;
    int status_ = vtr::app::kExitOk;
    std::chrono::steady_clock::time_point shown_{};
};

}  // namespace

int runBatch(std::istream& in, std::ostream& out, std::ostream& err, const SolveFunction& solve,
             const BatchSettings& settings) {
    Batch batch(out, err, solve, settings);
    if (settings.format == BatchFormat::kCsv) out << kCsvHeader;
    detail::ScrambleLineReader reader(detail::LineMode::kStrict);
    std::size_t line = 0;
    bool partLine = false;  // bytes read since the last line end
    // The input is read in fixed pieces and each line fed to the reader as it comes: a line of
    // any length takes no more memory than a short one.
    std::vector<char> buffer(1 << 16);
    for (;;) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        const auto got = static_cast<std::size_t>(in.gcount());
        if (got == 0) break;
        const char* p = buffer.data();
        const char* const end = p + got;
        while (p < end) {
            const auto* newline = static_cast<const char*>(std::memchr(p, '\n', end - p));
            const char* const stop = newline != nullptr ? newline : end;
            reader.feed({p, static_cast<std::size_t>(stop - p)});
            partLine = true;
            if (newline == nullptr) break;
            partLine = false;
            if (!batch.add(++line, reader.finish())) return batch.status();
            p = newline + 1;
        }
    }
    // A last line without its line end counts as a line.
    if (partLine && !batch.add(++line, reader.finish())) return batch.status();
    if (batch.flush()) batch.showProgress(true);
    return batch.status();
}

}  // namespace vtr::app::solver
