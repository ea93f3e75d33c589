#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <new>
#include <random>
#include <system_error>
#include <vector>

#include "src/lengths.h"
#include "src/messages.h"
#include "src/parallel.h"
#include "src/platform/file.h"
#include "src/table_hash.h"

// The file is opened in a few milliseconds: its size, its header and the hash of its slice
// hashes. Its contents come into private memory a slice at a time, each checked against its hash
// as it arrives; a slice held is never read from the file again.

namespace vtr::detail::lengths {
namespace {

void putWord(std::uint8_t* at, std::uint64_t word) {
    for (int i = 0; i < 8; ++i) at[i] = static_cast<std::uint8_t>(word >> 8 * i);
}

std::uint64_t wordAt(const std::uint8_t* at) {
    std::uint64_t word = 0;
    for (int i = 7; i >= 0; --i) word = word << 8 | at[i];
    return word;
}

// The header page: the magic, the hash of the slice hashes, zeros.
void writeHeader(std::uint8_t* header, std::uint64_t hashOfHashes) {
    std::memset(header, 0, kHeaderBytes);
    std::memcpy(header, kMagic.data(), kMagic.size());
    putWord(header + kHeaderHashAt, hashOfHashes);
}

bool headerIsRight(const std::uint8_t* data) {
    std::array<std::uint8_t, kHeaderBytes> header;
    writeHeader(header.data(), kTableHash);
    return std::equal(header.begin(), header.end(), data);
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
// written.
constexpr double kCountedShare = 0.8;
constexpr double kWrittenShare = 0.95;

// Builds the file image into `image` and writes it whole.
Status buildAndWrite(const std::filesystem::path& file, unsigned threads, const BuildCalls& calls,
                     std::unique_ptr<std::uint8_t[]>& image) {
    if (Status room = roomToBuild(file); !room.ok()) return room;
    image.reset(new (std::nothrow) std::uint8_t[kFileBytes]);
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

// A read that did not complete, as a status: the system's error, or the file's ending early.
Status unread(const platform::ReadOutcome& outcome, const std::string& endedEarly) {
    if (outcome.error) return {outcome.error, outcome.error.message()};
    return {Errc::kShortFile, endedEarly};
}

// A slice's state in memory.
enum : std::uint8_t { kUnread = 0, kHeld = 1, kFailed = 2 };

}  // namespace

// The file kept open, the slice hashes, and each slice's state; a slice is read under one of a
// few locks, so that two threads never read the same one.
struct LengthsTable::Slices {
    explicit Slices(const std::filesystem::path& file)
        : in(file), state(new std::atomic<std::uint8_t>[kSlices]()) {}
    platform::InputFile in;
    std::vector<std::uint8_t> hashes = std::vector<std::uint8_t>(kHashBytes);
    std::unique_ptr<std::atomic<std::uint8_t>[]> state;
    std::array<std::mutex, 64> locks;
    std::mutex failureLock;
    std::map<std::uint32_t, Status> failures;
};

bool hasHashes() {
    constexpr std::uint8_t kNothing = 0;
    return xxh3Hash(&kNothing, 0).has_value();
}

std::optional<std::uint64_t> sliceHash(const std::uint8_t* packed, const std::uint8_t* minima,
                                       std::uint32_t slice) {
    return xxh3Hash(packed + std::size_t{slice} * kSliceBytes, kSliceBytes,
                    minima + std::size_t{slice} * kBlocks, kBlocks);
}

bool buildFileImage(std::uint8_t* image, unsigned threads,
                    const std::function<void(double)>& progress,
                    const std::function<bool()>& stop) {
    std::uint8_t* packed = image + kPackedAt;
    std::uint8_t* minima = image + kMinimaAt;
    // The minima and the hashes take about a tenth of the build.
    const bool built = buildHalfTable(
        packed, threads,
        [&](double done) {
            if (progress) progress(done * 0.9);
        },
        stop);
    if (!built) return false;
    buildBlockMinima(packed, minima, threads);
    std::uint8_t* hashes = image + kHashesAt;
    parallelFor(kSlices, threads, [&](std::size_t begin, std::size_t end) {
        for (std::size_t slice = begin; slice < end; ++slice) {
            const auto hash = sliceHash(packed, minima, static_cast<std::uint32_t>(slice));
            putWord(hashes + 8 * slice, hash.value_or(0));
        }
    });
    writeHeader(image, xxh3Hash(hashes, kHashBytes).value_or(0));
    if (progress) progress(1.0);
    return true;
}

LengthsTable::LengthsTable(const std::filesystem::path& file, unsigned threads,
                           const BuildCalls& calls)
    : file_(file) {
    if (sizeof(void*) < 8) {
        throw errorOf(file, {Errc::kNoMemory, message::lengthsNot64Bit(kFileBytes)}, false);
    }
    if (!hasHashes()) throw errorOf(file, {Errc::kNotCreated, message::lengthsNoHash()}, false);
    auto slices = std::make_unique<Slices>(file);
    // Not there (no such file, or a path through something that is not a directory, where the
    // writing says what is wrong).
    const std::error_code& openError = slices->in.openError();
    if (openError == std::errc::no_such_file_or_directory ||
        openError == std::errc::not_a_directory) {
        if (const Status written = buildAndWrite(file, threads, calls, memory_); !written.ok()) {
            throw errorOf(file, written, true);
        }
        built_ = true;
        slices = std::make_unique<Slices>(file);
        if (calls.stage) calls.stage(BuildStage::kChecking, kFileBytes);
    }
    std::uint64_t size = 0;
    if (const std::error_code error = slices->in.regularSize(size)) {
        const char* kind = error == std::errc::invalid_argument ? specialKind(file) : nullptr;
        throw errorOf(file, {error, kind ? message::notRegularFile(kind) : error.message()}, false);
    }
    if (size == kTableSize) {
        throw errorOf(file, {Errc::kShortFile, message::lengthsIsPhase2Table(size)}, false);
    }
    std::array<std::uint8_t, kHeaderBytes> header{};
    const std::size_t headed =
        static_cast<std::size_t>(std::min<std::uint64_t>(size, kHeaderBytes));
    if (const auto read = slices->in.readAt(0, header.data(), headed); !read.complete) {
        throw errorOf(file, unread(read, message::lengthsShort(size, kFileBytes)), false);
    }
    if (std::equal(kOldMagic.begin(), kOldMagic.end(), header.begin())) {
        throw errorOf(file, {Errc::kDamaged, message::lengthsOldFormat("format 1, 2.6 GB")}, false);
    }
    if (size < kFileBytes) {
        throw errorOf(file, {Errc::kShortFile, message::lengthsShort(size, kFileBytes)}, false);
    }
    if (size > kFileBytes) {
        throw errorOf(file, {Errc::kDamaged, message::lengthsLong(size, kFileBytes)}, false);
    }
    if (!headerIsRight(header.data())) {
        throw errorOf(file, {Errc::kDamaged, message::lengthsHeader()}, false);
    }
    if (const auto read = slices->in.readAt(kHashesAt, slices->hashes.data(), kHashBytes);
        !read.complete) {
        throw errorOf(file, unread(read, message::lengthsShort(size, kFileBytes)), false);
    }
    if (xxh3Hash(slices->hashes.data(), kHashBytes) != kTableHash) {
        throw errorOf(file, {Errc::kDamaged, message::lengthsHashes()}, false);
    }
    if (built_) {
        // The table just built is held whole; the file, checked as any later start checks it,
        // holds the same bytes.
        held_ = memory_.get() + kPackedAt;
        for (std::uint32_t slice = 0; slice < kSlices; ++slice) slices->state[slice] = kHeld;
        if (calls.progress) calls.progress(1.0);
    } else {
        // Pages of this memory are the system's until a slice is read into them.
        memory_.reset(new (std::nothrow) std::uint8_t[kPackedBytes + kMinimaBytes]);
        if (!memory_) {
            throw errorOf(
                file,
                {Errc::kNoMemory, message::lengthsNoMemoryToHold(kPackedBytes + kMinimaBytes)},
                false);
        }
        held_ = memory_.get();
        // Huge pages: an eighth of the time to read every slice here (fewer faults as pages are
        // first touched), and fewer TLB misses for every length.
        platform::adviseHugePages(held_, kPackedBytes + kMinimaBytes);
    }
    slices_ = std::move(slices);
}

LengthsTable::~LengthsTable() = default;

bool LengthsTable::ready(std::uint32_t slice) const {
    return slices_->state[slice].load(std::memory_order_acquire) == kHeld || read(slice);
}

bool LengthsTable::read(std::uint32_t slice) const {
    Slices& s = *slices_;
    std::atomic<std::uint8_t>& state = s.state[slice];
    const std::lock_guard hold(s.locks[slice % s.locks.size()]);
    if (const std::uint8_t now = state.load(std::memory_order_relaxed); now != kUnread) {
        return now == kHeld;
    }
    std::uint8_t* f = held_ + std::size_t{slice} * kSliceBytes;
    std::uint8_t* m = held_ + kPackedBytes + std::size_t{slice} * kBlocks;
    Status status;
    auto outcome = s.in.readAt(kPackedAt + std::uint64_t{slice} * kSliceBytes, f, kSliceBytes);
    if (outcome.complete)
        outcome = s.in.readAt(kMinimaAt + std::uint64_t{slice} * kBlocks, m, kBlocks);
    if (!outcome.complete) {
        status = unread(outcome, message::lengthsSliceCut(slice));
    } else if (sliceHash(packed(), minima(), slice) != wordAt(s.hashes.data() + 8 * slice)) {
        status = {Errc::kDamaged, message::lengthsSliceHash(slice)};
    }
    if (status.ok()) {
        state.store(kHeld, std::memory_order_release);
        return true;
    }
    // What was read stays unused: no lookup reads a slice that is not held.
    {
        const std::lock_guard holdFailure(s.failureLock);
        s.failures.emplace(slice, std::move(status));
    }
    state.store(kFailed, std::memory_order_release);
    return false;
}

int LengthsTable::optimalLength(const int* scramble) const {
    const Halves h = halvesOf(scramble);
    for (const std::uint32_t slice : {h.uSlice, h.dSlice}) {
        if (!ready(slice)) throwFailure(slice);
    }
    return lengths::optimalLength(packed(), minima(), scramble);
}

std::optional<std::uint32_t> LengthsTable::optimalLengths(std::span<const Scramble> scrambles,
                                                          std::span<std::int8_t> lengths) const {
    for (const Scramble& s : scrambles) {
        const Halves h = halvesOf(s.data());
        for (const std::uint32_t slice : {h.uSlice, h.dSlice}) {
            if (!ready(slice)) return slice;
        }
    }
    lengths::optimalLengths(packed(), minima(), scrambles, lengths);
    return std::nullopt;
}

void LengthsTable::readAll(unsigned threads) const {
    std::atomic<std::int64_t> failed{-1};
    parallelFor(kSlices, threads, [&](std::size_t begin, std::size_t end) {
        for (std::size_t slice = begin; slice < end; ++slice) {
            if (!ready(static_cast<std::uint32_t>(slice)))
                failed.store(static_cast<std::int64_t>(slice));
        }
    });
    if (failed.load() >= 0) throwFailure(static_cast<std::uint32_t>(failed.load()));
}

void LengthsTable::throwFailure(std::uint32_t slice) const {
    const std::lock_guard hold(slices_->failureLock);
    const auto failure = slices_->failures.find(slice);
    throw errorOf(file_,
                  failure != slices_->failures.end() ? failure->second : Status(Errc::kDamaged),
                  false);
}

}  // namespace vtr::detail::lengths
