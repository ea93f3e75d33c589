// The file seam's parts for POSIX systems other than Linux: a named temporary file, no hints,
// and the free memory where sysconf tells it.
#include <unistd.h>

#include "src/platform/file.h"

namespace vtr::detail::platform {

std::error_code replaceFileWhole(const std::filesystem::path& file, const std::uint8_t* data,
                                 std::size_t size, const WriteWatch& watch) {
    return replaceFileWholeViaNamedFile(file, data, size, watch);
}

void adviseHugePages(void*, std::size_t) {}

std::optional<std::uint64_t> availableMemory() {
#if defined(_SC_AVPHYS_PAGES) && defined(_SC_PAGESIZE)
    const long pages = ::sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0) {
        return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
    }
#endif
    return std::nullopt;
}

}  // namespace vtr::detail::platform
