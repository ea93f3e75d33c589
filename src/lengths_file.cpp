#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <new>
#include <random>
#include <system_error>
#include <vector>

#include "src/lengths.h"
#include "src/messages.h"
#include "src/parallel.h"
#include "src/platform/file.h"
#include "src/table_hash.h"

namespace vtr::detail::lengths {
namespace {

void writeHeader(std::uint8_t* image) {
    std::memset(image, 0, kHeaderBytes);
    std::memcpy(image, kMagic.data(), kMagic.size());
}

bool headerIsRight(const std::uint8_t* data) {
    std::array<std::uint8_t, kHeaderBytes> header;
    writeHeader(header.data());
    return std::equal(header.begin(), header.end(), data);
}

// Whether the block minima in `data` are those of its table, and only the block of the all-zero
// entry has the minimum 0 (as in the table, where no other entry is 0).
bool minimaAreRight(const std::uint8_t* data, unsigned threads) {
    std::vector<std::uint8_t> minima(kMinimaBytes);
    buildBlockMinima(data + kHeaderBytes, minima.data(), threads);
    return std::equal(minima.begin(), minima.end(), data + kHeaderBytes + kPackedBytes) &&
           std::count(minima.begin(), minima.end(), 0) == 1 && minima[0] == 0;
}

// Whether a file of kFileBytes can be made at `file`: the directory takes a new file, its disk
// has room for it, and there is memory to build it.
Status roomToBuild(const std::filesystem::path& file) {
    const std::filesystem::path dir = file.has_parent_path() ? file.parent_path() : ".";
    // A file of the same kind as the one to be written, made and removed again at once.
    std::random_device random;
    const std::filesystem::path probe =
        file.string() + ".probe-" + std::to_string(random() % 1'000'000);
    errno = 0;
    {
        std::ofstream out(probe, std::ios::binary);
        if (!out) {
            const int code = errno;
            if (code == 0) return {Errc::kNotCreated, message::lengthsNotCreated()};
            const std::error_code system(code, std::generic_category());
            return {system, system.message()};
        }
    }
    std::error_code ignored;
    std::filesystem::remove(probe, ignored);
    std::error_code error;
    const std::filesystem::space_info space = std::filesystem::space(dir, error);
    if (!error && space.available < kFileBytes) {
        return {Errc::kNoDisk, message::lengthsNoDisk(kFileBytes, space.available)};
    }
    if (const auto memory = platform::availableMemory(); memory && *memory < kFileBytes) {
        return {Errc::kNoMemory, message::lengthsNoMemory(kFileBytes, *memory)};
    }
    return {};
}

// The shares of a build's time: counting, then writing (about a sixth), then checking the file
// written (a few seconds).
constexpr double kCountedShare = 0.8;
constexpr double kWrittenShare = 0.95;

// Builds the file image and writes it whole.
Status buildAndWrite(const std::filesystem::path& file, unsigned threads, const BuildCalls& calls) {
    if (Status room = roomToBuild(file); !room.ok()) return room;
    std::unique_ptr<std::uint8_t[]> image(new (std::nothrow) std::uint8_t[kFileBytes]);
    if (!image) return {Errc::kNoMemory, message::lengthsNoMemory(kFileBytes)};
    const auto progress = [&](double done) {
        if (calls.progress) calls.progress(done);
    };
    if (calls.stage) calls.stage(BuildStage::kCounting, kFileBytes);
    const bool built = buildFileImage(
        image.get(), threads, [&](double done) { progress(done * kCountedShare); }, calls.stop);
    if (!built) return {Errc::kStopped, ""};
    if (calls.stage) calls.stage(BuildStage::kWriting, kFileBytes);
    const auto watch = [&](std::size_t written) {
        progress(kCountedShare + (kWrittenShare - kCountedShare) * static_cast<double>(written) /
                                     static_cast<double>(kFileBytes));
        return calls.stop && calls.stop();
    };
    if (const std::error_code error =
            platform::replaceFileWhole(file, image.get(), kFileBytes, watch)) {
        if (error == std::errc::operation_canceled) return {Errc::kStopped, ""};
        return {error, error.message()};
    }
    progress(kWrittenShare);
    return {};
}

// What `file` is when it is neither a regular file nor a directory, in words; null otherwise.
const char* specialKind(const std::filesystem::path& file) {
    std::error_code ignored;
    switch (std::filesystem::status(file, ignored).type()) {
        case std::filesystem::file_type::fifo:
            return "a FIFO";
        case std::filesystem::file_type::socket:
            return "a socket";
        case std::filesystem::file_type::block:
        case std::filesystem::file_type::character:
            return "a device";
        default:
            return nullptr;
    }
}

// The error for a status of the file's: what it says, with the system's errors as the file's
// being unreadable, or unwritable when it was being written.
LengthsTableError errorOf(const std::filesystem::path& file, const Status& status, bool writing) {
    using Cause = LengthsTableError::Cause;
    const std::error_code& code = status.cause();
    Cause cause = writing ? Cause::kUnwritable : Cause::kUnreadable;
    if (code == Errc::kShortFile) cause = Cause::kShort;
    if (code == Errc::kDamaged) cause = Cause::kDamaged;
    if (code == Errc::kNoDisk) cause = Cause::kNoDisk;
    if (code == Errc::kStopped) cause = Cause::kStopped;
    if (code == Errc::kNoMemory || (!writing && code == std::errc::not_enough_memory)) {
        cause = Cause::kNoMemory;
    }
    return {file, cause, status.detail(), code};
}

}  // namespace

bool buildFileImage(std::uint8_t* image, unsigned threads,
                    const std::function<void(double)>& progress,
                    const std::function<bool()>& stop) {
    writeHeader(image);
    // The minima take about a tenth of the build.
    const bool built = buildHalfTable(
        image + kHeaderBytes, threads,
        [&](double done) {
            if (progress) progress(done * 0.9);
        },
        stop);
    if (!built) return false;
    buildBlockMinima(image + kHeaderBytes, image + kHeaderBytes + kPackedBytes, threads);
    if (progress) progress(1.0);
    return true;
}

std::optional<std::uint64_t> imageHash(const std::uint8_t* image, unsigned threads) {
    // A build without xxhash.h hashes nothing, not even no bytes.
    if (!xxh3Hash(image, 0)) return std::nullopt;
    const std::size_t chunks = (kFileBytes + kChunkBytes - 1) / kChunkBytes;
    std::vector<std::uint8_t> hashes(chunks * 8);
    parallelFor(chunks, threads, [&](std::size_t begin, std::size_t end) {
        for (std::size_t c = begin; c < end; ++c) {
            const std::uint64_t from = std::uint64_t{c} * kChunkBytes;
            const std::uint64_t size = std::min<std::uint64_t>(kChunkBytes, kFileBytes - from);
            const std::uint64_t hash = *xxh3Hash(image + from, static_cast<std::size_t>(size));
            for (int i = 0; i < 8; ++i)
                hashes[c * 8 + i] = static_cast<std::uint8_t>(hash >> 8 * i);
        }
    });
    return xxh3Hash(hashes.data(), hashes.size());
}

Status checkImage(const std::uint8_t* data, std::uint64_t size, unsigned threads) {
    if (size == kTableSize) return {Errc::kShortFile, message::lengthsIsPhase2Table(size)};
    if (size < kFileBytes) return {Errc::kShortFile, message::lengthsShort(size, kFileBytes)};
    if (size > kFileBytes) return {Errc::kDamaged, message::lengthsLong(size, kFileBytes)};
    if (!headerIsRight(data)) return {Errc::kDamaged, message::lengthsHeader()};
    if (const auto hash = imageHash(data, threads)) {
        if (*hash != kFileHash) return {Errc::kDamaged, message::lengthsHash()};
    } else if (!minimaAreRight(data, threads)) {
        return {Errc::kDamaged, message::lengthsMinima()};
    }
    return {};
}

LengthsTable::LengthsTable(const std::filesystem::path& file, unsigned threads,
                           const BuildCalls& calls) {
    if (sizeof(void*) < 8) {
        throw errorOf(file, {Errc::kNoMemory, message::lengthsNot64Bit(kFileBytes)}, false);
    }
    auto map = std::make_unique<platform::MappedFile>(file);
    // Not there (no such file, or a path through something that is not a directory, where the
    // writing says what is wrong).
    if (map->error() == std::errc::no_such_file_or_directory ||
        map->error() == std::errc::not_a_directory) {
        if (const Status written = buildAndWrite(file, threads, calls); !written.ok()) {
            throw errorOf(file, written, true);
        }
        built_ = true;
        map = std::make_unique<platform::MappedFile>(file);
    }
    if (map->error() == std::errc::not_enough_memory) {
        throw errorOf(
            file, {map->error(), message::lengthsNoAddressSpace(kFileBytes, map->error())}, false);
    }
    if (map->error()) {
        const char* kind = specialKind(file);
        throw errorOf(file,
                      {map->error(), kind ? message::notRegularFile(kind) : map->error().message()},
                      false);
    }
    if (built_ && calls.stage) calls.stage(BuildStage::kChecking, kFileBytes);
    if (const Status checked = checkImage(map->data(), map->size(), threads); !checked.ok()) {
        throw errorOf(file, checked, false);
    }
    if (built_ && calls.progress) calls.progress(1.0);
    packed_ = map->data() + kHeaderBytes;
    minima_ = packed_ + kPackedBytes;
    mapping_ = std::move(map);
}

LengthsTable::~LengthsTable() = default;

}  // namespace vtr::detail::lengths
