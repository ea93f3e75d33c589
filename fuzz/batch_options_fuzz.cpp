// Fuzzes the two readers of vintaro's batch mode. The input's bytes are, at once:
// - a batch line read strictly: fed in pieces it reads as fed whole, a scramble it accepts reads
//   the same at the prompt (or, as move text, as the scramble its moves make), and an error is
//   named in printable ASCII;
// - the program's arguments (split at NUL bytes): parsing ends in a status 0 with text on
//   standard output, a status 2 with one line on standard error, or an invocation in range,
//   and touches no file.
#include <vintaro/notation.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "apps/common/options.h"
#include "apps/vintaro/options.h"
#include "fuzz/fuzz_support.h"
#include "src/move_text.h"
#include "src/scramble_line.h"

namespace {

using vtr::fuzz::check;

void checkStrictLine(std::string_view line) {
    using vtr::detail::LineReading;
    const LineReading whole = vtr::detail::readStrictLine(line);
    vtr::detail::ScrambleLineReader pieces(vtr::detail::LineMode::kStrict);
    // Pieces of 1, 2, 3, ... bytes: every cut falls somewhere.
    for (std::size_t pos = 0, take = 1; pos < line.size(); pos += take, ++take) {
        pieces.feed(line.substr(pos, take));
    }
    const LineReading cut = pieces.finish();
    check(whole.status == cut.status && whole.skipped == cut.skipped &&
              whole.scramble == cut.scramble,
          "a line read in pieces reads otherwise");
    if (!whole.status.ok()) {
        const std::string& error = whole.status.detail();
        check(!error.empty(), "a rejected line without an error");
        for (const char c : error) check(c >= 0x20 && c < 0x7f, "an unprintable error");
    } else if (!whole.skipped) {
        // Move text reads as the scramble its moves make; integers as the prompt reads them.
        std::size_t first = 0;
        while (first < line.size() && vtr::detail::isBlank(line[first])) ++first;
        if (first < line.size() && (line[first] == 'U' || line[first] == 'D')) {
            check(vtr::scrambleFromMoves(line) == whole.scramble,
                  "move text reads otherwise than its moves make");
        } else {
            const auto prompt = vtr::detail::parseScrambleLine(line);
            check(prompt && *prompt == whole.scramble, "the prompt reads a strict line otherwise");
        }
        for (const int dial : whole.scramble) check(dial >= 0 && dial <= 11, "a dial outside");
    }
}

void checkArguments(std::string_view bytes) {
    std::vector<std::string> args = {"vintaro"};
    for (std::size_t pos = 0; pos <= bytes.size() && args.size() < 12;) {
        std::size_t end = bytes.find('\0', pos);
        if (end == std::string_view::npos) end = bytes.size();
        args.emplace_back(bytes.substr(pos, end - pos));
        pos = end + 1;
    }
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    std::ostringstream out;
    std::ostringstream err;
    const auto parsed =
        vtr::app::solver::parseOptions(static_cast<int>(argv.size()), argv.data(), out, err);
    if (const int* status = std::get_if<int>(&parsed)) {
        check(*status == 0 || *status == 2, "a status other than 0 or 2");
        if (*status == 0) check(!out.str().empty() && err.str().empty(), "status 0 wrote amiss");
        if (*status == 2) {
            const std::string line = err.str();
            check(out.str().empty() && line.starts_with("vintaro: ") && line.ends_with('\n'),
                  "a usage error not on one line of standard error");
        }
        return;
    }
    const auto& call = std::get<vtr::app::solver::Invocation>(parsed);
    check(out.str().empty() && err.str().empty(), "parsing wrote and went on");
    // 0 stands for all cores.
    check(call.settings.threads <= vtr::app::kMaxThreads, "threads out of range");
    check(call.batch || call.input.empty(), "--input without --batch");
    check(call.batch || call.lengthsTable.empty(), "--lengths-table without --batch");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    checkStrictLine(bytes);
    checkArguments(bytes);
    return 0;
}
