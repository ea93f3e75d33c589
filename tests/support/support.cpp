#include "tests/support/support.h"

#if !defined(_WIN32)
#include <sys/wait.h>
#endif

#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>

#include "src/table.h"

namespace vtr::test {
namespace {

[[maybe_unused]] std::string withoutCarriageReturns(std::string text) {
    std::erase(text, '\r');
    return text;
}

}  // namespace

TempDir::TempDir() {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = "vintaro-test-";
        for (int i = 0; i < 8; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
        path_ = std::filesystem::temp_directory_path() / name;
        if (std::filesystem::create_directory(path_)) return;
    }
    throw std::runtime_error("cannot create a temporary directory");
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

const Solver& generatedSolver() {
    static const Solver solver;
    return solver;
}

const std::uint8_t* generatedTable() {
    return generatedSolver().table().data();
}

std::string generatedBytes() {
    return std::string(reinterpret_cast<const char*>(generatedTable()), vtr::detail::kTableSize);
}

void writeTableFile(const std::filesystem::path& file) {
    writeFile(file, generatedBytes());
}

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeFile(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
}

namespace {

// `text` quoted for the shell that std::system runs: single quotes for a POSIX shell, double
// quotes for cmd.exe (the arguments the tests pass hold no double quote).
std::string shellQuoted(const std::string& text) {
#if defined(_WIN32)
    return '"' + text + '"';
#else
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
#endif
}

}  // namespace

ProgramRun runProgram(const std::string& exe, const std::filesystem::path& dir,
                      const std::string& input) {
    return runProgram(exe, dir, input, {});
}

ProgramRun runProgram(const std::string& exe, const std::filesystem::path& dir,
                      const std::string& input, const std::vector<std::string>& args) {
    TempDir io;
    writeFile(io / "in", input);
    std::string call = kProgramEmulator + shellQuoted(exe);
    for (const std::string& arg : args) call += ' ' + shellQuoted(arg);
    const std::string redirections = " < " + shellQuoted((io / "in").string()) + " > " +
                                     shellQuoted((io / "out").string()) + " 2> " +
                                     shellQuoted((io / "err").string());
    ProgramRun run;
#if defined(_WIN32)
    // cmd.exe: the program's status is what system returns. Standard output and error are in
    // text mode, so their line ends are CRLF; they are compared as LF.
    const std::string command = "cd /d " + shellQuoted(dir.string()) + " && " + call + redirections;
    run.status = std::system(command.c_str());
    run.out = withoutCarriageReturns(readFile(io / "out"));
    run.err = withoutCarriageReturns(readFile(io / "err"));
#else
    const std::string command = "cd " + shellQuoted(dir.string()) + " && " + call + redirections;
    const int raw = std::system(command.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = readFile(io / "out");
    run.err = readFile(io / "err");
#endif
    return run;
}

}  // namespace vtr::test
