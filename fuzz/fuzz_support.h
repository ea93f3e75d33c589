// What the fuzz targets share: a check that stops the run with a message, and a scratch
// directory removed at exit.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace vtr::fuzz {

inline void check(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

// A fresh directory for this process, made on first use and removed at exit.
inline const std::filesystem::path& scratchDirectory() {
    static const std::filesystem::path dir = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vintaro-fuzz-XXXXXX").string();
        check(::mkdtemp(pattern.data()) != nullptr, "cannot make a directory");
        return std::filesystem::path(pattern);
    }();
    static const bool removedAtExit = [] {
        return std::atexit([] {
                   std::error_code ignored;
                   std::filesystem::remove_all(dir, ignored);
               }) == 0;
    }();
    (void)removedAtExit;
    return dir;
}

}  // namespace vtr::fuzz
