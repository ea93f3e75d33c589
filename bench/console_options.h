// The console reporter's colours as --benchmark_color asks; by default ("auto") only on a
// terminal. A reporter passed in explicitly does not get this from the library.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string_view>

namespace vtr::bench {

inline benchmark::ConsoleReporter::OutputOptions consoleOptions(int argc, char** argv) {
    std::string_view color = "auto";
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.starts_with("--benchmark_color=")) color = arg.substr(arg.find('=') + 1);
    }
    const bool on = color == "auto" ? ::isatty(::fileno(stdout)) != 0
                                    : !(color == "false" || color == "no" || color == "0");
    return on ? benchmark::ConsoleReporter::OO_ColorTabular
              : benchmark::ConsoleReporter::OO_Tabular;
}

}  // namespace vtr::bench
