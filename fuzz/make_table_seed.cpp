// Writes the seeds of the table loader's corpus that are too big to keep in the repository:
// the table itself, the table with one byte more, the table with its last byte missing, and the
// table with a depth-1 and a depth-4 entry swapped (the counts per depth still right), and the
// table with a depth-3 and a depth-4 entry swapped (the tuples near zero right as well).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "src/table.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    const auto owned = std::make_unique<vtr::detail::Phase2Table>();
    std::uint8_t* const table = owned->data();
    vtr::detail::generatePhase2Table(table);
    const auto write = [&](const char* name, std::size_t size, bool extraByte) {
        std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(table), static_cast<std::streamsize>(size));
        if (extraByte) out.put('\x07');
        return static_cast<bool>(out.flush());
    };
    const std::size_t size = vtr::detail::kTableSize;
    bool written = write("generated-table", size, false) && write("generated-longer", size, true) &&
                   write("generated-short", size - 1, false);
    std::uint8_t* const depthOne = table + vtr::detail::phase2Index({1, 1, 1, 1, 1, 0});
    std::uint8_t* const depthThree = std::find(table, table + size, 3);
    std::uint8_t* const depthFour = std::find(table, table + size, 4);
    std::swap(*depthThree, *depthFour);
    written = written && write("generated-shuffled", size, false);
    std::swap(*depthThree, *depthFour);
    std::swap(*depthOne, *depthFour);
    written = written && write("generated-swapped", size, false);
    return written ? 0 : 1;
}
