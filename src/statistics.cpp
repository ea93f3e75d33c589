/*
 * Tallies solution lengths over a sequence of drawn scrambles that may be split into shards, and
 * joins the shards' reports into one. solveDraws walks the whole sequence, keeps the draws that
 * fall to its shard, solves them block by block and feeds Tally::add. mergeReports puts each
 * report through faultOf, compares its plan with the first report's, folds in its tally, and at
 * the end solves the recorded extremes again. shardSolves ties the two sides together, as it gives
 * the number of solves a shard's histogram must add up to. Ties between equal lengths go to the
 * earliest draw on both sides.
 */
#include <vintaro/statistics.h>

#include <algorithm>
#include <climits>
#include <map>
#include <string>
#include <vector>

#include "src/messages.h"

namespace vtr {

// Must be called in draw order: the strict comparisons leave an entry alone on a tie, so the first
// draw of the least or greatest length stays. The length indexes the histogram unchecked and has
// to be within it.
void Tally::add(std::uint64_t index, const Scramble& scramble, int length) {
    ++histogram[static_cast<std::size_t>(length)];
    if (length < easiest.length) easiest = {index, length, scramble};
    if (length > hardest.length) hardest = {index, length, scramble};
}

std::uint64_t Tally::solves() const {
    std::uint64_t sum = 0;
    for (std::uint64_t n : histogram) sum += n;
    return sum;
}

// The divisor is the caller's and must not be zero. With two solves of length 9 and one of 12, a
// divisor of 3 gives (18 + 12) / 3 = 10.
double averageLength(const Tally& tally, double divisor) {
    double lengthSum = 0.0;
    for (int k = 0; k < kLengthCount; ++k) {
        lengthSum += static_cast<double>(k) * static_cast<double>(tally.histogram[k]);
    }
    return lengthSum / divisor;
}

// Counts the i below count with i % shards == index, for an index below shards. For 10 draws in 3
// shards, shard 0 gets 9 / 3 + 1 = 4 (0, 3, 6, 9) and shard 2 gets 7 / 3 + 1 = 3 (2, 5, 8). The
// comparison keeps the unsigned subtraction from wrapping.
std::uint64_t shardSolves(std::uint64_t count, std::uint64_t index, std::uint64_t shards) {
    return count > index ? (count - index - 1) / shards + 1 : 0;
}

Tally solveDraws(ScrambleDraws& draws, const Solver& solver, const StatisticsPlan& plan,
                 const std::function<void(std::uint64_t)>& solved) {
    Tally tally;
    // A block of zero would let the inner loop take no draw, so i would not advance and the outer
    // loop would not end.
    const std::size_t block = std::max<std::size_t>(1, plan.blockSolves);
    std::vector<Scramble> scrambles;
    std::vector<std::uint64_t> indices;
    std::vector<std::int8_t> lengths;
    const std::uint64_t share = shardSolves(plan.count, plan.shardIndex, plan.shardCount);
    // Bounded by the shard's share, so a large block does not reserve room that a short run cannot
    // fill.
    scrambles.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(block, share)));
    indices.reserve(scrambles.capacity());
    for (std::uint64_t i = 0; i < plan.count;) {
        // Every draw is made, in order, so that the engine's stream is the same for every shard;
        // only this shard's draws are kept for solving.
        scrambles.clear();
        indices.clear();
        // Advances the outer loop's i. The last block may be short or empty: with 4 draws, 2
        // shards, shard 0 and blocks of 2, the first pass stops after draw 2, and the second makes
        // draw 3 and keeps nothing.
        for (; i < plan.count && scrambles.size() < block; ++i) {
            const Scramble scramble = draws.next();
            if (i % plan.shardCount == plan.shardIndex) {
                scrambles.push_back(scramble);
                indices.push_back(i);
            }
        }
        lengths.resize(scrambles.size());
        solver.lengthsWithin(scrambles, plan.stopAt, lengths, plan.threads);
        // Tallied after the whole block is solved and in index order, so the thread count has no
        // influence on which draw wins a tie.
        for (std::size_t k = 0; k < scrambles.size(); ++k) {
            tally.add(indices[k], scrambles[k], lengths[k]);
            // The callback is optional; calling an empty std::function would throw.
            if (solved) solved(indices[k]);
        }
    }
    return tally;
}

namespace {

// The largest count a report holds: what a signed 64-bit integer holds, as the JSON report and
// Python's integers read it.
constexpr std::uint64_t kMaxCount = INT64_MAX;

// Why `report` cannot be what a run made, or empty.
std::string faultOf(const StatisticsReport& report) {
    if (report.solves > kMaxCount) {
        return detail::message::reportSolves(kMaxCount);
    }
    // Also rejects a shard count of zero, which the division in shardSolves and the remainder
    // below rely on.
    if (report.shardIndex >= report.shardCount) return detail::message::reportShard();
    if (report.millis < 0) return detail::message::reportSeconds();
    const std::uint64_t share = shardSolves(report.solves, report.shardIndex, report.shardCount);
    const Tally& tally = report.tally;
    std::uint64_t sum = 0;
    for (std::uint64_t n : tally.histogram) {
        // Summed without wrapping: a sum past the share is wrong whatever follows.
        if (n > share - std::min(sum, share)) {
            // Stands for any sum other than the share, and cannot overflow because the share is at
            // most INT64_MAX. With a share of 10 and 7 summed so far, a count of 4 ends here,
            // since 3 are left.
            sum = share + 1;
            break;
        }
        sum += n;
    }
    if (sum != share) {
        return detail::message::reportHistogram(share);
    }
    const std::pair<const char*, const TallyEntry*> entries[] = {{"easiest", &tally.easiest},
                                                                 {"hardest", &tally.hardest}};
    for (const auto& [name, entry] : entries) {
        if (entry->length < 0 || entry->length >= kLengthCount) {
            return detail::message::reportLength(name);
        }
        if (!std::all_of(entry->scramble.begin(), entry->scramble.end(),
                         [](int dial) { return dial >= 0 && dial < 12; })) {
            return detail::message::reportScramble(name);
        }
        // The value a tally starts from: the easiest entry at the greatest length and the hardest
        // at 0, so that shorter or longer draws replace them. An entry without an index must still
        // hold it, with an all-zero scramble.
        const int initialLength = entry == &tally.easiest ? kLengthCount - 1 : 0;
        if (!entry->index) {
            if (entry->length != initialLength || entry->scramble != Scramble{}) {
                return detail::message::reportNotInitial(name);
            }
        } else if (*entry->index >= report.solves ||
                   *entry->index % report.shardCount != report.shardIndex) {
            // A shard can record only a draw it kept. Shard 1 of 3 in a run of 10 draws can name
            // 1, 4 or 7.
            return detail::message::reportIndex(name);
        }
    }
    // The entries a draw-order tally of the histogram ends with: the first draw of the least (or
    // greatest) length replaces the initial entry when its length differs from the initial one.
    int least = -1;
    int greatest = -1;
    for (int k = 0; k < kLengthCount; ++k) {
        if (tally.histogram[k] == 0) continue;
        if (least < 0) least = k;
        greatest = k;
    }
    // A draw that merely equals the initial length does not replace the entry. If all draws have
    // length 0, the easiest entry is set and the hardest is not.
    const bool easiestSet = least >= 0 && least < kLengthCount - 1;
    const bool hardestSet = greatest > 0;
    if (easiestSet != tally.easiest.index.has_value() ||
        (easiestSet && tally.easiest.length != least)) {
        return detail::message::reportDisagrees("easiest");
    }
    if (hardestSet != tally.hardest.index.has_value() ||
        (hardestSet && tally.hardest.length != greatest)) {
        return detail::message::reportDisagrees("hardest");
    }
    return {};
}

// The first draw of the least (or greatest) length over the shards: the entry the whole run's
// draw-order loop would have ended with.
void foldEntry(TallyEntry& into, const TallyEntry& shard, bool wantShorter) {
    // An unset entry holds just the initial length, so it has nothing to contribute. On equal
    // lengths the smaller draw index wins, which makes the result independent of the order of the
    // reports: length 5 at draw 12 replaces length 5 at draw 40.
    if (!shard.index) return;
    const bool better = wantShorter ? shard.length < into.length : shard.length > into.length;
    if (better || !into.index || (shard.length == into.length && *shard.index < *into.index)) {
        into = shard;
    }
}

}  // namespace

void checkReport(const StatisticsReport& report, const std::string& name) {
    if (const std::string fault = faultOf(report); !fault.empty()) {
        throw ReportError(0, name, fault);
    }
}

StatisticsReport mergeReports(std::span<const StatisticsReport> reports, const Solver& solver,
                              std::span<const std::string> names) {
    // A wrong number of names is the caller's mistake and gets std::invalid_argument; what is
    // wrong with the reports themselves is a ReportError.
    if (!names.empty() && names.size() != reports.size()) {
        throw std::invalid_argument(detail::message::mergeNames(names.size(), reports.size()));
    }
    auto nameOf = [&](std::size_t position) {
        return names.empty() ? "reports[" + std::to_string(position) + "]" : names[position];
    };
    // Has to come before front(), which needs at least one report.
    if (reports.empty()) throw ReportError(0, "reports", detail::message::reportsNone());

    const StatisticsReport& first = reports.front();
    StatisticsReport whole;
    whole.solves = first.solves;
    whole.stopAt = first.stopAt;
    whole.seed = first.seed;
    whole.shardCount = first.shardCount;
    std::map<std::uint64_t, std::size_t> seen;  // shard index -> its position
    for (std::size_t p = 0; p < reports.size(); ++p) {
        const StatisticsReport& shard = reports[p];
        if (const std::string fault = faultOf(shard); !fault.empty()) {
            throw ReportError(p, nameOf(p), fault);
        }
        // Compares one field of the plan with the first report's and throws with both values.
        // Shards of different plans would not be parts of one draw sequence.
        auto differs = [&](const char* what, const auto& mine, const auto& theirs) {
            if (mine == theirs) return;
            throw ReportError(p, nameOf(p),
                              detail::message::reportsDiffer(what, std::to_string(mine),
                                                             std::to_string(theirs), nameOf(0)));
        };
        differs("seed", shard.seed, whole.seed);
        differs("count", shard.solves, whole.solves);
        differs("stop", shard.stopAt, whole.stopAt);
        differs("shard count", shard.shardCount, whole.shardCount);
        // emplace leaves an existing entry in place, so on a repeated shard `at` still leads to
        // the earlier report, which the message names.
        if (const auto [at, fresh] = seen.emplace(shard.shardIndex, p); !fresh) {
            throw ReportError(p, nameOf(p),
                              detail::message::reportsShardTwice(shard.shardIndex, shard.shardCount,
                                                                 nameOf(at->second)));
        }
        // Tested before the addition, since signed overflow is undefined. faultOf has already
        // refused negative times.
        if (shard.millis > INT64_MAX - whole.millis) {
            throw ReportError(p, nameOf(p), detail::message::reportsSeconds());
        }
        for (int k = 0; k < kLengthCount; ++k) whole.tally.histogram[k] += shard.tally.histogram[k];
        foldEntry(whole.tally.easiest, shard.tally.easiest, true);
        foldEntry(whole.tally.hardest, shard.tally.hardest, false);
        whole.millis += shard.millis;
    }
    // The indices are distinct and below the shard count, so an equal number means that every
    // shard is there. The map is in ascending order, so the first gap is the lowest missing shard:
    // 0, 1 and 3 of 4 give 2.
    if (seen.size() != whole.shardCount) {
        std::uint64_t missing = 0;
        for (const auto& entry : seen) {
            if (entry.first != missing) break;
            ++missing;
        }
        throw ReportError(0, nameOf(0),
                          detail::message::reportsShardMissing(missing, whole.shardCount));
    }

    // Each shard's recorded lengths against the solver's: two solves a shard, all at once.
    struct Recorded {
        std::size_t position;
        const char* name;
        const TallyEntry* entry;
    };
    // Grows in step with scrambles, so lengths[k] belongs to recorded[k]. The entry pointers lead
    // into the caller's reports, not into copies.
    std::vector<Recorded> recorded;
    std::vector<Scramble> scrambles;
    for (std::size_t p = 0; p < reports.size(); ++p) {
        for (const auto& [name, entry] : {std::pair{"easiest", &reports[p].tally.easiest},
                                          std::pair{"hardest", &reports[p].tally.hardest}}) {
            // An unset entry has no drawn scramble to solve.
            if (!entry->index) continue;
            recorded.push_back({p, name, entry});
            scrambles.push_back(entry->scramble);
        }
    }
    std::vector<std::int8_t> lengths(scrambles.size());
    solver.lengthsWithin(scrambles, whole.stopAt, lengths, 0);
    for (std::size_t k = 0; k < recorded.size(); ++k) {
        const TallyEntry& entry = *recorded[k].entry;
        if (lengths[k] == entry.length) continue;
        throw ReportError(recorded[k].position, nameOf(recorded[k].position),
                          detail::message::reportsLength(recorded[k].name, entry.length,
                                                         *entry.index, lengths[k], whole.stopAt));
    }
    // Set last, as the check for missing shards needs the original count. With a count of 1, the
    // histogram has to add up to all solves.
    whole.shardCount = 1;
    return whole;
}

}  // namespace vtr
