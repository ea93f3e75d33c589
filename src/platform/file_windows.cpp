// The file seam on Windows: a temporary file beside the target, FlushFileBuffers, and
// MoveFileExW with MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH as the commit; reads at an
// offset through ReadFile with an OVERLAPPED position. Paths go to the wide-character calls as
// they are.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>

#include "src/platform/file.h"

namespace vtr::detail::platform {
namespace {

HANDLE asHandle(std::intptr_t h) {
    return reinterpret_cast<HANDLE>(h);
}

// A Windows error as an error code: the errors a table file meets as their POSIX twins, so that
// every platform says them alike; the others as they are.
std::error_code errorOf(DWORD code) {
    switch (code) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
            return std::make_error_code(std::errc::no_such_file_or_directory);
        case ERROR_ACCESS_DENIED:
            return std::make_error_code(std::errc::permission_denied);
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return std::make_error_code(std::errc::device_or_resource_busy);
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return std::make_error_code(std::errc::no_space_on_device);
        case ERROR_WRITE_PROTECT:
            return std::make_error_code(std::errc::read_only_file_system);
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return std::make_error_code(std::errc::file_exists);
        default:
            return {static_cast<int>(code), std::system_category()};
    }
}

std::error_code lastError() {
    return errorOf(::GetLastError());
}

std::error_code writeFully(HANDLE h, const std::uint8_t* data, std::size_t size,
                           const WriteWatch& watch) {
    for (std::size_t written = 0; size > 0;) {
        if (watch && watch(written)) return std::make_error_code(std::errc::operation_canceled);
        const DWORD chunk = static_cast<DWORD>(std::min(size, kWritePiece));
        DWORD put = 0;
        if (!::WriteFile(h, data, chunk, &put, nullptr)) return lastError();
        if (put == 0) return std::make_error_code(std::errc::io_error);
        data += put;
        size -= put;
        written += put;
    }
    return {};
}

// Whether `file` already holds exactly `data`.
bool holdsExactly(const std::filesystem::path& file, const std::uint8_t* data, std::size_t size) {
    InputFile in(file);
    auto bytes = std::make_unique<std::uint8_t[]>(size);
    return in.readExactly(bytes.get(), size).complete && std::equal(data, data + size, bytes.get());
}

}  // namespace

InputFile::InputFile(const std::filesystem::path& file) {
    // Others may read, replace or delete the file while it is open here.
    const HANDLE h = ::CreateFileW(file.c_str(), GENERIC_READ,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        handle_ = reinterpret_cast<std::intptr_t>(h);
        return;
    }
    const DWORD code = ::GetLastError();
    // A directory in the file's place cannot be opened as a file, but it is there: reading it
    // fails, as on POSIX systems.
    const DWORD attributes = ::GetFileAttributesW(file.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return;
    openError_ = errorOf(code);
    missing_ = code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
}

InputFile::~InputFile() {
    if (handle_ != -1) ::CloseHandle(asHandle(handle_));
}

ReadOutcome InputFile::readExactly(std::uint8_t* data, std::size_t size) {
    if (openError_) return {.complete = false, .error = openError_};
    // What opened without a handle is a directory.
    if (handle_ == -1) {
        return {.complete = false, .error = std::make_error_code(std::errc::is_a_directory)};
    }
    while (size > 0) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
        DWORD got = 0;
        if (!::ReadFile(asHandle(handle_), data, chunk, &got, nullptr)) {
            return {.complete = false, .error = lastError()};
        }
        if (got == 0) return {};
        data += got;
        size -= got;
    }
    return {.complete = true, .error = {}};
}

std::error_code replaceFileWholeViaNamedFile(const std::filesystem::path& file,
                                             const std::uint8_t* data, std::size_t size,
                                             const WriteWatch& watch) {
    static constexpr wchar_t kLetters[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    std::wstring temp;
    HANDLE out = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && out == INVALID_HANDLE_VALUE; ++attempt) {
        temp = file.wstring() + L".";
        for (int i = 0; i < 6; ++i) temp += kLetters[random() % (std::size(kLetters) - 1)];
        out = ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
        if (out == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS &&
            ::GetLastError() != ERROR_ALREADY_EXISTS) {
            return lastError();
        }
    }
    if (out == INVALID_HANDLE_VALUE) return std::make_error_code(std::errc::file_exists);
    std::error_code error = writeFully(out, data, size, watch);
    if (!error && !::FlushFileBuffers(out)) error = lastError();
    if (!::CloseHandle(out) && !error) error = lastError();
    if (error) {
        ::DeleteFileW(temp.c_str());
        return error;
    }
    if (::MoveFileExW(temp.c_str(), file.c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return {};
    }
    error = lastError();
    ::DeleteFileW(temp.c_str());
    // The replace is refused while another process holds the file in a way that forbids it;
    // when what is there is already this content, nothing is left to do.
    return holdsExactly(file, data, size) ? std::error_code() : error;
}

std::error_code replaceFileWhole(const std::filesystem::path& file, const std::uint8_t* data,
                                 std::size_t size, const WriteWatch& watch) {
    return replaceFileWholeViaNamedFile(file, data, size, watch);
}

void adviseHugePages(void*, std::size_t) {}

std::error_code InputFile::regularSize(std::uint64_t& size) const {
    if (openError_) return openError_;
    // What opened without a handle is a directory.
    if (handle_ == -1) return std::make_error_code(std::errc::is_a_directory);
    if (::GetFileType(asHandle(handle_)) != FILE_TYPE_DISK) {
        return std::make_error_code(std::errc::invalid_argument);
    }
    LARGE_INTEGER bytes{};
    if (!::GetFileSizeEx(asHandle(handle_), &bytes)) return lastError();
    size = static_cast<std::uint64_t>(bytes.QuadPart);
    return {};
}

ReadOutcome InputFile::readAt(std::uint64_t offset, std::uint8_t* data, std::size_t size) const {
    if (openError_) return {.complete = false, .error = openError_};
    if (handle_ == -1) {
        return {.complete = false, .error = std::make_error_code(std::errc::is_a_directory)};
    }
    while (size > 0) {
        // On a handle opened for synchronous reading, the offset in OVERLAPPED is where this read
        // starts, whatever other reads do.
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
        DWORD got = 0;
        if (!::ReadFile(asHandle(handle_), data, chunk, &got, &at)) {
            if (::GetLastError() == ERROR_HANDLE_EOF) return {};
            return {.complete = false, .error = lastError()};
        }
        if (got == 0) return {};
        data += got;
        size -= got;
        offset += got;
    }
    return {.complete = true, .error = {}};
}

std::optional<std::uint64_t> availableMemory() {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (!::GlobalMemoryStatusEx(&status)) return std::nullopt;
    return status.ullAvailPhys;
}

}  // namespace vtr::detail::platform
