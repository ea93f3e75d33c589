#include "apps/common/status.h"

#include <vintaro/vintaro.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <new>
#include <stdexcept>
#include <system_error>

namespace vtr::app {

int refuseArguments(std::string_view program, std::ostream& err) {
    err << program << ": this build takes no options (it was built without CLI11)\n";
    return kExitUsage;
}

std::optional<int> chooseVectorLevel(std::string_view program, std::ostream& err) {
    try {
        vtr::vectorLevel();
    } catch (const std::invalid_argument& e) {
        err << program << ": " << e.what() << '\n';
        return kExitUsage;
    }
    return std::nullopt;
}

int runGuarded(std::string_view program, std::ostream& out, std::ostream& err,
               const std::function<int()>& body) {
    int status = kExitOk;
    try {
        status = body();
    } catch (const std::bad_alloc&) {
        err << program << ": out of memory\n";
        status = kExitNoMemory;
    } catch (const std::system_error& e) {
        err << program << ": cannot start a thread: " << e.what() << '\n';
        status = kExitNoMemory;
    }
    errno = 0;
    out.flush();
    // std::cout writes through the C stream stdout, whose buffer may still hold the last bytes;
    // only its flush tells whether they arrived.
    bool lost = out.bad();
    if (&out == &std::cout) lost = std::fflush(stdout) != 0 || std::ferror(stdout) || lost;
    if (lost) {
        const int code = errno;
        err << program << ": error writing standard output";
        if (code != 0) err << ": " << std::strerror(code);
        err << '\n';
        return kExitOutput;
    }
    return status;
}

}  // namespace vtr::app
