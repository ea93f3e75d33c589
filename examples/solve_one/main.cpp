// solve_one: the optimal solution of the scramble given as 14 integers on the command line.
//   $ solve_one 9 1 10 10 1 11 10 2 7 3 1 6 3 2
//   Optimal length: 10
//   Solution: DUDD u UUDU d3 DUDU u4' UDUD u2' DUDU d2 UDUD d3 DDUU d4 UDDD d5' DUUD u4 DDUD d'
#include <vintaro/vintaro.h>

#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const char* kUsage =
    "usage: solve_one d0 d1 ... d13  (14 integers, the dials; each is reduced into 0..11)\n";

// The integer `text` spells (decimal, or 0x... hexadecimal, or 0... octal), or what is wrong
// with it in words.
std::optional<long long> integerOf(const char* text, std::string& wrong) {
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 0);
    if (end == text || *end != '\0') {
        wrong = "is not an integer";
    } else if (errno == ERANGE) {
        wrong = "lies outside the 64-bit integers";
    } else {
        return value;
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc - 1 != vtr::kDialCount) {
        std::cerr << "solve_one: expected 14 integers, got " << argc - 1 << '\n' << kUsage;
        return EXIT_FAILURE;
    }
    std::vector<long long> values;
    for (int i = 1; i < argc; ++i) {
        std::string wrong;
        const std::optional<long long> value = integerOf(argv[i], wrong);
        if (!value) {
            std::cerr << "solve_one: dial d" << i - 1 << ": \"" << argv[i] << "\" " << wrong << '\n'
                      << kUsage;
            return EXIT_FAILURE;
        }
        values.push_back(*value);
    }
    const vtr::Scramble scramble = vtr::reduce(values);  // any integers, reduced into 0..11
    try {
        // In memory: no table file is read or written.
        const vtr::Solver solver;
        const vtr::Solution solution = solver.solve(scramble);
        std::cout << "Optimal length: " << solution.length << '\n'
                  << "Solution: " << solution.text << '\n';
    } catch (const std::exception& e) {
        std::cerr << "solve_one: " << e.what() << '\n';
        return EXIT_FAILURE;
    }
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "solve_one: the solution could not be written\n";
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
