// What the tests share: a private temporary directory, the generated table, and running a
// built program as a user would, through pipes in a directory of the test's choosing.
#pragma once

#include <vintaro/solver.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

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

// A solver over the table made by the production generator, once per process, and that table.
const Solver& generatedSolver();
const std::uint8_t* generatedTable();
// That table's bytes.
std::string generatedBytes();

// Writes the generated table to `file` as raw bytes.
void writeTableFile(const std::filesystem::path& file);

std::string readFile(const std::filesystem::path& file);
void writeFile(const std::filesystem::path& file, const std::string& bytes);

// What a program printed and how it ended.
struct ProgramRun {
    std::string out;
    std::string err;
    int status = -1;
};

// What the programs are started through in a cross build's tests on Linux (qemu-user, with its
// arguments and a trailing space), or nothing.
#if defined(VINTARO_PROGRAM_EMULATOR)
inline constexpr const char* kProgramEmulator = VINTARO_PROGRAM_EMULATOR;
#else
inline constexpr const char* kProgramEmulator = "";
#endif

// Runs `exe` in `dir` with `input` on standard input (through kProgramEmulator). On Windows
// the outputs' line ends are turned into LF.
ProgramRun runProgram(const std::string& exe, const std::filesystem::path& dir,
                      const std::string& input);
// The same with arguments.
ProgramRun runProgram(const std::string& exe, const std::filesystem::path& dir,
                      const std::string& input, const std::vector<std::string>& args);

}  // namespace vtr::test
