#include "src/symmetry.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "src/moves.h"

namespace vtr::detail::symmetry {

namespace {

// The backtracking search: dial i of the image takes sign[i] times dial source[i]. Each slot
// keeps the set of signed effects (bit 2s + 0 for slot s's effect, 2s + 1 for its negation)
// that agree with its image on the dials assigned so far; a slot whose set runs empty ends the
// branch.
struct Search {
    const std::array<std::array<std::int8_t, kDialCount>, kSlotCount>& effects;
    // agree[i][v + 1]: the signed effects whose dial i is v (v = -1, 0, 1).
    std::array<std::array<std::uint64_t, 3>, kDialCount> agree{};
    Symmetry current;
    std::array<bool, kDialCount> used{};
    std::vector<Symmetry> found;

    explicit Search(const std::array<std::array<std::int8_t, kDialCount>, kSlotCount>& e)
        : effects(e) {
        for (int s = 0; s < kSlotCount; ++s) {
            for (int i = 0; i < kDialCount; ++i) {
                const int v = effects[s][i];
                if (v < -1 || v > 1) throw std::logic_error("a slot turns a dial by more than 1");
                agree[i][v + 1] |= std::uint64_t{1} << (2 * s);
                agree[i][-v + 1] |= std::uint64_t{1} << (2 * s + 1);
            }
        }
    }

    void extend(int dial, const std::array<std::uint64_t, kSlotCount>& open) {
        if (dial == kDialCount) {
            found.push_back(current);
            return;
        }
        for (int source = 0; source < kDialCount; ++source) {
            if (used[source]) continue;
            for (int sign : {1, -1}) {
                std::array<std::uint64_t, kSlotCount> next;
                bool alive = true;
                for (int s = 0; s < kSlotCount && alive; ++s) {
                    next[s] = open[s] & agree[dial][sign * effects[s][source] + 1];
                    alive = next[s] != 0;
                }
                if (!alive) continue;
                used[source] = true;
                current.source[dial] = source;
                current.sign[dial] = sign;
                extend(dial + 1, next);
                used[source] = false;
            }
        }
    }
};

}  // namespace

std::vector<Symmetry> findSymmetries(
    const std::array<std::array<std::int8_t, kDialCount>, kSlotCount>& effects) {
    Search search(effects);
    std::array<std::uint64_t, kSlotCount> open;
    open.fill(~std::uint64_t{0} >> (64 - 2 * kSlotCount));
    search.extend(0, open);
    // The search tries source dial i first for dial i, with sign +1: the identity comes first.
    return search.found;
}

CosetAction cosetAction(const Symmetry& symmetry) {
    // The image of each invariant's unit coset: a symmetry is linear and maps the cosets'
    // subgroup onto itself, so the image of a coset is the sum of its invariants' images.
    std::array<Coset, kInvariantCount> unitImage;
    for (int k = 0; k < kInvariantCount; ++k) {
        Coset unit{};
        unit[k] = 1;
        unitImage[k] = symmetry(unit);
    }
    // Each unit goes to plus or minus one unit; the u units all to one group, the d units all to
    // one group, so a half of the coset's number maps into one half of the image's number.
    std::array<int, kInvariantCount> to{}, sign{};
    for (int k = 0; k < kInvariantCount; ++k) {
        int units = 0, others = 0;
        for (int j = 0; j < kInvariantCount; ++j) {
            const int x = unitImage[k][j];
            if (x == 1 || x == 11) {
                to[k] = j;
                sign[k] = x == 1 ? 1 : -1;
                ++units;
            } else {
                others += x != 0;
            }
        }
        if (units != 1 || others != 0 || to[k] / 4 != to[k / 4 * 4] / 4) {
            throw std::logic_error(
                "a symmetry does not map the groups' invariants onto each other");
        }
    }
    CosetAction action{std::vector<std::uint32_t>(kGroupCosets),
                       std::vector<std::uint32_t>(kGroupCosets)};
    for (int half = 0; half < 2; ++half) {
        std::vector<std::uint32_t>& out = half == 0 ? action.high : action.low;
        for (std::uint32_t x = 0; x < kGroupCosets; ++x) {
            Coset image{};
            for (int k = 0; k < 4; ++k) {
                static constexpr std::array<std::uint32_t, 4> kDigitPlace = {pow12(3), pow12(2),
                                                                             pow12(1), 1};
                const int digit = static_cast<int>(x / kDigitPlace[k] % 12);
                const int k8 = 4 * half + k;
                image[to[k8]] = (image[to[k8]] + 12 + sign[k8] * digit) % 12;
            }
            out[x] = cosetIndex(image);
        }
    }
    return action;
}

}  // namespace vtr::detail::symmetry

namespace vtr {

Scramble Symmetry::operator()(const Scramble& scramble) const {
    detail::requireDials(scramble);
    Scramble image{};
    for (int i = 0; i < kDialCount; ++i) {
        image[i] = (12 + sign[i] * scramble[source[i]]) % 12;
    }
    return image;
}

Coset Symmetry::operator()(const Coset& coset) const {
    return cosetOf((*this)(cosetMember(coset, 0)));
}

const std::vector<Symmetry>& symmetries() {
    static const std::vector<Symmetry> all = detail::symmetry::findSymmetries(detail::kMoveEffects);
    return all;
}

}  // namespace vtr
