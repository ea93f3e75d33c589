// Fuzzes the loading of "phase2.table" from arbitrary file contents. The file exists, so it is
// found and read, and the outcome is either the table loaded, which only a file whose first
// 2,985,984 bytes are exactly the table may give, or the file error. Never a crash, never a
// generation.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "src/table.h"

namespace {

namespace core = vtr::detail;

using vtr::fuzz::check;

const std::filesystem::path& tableFile() {
    static const std::filesystem::path file = vtr::fuzz::scratchDirectory() / "phase2.table";
    return file;
}

// Whether `data` starts with exactly the generated table: the only thing the loader may take.
bool startsWithTheTable(const std::uint8_t* data, std::size_t size) {
    static const auto table = [] {
        auto t = std::make_unique<core::Phase2Table>();
        core::generatePhase2Table(t->data());
        return t;
    }();
    return size >= core::kTableSize && std::memcmp(data, table->data(), core::kTableSize) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream file(tableFile(), std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        check(static_cast<bool>(file.flush()), "cannot write the file");
    }
    static const auto table = std::make_unique<core::Phase2Table>();
    std::memset(table->data(), 0xAB, core::kTableSize);
    vtr::TableFileError::Step step{};
    const core::Status status = core::prepareTable(table->data(), tableFile(), step);
    check(step == vtr::TableFileError::Step::kRead, "a file that exists is not reported found");
    if (startsWithTheTable(data, size)) {
        check(status.ok(), "a valid table is refused");
        check(std::memcmp(table->data(), data, core::kTableSize) == 0, "the table is not the file");
    } else {
        check(!status.ok(), "an invalid file is not the file error");
    }
    return 0;
}
