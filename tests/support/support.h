// What every test shares: a private temporary directory (empty, or holding the generated table),
// the generated table, files read and written whole, and what preparing a table file came to.
// What the program tests share besides is in tests/support/programs.h.
#pragma once

#include <vintaro/solver.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "src/status.h"

namespace vtr::test {

// A fresh directory, removed with everything in it when the object goes.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const char* name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

// A fresh directory holding the generated table as phase2.table, where the programs find it.
class TableDir : public TempDir {
  public:
    TableDir();
    std::filesystem::path table() const { return *this / "phase2.table"; }
};

// A solver over the table made by the production generator, once per process, and that table.
const Solver& generatedSolver();
const std::uint8_t* generatedTable();
// That table's bytes.
std::string generatedBytes();

// What preparing the table from a file came to: the step prepareTable names (kRead: the file was
// found and read; kWrite: nothing was there, the table was made and written) and its status.
struct Prepared {
    TableFileError::Step step{};
    detail::Status status;
    bool found() const { return step == TableFileError::Step::kRead; }
    bool failed() const { return !status.ok(); }
    bool operator==(const Prepared&) const = default;
};
Prepared prepareTableFile(std::uint8_t* table, const std::filesystem::path& file);

// Writes the generated table to `file` as raw bytes.
void writeTableFile(const std::filesystem::path& file);

std::string readFile(const std::filesystem::path& file);
void writeFile(const std::filesystem::path& file, const std::string& bytes);

#if !defined(_WIN32)
// A UNIX socket bound at `file`, kept there after its descriptor is closed: something in a
// file's place that no one can open. Failures are the test's (gtest assertions).
void makeSocket(const std::filesystem::path& file);
#endif

// What the tests run under in a cross build on Linux (qemu-user, with its arguments and a
// trailing space), or nothing; the programs they start run under it too.
#if defined(VINTARO_PROGRAM_EMULATOR)
inline constexpr const char* kProgramEmulator = VINTARO_PROGRAM_EMULATOR;
#else
inline constexpr const char* kProgramEmulator = "";
#endif

}  // namespace vtr::test
