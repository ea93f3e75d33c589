/*
 * Gives the tests temporary directories, a shared generated table, whole-file reading and writing,
 * and a way to run a program through the shell. runProgram builds on the others: input and both
 * output streams pass through files in a TempDir of its own, apart from the directory the program
 * runs in.
 */
#include "tests/support.h"

#include <stdlib.h>
#include <sys/wait.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "core/phase2_table.h"

namespace vintaro_test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vintaro-test-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs the writable buffer.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

// Generated on the first call and kept until the program exits; callers must not free it.
const std::uint8_t* generatedTable() {
    static const auto table = [] {
        auto t = std::make_unique<std::uint8_t[]>(vintaro_core::kTableSize);
        vintaro_core::generatePhase2Table(vintaro_core::kPhase2Moves.data(), t.get());
        return t;
    }();
    return table.get();
}

void writeTableFile(const std::filesystem::path& file) {
    writeFile(file, std::string(reinterpret_cast<const char*>(generatedTable()),
                                vintaro_core::kTableSize));
}

// A file that cannot be opened gives an empty string, just like an empty file.
std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeFile(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing brings out errors that buffering would hide until the stream closes.
    if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
}

namespace {

// `text` in single quotes for the shell.
std::string shellQuoted(const std::string& text) {
    std::string quoted = "'";
    // A quote cannot be escaped inside single quotes, so each one closes the string, adds \' and
    // reopens it: it's becomes 'it'\''s'.
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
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
    std::string call = "'" + exe + "'";
    for (const std::string& arg : args) call += ' ' + shellQuoted(arg);
    // A relative exe is resolved from dir, because cd runs first.
    const std::string command = "cd '" + dir.string() + "' && " + call + " < '" +
                                (io / "in").string() + "' > '" + (io / "out").string() + "' 2> '" +
                                (io / "err").string() + "'";
    const int raw = std::system(command.c_str());
    ProgramRun run;
    // Converts the wait status to an exit code; -1 marks anything but a normal exit.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = readFile(io / "out");
    run.err = readFile(io / "err");
    return run;
}

}  // namespace vintaro_test
