// The one seam for what the table files need of the operating system: reading a file in binary
// mode without waiting (from its start, or any piece at its offset), replacing a file whole
// through a temporary file beside it, hinting huge pages, and the memory there is to be had. One
// implementation per platform, chosen at build time:
//   file_posix.cpp + file_posix_linux.cpp    Linux: nameless temporary file (O_TMPFILE), linkat
//   file_posix.cpp + file_posix_generic.cpp  other POSIX systems (macOS, the BSDs): mkstemp,
//                                            fsync, rename, nothing else
//   file_windows.cpp                         Windows: temporary file, FlushFileBuffers,
//                                            MoveFileExW, ReadFile at an offset
// Failures come back as std::error_code values: errno's values in std::generic_category() on
// POSIX systems; on Windows the common errors mapped to the same generic values, the others in
// std::system_category().
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <system_error>

namespace vtr::detail::platform {

// What reading came to: complete, or the file ended first (no error), or reading failed.
struct ReadOutcome {
    bool complete = false;
    std::error_code error;
};

// A file opened for reading in binary mode, closed when the object goes.
class InputFile {
  public:
    // Opens `file` without waiting for a writer: a FIFO in its place reads as empty.
    explicit InputFile(const std::filesystem::path& file);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Whether the file opened. Something that is there but cannot be read as a file (a
    // directory) counts as opened; reading it fails.
    bool opened() const { return !openError_; }
    // Why opening failed; empty when it opened.
    const std::error_code& openError() const { return openError_; }
    // Opening failed because nothing is there to read: no entry of that name, or a link that
    // leads nowhere (to a missing entry, or round a loop of links). Anything else that fails to
    // open (no permission, a socket) is there and is someone's.
    bool missing() const { return missing_; }

    // Reads exactly `size` bytes from the start.
    ReadOutcome readExactly(std::uint8_t* data, std::size_t size);

    // The size of what opened, in `size`, when it is a regular file. Otherwise an error:
    // std::errc::is_a_directory for a directory, std::errc::invalid_argument for anything else
    // that is not a regular file (a FIFO, a socket, a device), the open's own error when it did
    // not open.
    std::error_code regularSize(std::uint64_t& size) const;

    // Reads exactly `size` bytes from `offset` on, without moving a position that other reads
    // share: several threads may read pieces at once.
    ReadOutcome readAt(std::uint64_t offset, std::uint8_t* data, std::size_t size) const;

  private:
    std::intptr_t handle_ = -1;
    std::error_code openError_;
    bool missing_ = false;
};

// Told how many bytes of a file are written; true stops the writing.
using WriteWatch = std::function<bool(std::size_t written)>;

// Writes `size` bytes to a fresh temporary file beside `file` and renames it over `file` only
// once every write, the sync to disk and the close succeeded, so that `file` is either left as it
// was or replaced whole. The temporary file is removed on failure. Where the platform has them,
// the temporary file has no name until it is complete (Linux). Returns the first failure's error,
// empty on success. `watch`, when given, is told the bytes written so far before each piece of
// kWritePiece bytes; once it returns true nothing more is written, the temporary file is removed
// and the error is std::errc::operation_canceled.
std::error_code replaceFileWhole(const std::filesystem::path& file, const std::uint8_t* data,
                                 std::size_t size, const WriteWatch& watch = {});

// The same through a temporary file named from the start ("<file>.XXXXXX"): the generic path,
// also what Linux falls back to on file systems without nameless files.
std::error_code replaceFileWholeViaNamedFile(const std::filesystem::path& file,
                                             const std::uint8_t* data, std::size_t size,
                                             const WriteWatch& watch = {});

// The bytes written between two calls of a replace's `watch`: a fraction of a second.
inline constexpr std::size_t kWritePiece = std::size_t{64} << 20;

// Offers the whole huge pages within [data, data + size) to the kernel as huge pages; only
// advice, and nothing where the platform has no such hint.
void adviseHugePages(void* data, std::size_t size);

// The memory a process could still have without pushing others out (free, plus caches the
// system would give up), in bytes; nothing where the platform does not tell.
std::optional<std::uint64_t> availableMemory();

}  // namespace vtr::detail::platform
