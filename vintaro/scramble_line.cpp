#include "vintaro/scramble_line.h"

namespace vintaro_cli {
namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 99;
}

// Accumulates the digits of `base` from `pos` as a residue mod 12, so no length overflows.
int residueOfDigits(std::string_view line, std::size_t& pos, int base) {
    int residue = 0;
    while (pos < line.size() && digitValue(line[pos]) < base) {
        residue = (residue * base + digitValue(line[pos])) % 12;
        ++pos;
    }
    return residue;
}

// One %i conversion from `pos`, as a dial 0..11; nothing if no integer starts there.
std::optional<int> scanDial(std::string_view line, std::size_t& pos) {
    while (pos < line.size() && isSpace(line[pos])) ++pos;
    bool negative = false;
    if (pos < line.size() && (line[pos] == '+' || line[pos] == '-')) {
        negative = line[pos] == '-';
        ++pos;
    }
    if (pos >= line.size() || digitValue(line[pos]) > 9) return std::nullopt;
    int residue = 0;
    if (line[pos] == '0') {
        ++pos;
        // scanf takes "0x" as the start of a hex number even when no hex digit follows (value 0).
        if (pos < line.size() && (line[pos] == 'x' || line[pos] == 'X')) {
            ++pos;
            residue = residueOfDigits(line, pos, 16);
        } else {
            residue = residueOfDigits(line, pos, 8);
        }
    } else {
        residue = residueOfDigits(line, pos, 10);
    }
    return negative ? (12 - residue) % 12 : residue;
}

}  // namespace

std::optional<vintaro_core::Scramble> parseScrambleLine(std::string_view line) {
    vintaro_core::Scramble scramble{};
    std::size_t pos = 0;
    for (int& dial : scramble) {
        const std::optional<int> value = scanDial(line, pos);
        if (!value) return std::nullopt;
        dial = *value;
    }
    return scramble;
}

}  // namespace vintaro_cli
