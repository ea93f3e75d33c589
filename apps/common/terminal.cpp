/*
 * Wraps platform calls on descriptor 2 and on stdout's line-end translation.
 */
#include "apps/common/terminal.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#else
#include <unistd.h>
#endif

namespace vtr::app {

bool standardErrorIsTerminal() {
#ifdef _WIN32
    return _isatty(2) != 0;
#else
    return ::isatty(2) != 0;
#endif
}

void writeStandardOutputAsIs() {
#ifdef _WIN32
    // Text buffered earlier still leaves under the old mode.
    std::fflush(stdout);
    _setmode(_fileno(stdout), _O_BINARY);
#endif
}

}  // namespace vtr::app
