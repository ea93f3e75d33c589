// The one seam for what the table files need of the operating system: reading a file in binary
// mode without waiting, replacing a file whole through a temporary file beside it, hinting huge
// pages, mapping a file read-only, and the memory there is to be had. One implementation per
// platform, chosen at build time:
//   file_posix.cpp + file_posix_linux.cpp    Linux: nameless temporary file (O_TMPFILE), linkat
//   file_posix.cpp + file_posix_generic.cpp  other POSIX systems (macOS, the BSDs): mkstemp,
//                                            fsync, rename, nothing else
//   file_windows.cpp                         Windows: temporary file, FlushFileBuffers,
//                                            MoveFileExW, CreateFileMappingW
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

// Offers [data, data + size) to the kernel for huge pages; only advice, and nothing where the
// platform has no such hint.
void adviseHugePages(void* data, std::size_t size);

// A whole file mapped read-only, so that processes reading the same file share its pages;
// unmapped when the object goes.
class MappedFile {
  public:
    // Maps `file`. When that fails, data() is null and error() says why (no such file, no
    // access, not enough address space, ...); an empty file maps as no bytes, without an error.
    explicit MappedFile(const std::filesystem::path& file);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    const std::uint8_t* data() const { return data_; }
    std::uint64_t size() const { return size_; }
    std::error_code error() const { return error_; }

  private:
    const std::uint8_t* data_ = nullptr;
    std::uint64_t size_ = 0;
    std::error_code error_;
    [[maybe_unused]] std::intptr_t mapping_ = 0;  // Windows: the file mapping object
};

// The memory a process could still have without pushing others out (free, plus caches the
// system would give up), in bytes; nothing where the platform does not tell.
std::optional<std::uint64_t> availableMemory();

}  // namespace vtr::detail::platform
