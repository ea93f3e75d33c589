// The file seam's parts for POSIX systems other than Linux: a named temporary file, no hints.
#include "src/platform/file.h"

namespace vtr::detail::platform {

std::error_code replaceFileWhole(const std::filesystem::path& file, const std::uint8_t* data,
                                 std::size_t size) {
    return replaceFileWholeViaNamedFile(file, data, size);
}

void adviseHugePages(void*, std::size_t) {}

}  // namespace vtr::detail::platform
