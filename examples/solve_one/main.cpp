// solve_one: the optimal solution of the scramble given as 14 integers on the command line.
//   $ solve_one 9 1 10 10 1 11 10 2 7 3 1 6 3 2
//   Optimal length: 10
//   Solution: DUDD u UUDU d3 DUDU u4' UDUD u2' DUDU d2 UDUD d3 DDUU d4 UDDD d5' DUUD u4 DDUD d'
#include <vintaro/vintaro.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<long long> values;
    try {
        for (int i = 1; i < argc; ++i) values.push_back(std::stoll(argv[i], nullptr, 0));
        const vtr::Scramble scramble = vtr::reduce(values);  // any integers, reduced into 0..11
        // In memory: no table file is read or written.
        const vtr::Solver solver;
        const vtr::Solution solution = solver.solve(scramble);
        std::cout << "Optimal length: " << solution.length << '\n'
                  << "Solution: " << solution.text << '\n';
    } catch (const std::exception& e) {
        std::cerr << "usage: solve_one d0 d1 ... d13 (" << e.what() << ")\n";
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
