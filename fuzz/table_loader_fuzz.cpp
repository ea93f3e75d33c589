// Fuzzes the loading of "phase2.table" from arbitrary file contents. The file exists, so the
// found message is written and the outcome is either the table loaded, which only a file whose
// first 2,985,984 bytes are exactly the table may give, or the file error. Never a crash, never
// a generation.
#include <unistd.h>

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

#include "src/table.h"
#include "src/puzzle.h"
#include "fuzz/fuzz_support.h"

namespace {

namespace core = vintaro_core;

using vintaro_fuzz::check;

const std::filesystem::path& tableFile() {
    static const std::filesystem::path file = vintaro_fuzz::scratchDirectory() / "phase2.table";
    return file;
}

// Whether `data` starts with exactly the generated table: the only thing the loader may take.
bool startsWithTheTable(const std::uint8_t* data, std::size_t size) {
    static const auto table = [] {
        auto t = std::make_unique<std::uint8_t[]>(core::kTableSize);
        core::generatePhase2Table(core::kPhase2Moves.data(), t.get());
        return t;
    }();
    return size >= core::kTableSize && std::memcmp(data, table.get(), core::kTableSize) == 0;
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
    if (startsWithTheTable(data, size)) {
        check(outcome == core::TableOutcome::kLoaded, "a valid table is refused");
        check(std::memcmp(table.get(), data, core::kTableSize) == 0, "the table is not the file");
    } else {
        check(outcome == core::TableOutcome::kFileError, "an invalid file is not the file error");
    }
    return 0;
}
