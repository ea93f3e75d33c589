#include <vintaro/symmetry.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "src/messages.h"
#include "src/symmetry.h"

namespace vtr {

// For each u (the first four invariants), how many classes have a representative with that u,
// as running sums; the representatives themselves are found again when asked for, a u at a time.
struct CosetClasses::Index {
    std::vector<detail::symmetry::CosetAction> actions;
    std::vector<std::uint64_t> before;  // classes of representatives with a smaller u; 12^4 + 1

    // Calls visit(d, size) for every representative u * 12^4 + d, d ascending.
    template <typename Visit>
    void representatives(std::uint32_t u, Visit visit) const {
        // Symmetries that keep u in front decide by d; those that move it up never object, and
        // one that moves it down leaves u without representatives. Those exchanging the groups
        // put an image of d in front.
        std::vector<const detail::symmetry::CosetAction*> deciding;
        const std::uint32_t front = u * detail::symmetry::kGroupCosets;
        for (const detail::symmetry::CosetAction& a : actions) {
            const std::uint32_t high = a.high[u];
            if (high >= detail::symmetry::kGroupCosets && high > front) continue;
            if (high >= detail::symmetry::kGroupCosets && high < front) return;
            deciding.push_back(&a);
        }
        const int order = static_cast<int>(actions.size());
        for (std::uint32_t d = 0; d < detail::symmetry::kGroupCosets; ++d) {
            const std::uint32_t coset = front + d;
            int fixing = 0;
            bool smallest = true;
            for (const detail::symmetry::CosetAction* a : deciding) {
                const std::uint32_t image = a->high[u] + a->low[d];
                if (image < coset) {
                    smallest = false;
                    break;
                }
                fixing += image == coset;
            }
            if (smallest) visit(d, order / fixing);
        }
    }

    // Calls visit(coset number, size) for the classes numbered [first, end), in order.
    template <typename Visit>
    void forEach(std::uint64_t first, std::uint64_t end, Visit visit) const;
};

CosetClasses::CosetClasses() : index_(std::make_unique<Index>()) {
    for (const Symmetry& s : symmetries())
        index_->actions.push_back(detail::symmetry::cosetAction(s));
    index_->before.assign(detail::symmetry::kGroupCosets + 1, 0);
    for (std::uint32_t u = 0; u < detail::symmetry::kGroupCosets; ++u) {
        std::uint64_t count = 0;
        index_->representatives(u, [&](std::uint32_t, int) { ++count; });
        index_->before[u + 1] = index_->before[u] + count;
    }
}

CosetClasses::~CosetClasses() = default;
CosetClasses::CosetClasses(CosetClasses&&) noexcept = default;
CosetClasses& CosetClasses::operator=(CosetClasses&&) noexcept = default;

std::uint64_t CosetClasses::count() const {
    return index_->before.back();
}

template <typename Visit>
void CosetClasses::Index::forEach(std::uint64_t first, std::uint64_t end, Visit visit) const {
    if (first > end || end > before.back()) {
        throw std::invalid_argument(detail::message::classesOutside(first, end, before.back()));
    }
    // The first u with a class at or after `first`.
    auto u = static_cast<std::uint32_t>(std::upper_bound(before.begin(), before.end(), first) -
                                        before.begin() - 1);
    // The classes of u are numbered on from before[u], in the order visited.
    std::uint64_t number = before[u];
    while (number < end) {
        representatives(u, [&](std::uint32_t d, int size) {
            if (number >= first && number < end)
                visit(u * detail::symmetry::kGroupCosets + d, size);
            ++number;
        });
        ++u;
    }
}

std::vector<CosetClasses::Class> CosetClasses::range(std::uint64_t first, std::uint64_t end) const {
    std::vector<Class> classes;
    if (end > first) classes.reserve(static_cast<std::size_t>(end - first));
    index_->forEach(first, end, [&](std::uint32_t coset, int size) {
        classes.push_back({cosetAt(coset), size});
    });
    return classes;
}

std::uint64_t CosetClasses::cosets(std::uint64_t first, std::uint64_t end) const {
    std::uint64_t cosets = 0;
    index_->forEach(first, end, [&](std::uint32_t, int size) { cosets += size; });
    return cosets;
}

}  // namespace vtr
