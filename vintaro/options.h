// The interactive program started with arguments: options parsed, then the chosen mode run.
// Everything it touches comes in as a parameter.
#pragma once

#include <iosfwd>

namespace vintaro_cli {

// Returns the exit status.
int runWithOptions(int argc, const char* const* argv, std::istream& in, std::ostream& out,
                   std::ostream& err);

}  // namespace vintaro_cli
