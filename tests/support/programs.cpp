/*
 * Builds the exact texts the programs are expected to print, and runs a program on given input so
 * that its output can be compared with them. Elapsed times vary, so withoutTimes turns them into
 * T, and the expected texts carry the same T. Running goes through cmd.exe and temporary files on
 * Windows and through the process harness elsewhere.
 */
#include "tests/support/programs.h"

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

#if !defined(_WIN32)
#include "tests/support/process.h"
#endif

namespace vtr::test {

std::string withoutTimes(const std::string& text) {
    // "Took 1.5e-05 seconds." becomes "Took T seconds."; $1 keeps whichever lead-in matched. The
    // pattern is static, so it is compiled only once.
    static const std::regex figure("(Took |found in )[0-9.e+-]+ seconds\\.");
    return std::regex_replace(text, figure, "$1T seconds.");
}

std::string noSolveAverage() {
    return "-nan";
}

std::string noSolveReport(const std::string& average) {
    std::string text;
    // Lengths 0 to 14 inclusive, each with a count of zero.
    for (int k = 0; k <= 14; ++k) text += std::to_string(k) + "\t0\n";
    text += "Average: " + average + "\n";
    const std::string zeros = " 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
    return text + "Easiest scramble (14 moves):\n" + zeros + "Hardest scramble (0 moves):\n" +
           zeros;
}

std::string quitOutput(const std::string& tableMessage) {
    return kBanner + tableMessage + "\n" + kPrompt;
}

std::string noSolveOutput(const std::string& tableMessage) {
    return kStatsBanner + tableMessage + kQuestions + "\nTook T seconds.\n" + noSolveReport();
}

std::string asReadBack(const std::string& bytes) {
#if defined(_WIN32)
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Only a CR directly before an LF is dropped; a lone CR or one in last place stays. The
        // size test comes before the look ahead.
        if (bytes[i] != '\r' || i + 1 == bytes.size() || bytes[i + 1] != '\n') text += bytes[i];
    }
    return text;
#else
    return bytes;
#endif
}

#if defined(_WIN32)

namespace {

// `text` in double quotes for cmd.exe (the arguments the tests pass hold no double quote).
std::string shellQuoted(const std::string& text) {
    return '"' + text + '"';
}

}  // namespace

ProgramRun runProgram(const std::string& exe, const std::filesystem::path& dir,
                      const std::string& input, const std::vector<std::string>& args) {
    TempDir io;
    writeFile(io / "in", input);
    // /d lets cd change the drive as well, and && keeps the program from running in the wrong
    // directory if cd fails.
    std::string command = "cd /d " + shellQuoted(dir.string()) + " && " + shellQuoted(exe);
    for (const std::string& arg : args) command += ' ' + shellQuoted(arg);
    command += " < " + shellQuoted((io / "in").string()) + " > " +
               shellQuoted((io / "out").string()) + " 2> " + shellQuoted((io / "err").string());
    // cmd.exe: the program's status is what system returns. Standard output and error are in
    // text mode, so their line ends are CRLF; they are read as LF.
    ProgramRun run;
    run.status = std::system(command.c_str());
    run.out = asReadBack(readFile(io / "out"));
    run.err = asReadBack(readFile(io / "err"));
    return run;
}

#else

ProgramRun runProgram(const std::string& exe, const std::filesystem::path& dir,
                      const std::string& input, const std::vector<std::string>& args) {
    const Outcome outcome = run({exe, dir, input, {}, args}, kNoLimit);
    // Returning the base type keeps only the ProgramRun part, so timedOut is dropped.
    return outcome;
}

#endif

}  // namespace vtr::test
