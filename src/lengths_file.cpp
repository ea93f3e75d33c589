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
#include "src/parallel.h"
#include "src/platform/file.h"
#include "src/table_hash.h"

namespace vtr {

namespace {

const char* causeText(LengthsTableError::Cause cause) {
    switch (cause) {
        case LengthsTableError::Cause::kUnreadable:
            return "cannot be read";
        case LengthsTableError::Cause::kShort:
            return "is short";
        case LengthsTableError::Cause::kDamaged:
            return "is damaged";
        case LengthsTableError::Cause::kUnwritable:
            return "cannot be written";
        case LengthsTableError::Cause::kNoDisk:
            return "not enough disk space";
        case LengthsTableError::Cause::kNoMemory:
            return "not enough memory";
    }
    return "";
}

}  // namespace

LengthsTableError::LengthsTableError(const std::filesystem::path& path, Cause cause,
                                     const std::string& detail)
    : std::runtime_error("lengths table " + path.string() + ": " + causeText(cause) +
                         (detail.empty() ? "" : ": " + detail)),
      path_(path),
      cause_(cause) {}

}  // namespace vtr

namespace vtr::detail::lengths {
namespace {

using Cause = LengthsTableError::Cause;

// "2,615,726,080 bytes (2.6 GB)".
std::string amount(std::uint64_t bytes) {
    const std::string plain = std::to_string(bytes);
    std::string digits;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        if (i > 0 && (plain.size() - i) % 3 == 0) digits += ',';
        digits += plain[i];
    }
    char gb[32];
    std::snprintf(gb, sizeof gb, "%.1f", static_cast<double>(bytes) / 1e9);
    return digits + " bytes (" + gb + " GB)";
}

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

// Throws unless a file of kFileBytes can be made at `file`: the directory takes a new file,
// its disk has room for it, and there is memory to build it.
void requireRoomToBuild(const std::filesystem::path& file) {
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
            throw LengthsTableError(
                file, Cause::kUnwritable,
                code != 0 ? std::generic_category().message(code) : "the file cannot be created");
        }
    }
    std::error_code ignored;
    std::filesystem::remove(probe, ignored);
    std::error_code error;
    const std::filesystem::space_info space = std::filesystem::space(dir, error);
    if (!error && space.available < kFileBytes) {
        throw LengthsTableError(file, Cause::kNoDisk,
                                "writing it needs " + amount(kFileBytes) + "; the disk has " +
                                    amount(space.available) + " free");
    }
    if (const auto memory = platform::availableMemory(); memory && *memory < kFileBytes) {
        throw LengthsTableError(file, Cause::kNoMemory,
                                "building it needs " + amount(kFileBytes) + " of memory; " +
                                    amount(*memory) + " are available");
    }
}

// Builds the file image and writes it whole.
void buildAndWrite(const std::filesystem::path& file, unsigned threads,
                   const std::function<void(double)>& progress) {
    requireRoomToBuild(file);
    std::unique_ptr<std::uint8_t[]> image(new (std::nothrow) std::uint8_t[kFileBytes]);
    if (!image) {
        throw LengthsTableError(file, Cause::kNoMemory,
                                "building it needs " + amount(kFileBytes) + " of memory");
    }
    // Writing to disk takes about a sixth of the time; the build reports the rest.
    constexpr double kBuildShare = 0.85;
    buildFileImage(image.get(), threads, [&](double done) {
        if (progress) progress(done * kBuildShare);
    });
    errno = 0;
    if (!platform::replaceFileWhole(file, image.get(), kFileBytes)) {
        const int code = errno;
        throw LengthsTableError(file, Cause::kUnwritable,
                                code != 0 ? std::generic_category().message(code)
                                          : "writing or renaming the file failed");
    }
    if (progress) progress(1.0);
}

}  // namespace

void buildFileImage(std::uint8_t* image, unsigned threads,
                    const std::function<void(double)>& progress) {
    writeHeader(image);
    // The minima take about a tenth of the build.
    buildHalfTable(image + kHeaderBytes, threads, [&](double done) {
        if (progress) progress(done * 0.9);
    });
    buildBlockMinima(image + kHeaderBytes, image + kHeaderBytes + kPackedBytes, threads);
    if (progress) progress(1.0);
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

std::optional<Fault> checkImage(const std::uint8_t* data, std::uint64_t size, unsigned threads) {
    if (size < kFileBytes) {
        return Fault{Cause::kShort, "it has " + amount(size) + " of the " + amount(kFileBytes) +
                                        " a lengths table has"};
    }
    if (size > kFileBytes) {
        return Fault{Cause::kDamaged, "it has " + amount(size) + ", more than the " +
                                          amount(kFileBytes) + " a lengths table has"};
    }
    if (!headerIsRight(data)) {
        return Fault{Cause::kDamaged, "it does not begin as a lengths table of this version does"};
    }
    if (const auto hash = imageHash(data, threads)) {
        if (*hash != kFileHash) {
            return Fault{Cause::kDamaged,
                         "its contents are not the lengths table's (their hash differs)"};
        }
    } else if (!minimaAreRight(data, threads)) {
        return Fault{Cause::kDamaged, "its block minima are not those of a lengths table"};
    }
    return std::nullopt;
}

LengthsTable::LengthsTable(const std::filesystem::path& file, unsigned threads,
                           const std::function<void(double)>& progress) {
    if (sizeof(void*) < 8) {
        throw LengthsTableError(
            file, Cause::kNoMemory,
            "mapping it needs a 64-bit build (" + amount(kFileBytes) + " of address space)");
    }
    auto map = std::make_unique<platform::MappedFile>(file);
    // Not there (no such file, or a path through something that is not a directory, where the
    // writing says what is wrong).
    if (map->error() == std::errc::no_such_file_or_directory ||
        map->error() == std::errc::not_a_directory) {
        buildAndWrite(file, threads, progress);
        built_ = true;
        map = std::make_unique<platform::MappedFile>(file);
    }
    if (map->error() == std::errc::not_enough_memory) {
        throw LengthsTableError(file, Cause::kNoMemory,
                                "mapping it needs " + amount(kFileBytes) +
                                    " of address space: " + map->error().message());
    }
    if (map->error()) throw LengthsTableError(file, Cause::kUnreadable, map->error().message());
    if (const auto fault = checkImage(map->data(), map->size(), threads)) {
        throw LengthsTableError(file, fault->cause, fault->detail);
    }
    packed_ = map->data() + kHeaderBytes;
    minima_ = packed_ + kPackedBytes;
    mapping_ = std::move(map);
}

LengthsTable::~LengthsTable() = default;

}  // namespace vtr::detail::lengths
