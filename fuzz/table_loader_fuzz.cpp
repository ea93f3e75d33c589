// Fuzzes the loading of "phase2.table" from arbitrary file contents. The file exists, so the
// found message is written and the outcome is either the table loaded, which only a complete
// valid table may give and which then holds exactly the file's first 2,985,984 bytes, or the
// file error. Never a crash, never a generation.
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/phase2_table.h"
#include "core/puzzle.h"
#include "fuzz/fuzz_support.h"

namespace {

namespace core = vintaro_core;

using vintaro_fuzz::check;

const std::filesystem::path& tableFile() {
    static const std::filesystem::path file = vintaro_fuzz::scratchDirectory() / "phase2.table";
    return file;
}

// The indices of the tuples within two moves of zero, with their distances, from a generated
// table.
const std::vector<std::pair<std::size_t, std::uint8_t>>& nearTuples() {
    static const auto near = [] {
        const auto table = std::make_unique<std::uint8_t[]>(core::kTableSize);
        core::generatePhase2Table(core::kPhase2Moves.data(), table.get());
        std::vector<std::pair<std::size_t, std::uint8_t>> list;
        for (std::size_t i = 0; i < core::kTableSize; ++i) {
            if (table[i] <= 2) list.emplace_back(i, table[i]);
        }
        return list;
    }();
    return near;
}

// Whether `data` starts with something that can be the table: entry 0 is 0, the entries per
// depth number exactly as many as breadth-first search finds, and the tuples within two moves
// of zero hold their distances.
bool startsWithATable(const std::uint8_t* data, std::size_t size) {
    if (size < core::kTableSize || data[0] != 0) return false;
    std::array<std::size_t, 256> counts{};
    for (std::size_t i = 0; i < core::kTableSize; ++i) ++counts[data[i]];
    for (int depth = 0; depth <= core::kMaxDepth; ++depth) {
        if (counts[depth] != core::kDepthCounts[depth]) return false;
    }
    for (const auto& [index, distance] : nearTuples()) {
        if (data[index] != distance) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream file(tableFile(), std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        check(static_cast<bool>(file.flush()), "cannot write the file");
    }
    static const auto table = std::make_unique<std::uint8_t[]>(core::kTableSize);
    std::memset(table.get(), 0xAB, core::kTableSize);
    std::ostringstream out;
    const core::TableOutcome outcome =
        core::preparePhase2Table(core::kPhase2Moves.data(), table.get(), out, tableFile());
    check(out.str() == core::kTableFoundMessage, "a file that exists is not reported found");
    if (startsWithATable(data, size)) {
        check(outcome == core::TableOutcome::kLoaded, "a valid table is refused");
        check(std::memcmp(table.get(), data, core::kTableSize) == 0, "the table is not the file");
    } else {
        check(outcome == core::TableOutcome::kFileError, "an invalid file is not the file error");
    }
    return 0;
}
