// Fuzzes the reading of a typed scramble line. Besides staying within memory and defined
// behaviour on any bytes, a line that holds 14 values must give dials in 0..11, must read the
// same with white space before it and other text after it, and, where every value is short
// enough for a 32-bit int, must agree with the C library's own "%i" conversions. The same bytes
// as a batch line (integers or move text) must read the same fed one byte at a time as whole.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "src/scramble_line.h"

namespace {

void check(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

// True when no run of letters and digits is longer than 7 characters, so that every value the
// line can hold fits a 32-bit int and sscanf's result is defined.
bool valuesAreShort(std::string_view line) {
    int run = 0;
    for (const char c : line) {
        const bool alnum =
            (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        run = alnum ? run + 1 : 0;
        if (run > 7) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const auto scramble = vtr::detail::parseScrambleLine(line);

    const std::string padded = " \t" + std::string(line) + " x";
    const auto again = vtr::detail::parseScrambleLine(padded);
    check(scramble.has_value() == again.has_value(), "padding changes whether the line is read");
    if (scramble) {
        for (const int dial : *scramble) check(dial >= 0 && dial <= 11, "a dial outside 0..11");
        check(*scramble == *again, "padding changes the scramble");
    }

    const vtr::detail::LineReading whole = vtr::detail::readStrictLine(line);
    vtr::detail::ScrambleLineReader bytes(vtr::detail::LineMode::kStrict);
    for (const char c : line) bytes.feed({&c, 1});
    const vtr::detail::LineReading pieces = bytes.finish();
    check(whole.status == pieces.status && whole.skipped == pieces.skipped &&
              whole.scramble == pieces.scramble,
          "a batch line reads otherwise byte by byte");
    for (const int dial : whole.scramble) check(dial >= 0 && dial <= 11, "a dial outside 0..11");

    if (valuesAreShort(line)) {
        // sscanf stops at the first NUL, which no value can continue either.
        const std::string text(line.substr(0, line.find('\0')));
        int v[14];
        const int got = std::sscanf(text.c_str(), "%i %i %i %i %i %i %i %i %i %i %i %i %i %i",
                                    &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8],
                                    &v[9], &v[10], &v[11], &v[12], &v[13]);
        check((got == 14) == scramble.has_value(), "sscanf and the reader disagree on the count");
        if (scramble) {
            for (int i = 0; i < 14; ++i) {
                check((v[i] % 12 + 12) % 12 == (*scramble)[i], "sscanf reads another value");
            }
        }
    }
    return 0;
}
