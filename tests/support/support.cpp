/*
 * Gives the tests their scratch directories, one table generated once per process, and files read
 * and written whole. A table directory is a fresh temporary directory into which the shared
 * solver's table is then written, so the first test to need the table pays for generating it.
 * Failures to create a directory or write a file are thrown, while those of a socket are gtest
 * assertions.
 */
#include "tests/support/support.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "src/table.h"
#if !defined(_WIN32)
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace vtr::test {

TempDir::TempDir() {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = "vintaro-test-";
        // `sizeof kLetters` counts the terminating NUL, so one is taken off: 37 - 1 = 36, giving
        // indices 0 to 35.
        for (int i = 0; i < 8; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
        path_ = std::filesystem::temp_directory_path() / name;
        // create_directory returns false when the directory already exists, so a name clash costs
        // one attempt and never hands out a directory in use. Other errors throw from here.
        if (std::filesystem::create_directory(path_)) return;
    }
    throw std::runtime_error("cannot create a temporary directory");
}

TempDir::~TempDir() {
    // The overload taking an error code reports file errors there instead of throwing; an
    // exception leaving a destructor would end the test process.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

TableDir::TableDir() {
    // The base constructor has already made the directory, so table() names a usable path. If the
    // write throws, the base destructor still removes the directory.
    writeTableFile(table());
}

const Solver& generatedSolver() {
    // Built on the first call and kept until the process exits, so pointers into its table stay
    // good for the whole test run.
    static const Solver solver;
    return solver;
}

const std::uint8_t* generatedTable() {
    return generatedSolver().table().data();
}

std::string generatedBytes() {
    return std::string(reinterpret_cast<const char*>(generatedTable()), vtr::detail::kTableSize);
}

Prepared prepareTableFile(std::uint8_t* table, const std::filesystem::path& file) {
    Prepared prepared;
    prepared.status = detail::prepareTable(table, file, prepared.step);
    return prepared;
}

void writeTableFile(const std::filesystem::path& file) {
    writeFile(file, generatedBytes());
}

std::string readFile(const std::filesystem::path& file) {
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeFile(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing here brings a late write error, such as a full disk, to light; the stream's
    // destructor would swallow it.
    if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
}

#if !defined(_WIN32)
void makeSocket(const std::filesystem::path& file) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = file.string();
    // Strictly less, because the copy below takes the terminating NUL too.
    ASSERT_LT(name.size(), sizeof address.sun_path) << "the temporary path is too long";
    std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
    ASSERT_EQ(0, ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address))
        << std::strerror(errno);
    ::close(fd);
}
#endif

}  // namespace vtr::test
