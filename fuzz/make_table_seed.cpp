// Writes the seeds of the table loader's corpus that are too big to keep in the repository:
// the table itself, the table with one byte more, and the table with its last byte missing.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "core/phase2_table.h"
#include "core/puzzle.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    const auto table = std::make_unique<std::uint8_t[]>(vintaro_core::kTableSize);
    vintaro_core::generatePhase2Table(vintaro_core::kPhase2Moves.data(), table.get());
    const auto write = [&](const char* name, std::size_t size, bool extraByte) {
        std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(table.get()), static_cast<std::streamsize>(size));
        if (extraByte) out.put('\x07');
        return static_cast<bool>(out.flush());
    };
    const std::size_t size = vintaro_core::kTableSize;
    return write("generated-table", size, false) && write("generated-longer", size, true) &&
                   write("generated-short", size - 1, false)
               ? 0
               : 1;
}
