// Reading a typed scramble: 14 integers in the syntax of scanf's %i, each reduced into 0..11.
// Pure function of the line; no I/O.
#pragma once

#include <optional>
#include <string_view>

#include "core/puzzle.h"

namespace vintaro_cli {

// The scramble on `line`, or nothing when it holds fewer than 14 integers. Each integer may
// follow white space, carry a sign, and be hex (0x), octal (leading 0) or decimal; it ends at
// the first character that cannot continue it, where the next one may start at once. Text
// after the fourteenth is ignored. A value of any size reduces to its exact residue mod 12.
std::optional<vintaro_core::Scramble> parseScrambleLine(std::string_view line);

}  // namespace vintaro_cli
