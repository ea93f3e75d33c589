/*
 * Sorts the tuples within two moves of zero into the packed floor and the two lists, in a single
 * enumeration pass run on the first call. Later calls return the same constant object.
 */
#include "src/near_zero.h"

namespace vtr::detail {
namespace {

NearZero build() {
    NearZero t;
    forEachTupleWithinTwoMoves([&t](const Coords& q, int moves) {
        const int index = (((q[4] * 12 + q[0]) * 12 + q[1]) * 12 + q[2]) * 12 + q[3];
        if (moves < t.floorAt(index)) {
            std::uint8_t& bits = t.floor[index >> 2];
            // Clears the two-bit field before setting it: index 6 is bits 4-5 of byte 1, so
            // distance 1 turns 0xFF into 0xDF.
            bits = static_cast<std::uint8_t>((bits & ~(3 << 2 * (index & 3))) |
                                             moves << 2 * (index & 3));
        }
        const std::array<std::uint8_t, 4> head = {
            static_cast<std::uint8_t>(q[0]), static_cast<std::uint8_t>(q[1]),
            static_cast<std::uint8_t>(q[2]), static_cast<std::uint8_t>(q[3])};
        const auto distance = static_cast<std::uint8_t>(moves);
        if (moves == 1) {
            t.oneMove[q[4]].push_back({head, static_cast<std::uint8_t>(q[5]), distance});
        }
        if (moves <= 1) {
            t.withinOneByQ5[q[5]].push_back({head, static_cast<std::uint8_t>(q[4]), distance});
        }
    });
    return t;
}

}  // namespace

const NearZero& nearZero() {
    static const NearZero tables = build();
    return tables;
}

}  // namespace vtr::detail
