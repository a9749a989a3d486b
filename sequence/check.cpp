// The clone check. Each lane's expected fragments and observed bands, both largest first, are
// laid side by side by the cheapest alignment that keeps their order (a smaller fragment never
// takes a larger band than a larger fragment does): a fragment takes a band within the
// tolerance, shares a band already taken (a doublet), or has none; a band is explained by the
// fragments it took. An unexpected missing fragment or an unexplained band costs far more than
// any other choice, so the alignment explains all it can before it is precise.
#include "sequence/check.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "platform/number_text.h"
#include "sequence/limits.h"
#include "sequence/sites.h"

namespace {

// The costs form a scale. Bands and fragments left unmatched cost 1000 each, so a few doublets,
// lost fragments or inexact sizes cannot outweigh one of them. The sum is also the figure by which
// CheckOrientations ranks its variants.
constexpr double MissingCost = 1000;     // an expected fragment without a band
constexpr double UnexplainedCost = 1000; // a band no fragment explains
constexpr double LostCost = 2;           // a fragment below the visible size without a band
// Below LostCost on purpose: with the usual small tolerances, a tiny fragment within reach of a
// band is put in that band (1 plus its size error) rather than reported as lost (2).
constexpr double DoubletCost = 1;        // a second fragment in one band

struct Alignment {
    // Parallel to the fragments given to Align; band is the 0-based index of the band taken, or -1
    // for a fragment without one.
    std::vector<ExpectedFragment> expected;
    // Parallel to the bands given to Align.
    std::vector<bool> explained;
    double cost = 0;
};

// The cheapest alignment of fragments e and bands o (both largest first).
Alignment Align(const std::vector<double>& e, const std::vector<double>& o, double tolerance) {
    const std::size_t m = e.size(), k = o.size();
    const double inf = std::numeric_limits<double>::infinity();
    // Sizes are compared by the logarithm of their ratio, so the tolerance is relative and the
    // same in both directions. With 0.05, a 1.000 kB fragment reaches bands from about 0.952 to
    // 1.050 kB; the tiny addition keeps rounding from refusing a band exactly at the limit.
    const double reach = std::log1p(tolerance) + 1e-12;
    // State (i, j, u): fragments 0..i-1 and bands 0..j-1 placed; u: band j took a fragment.
    auto at = [k](std::size_t i, std::size_t j, int u) {
        // The backward walk undoes this packing: state % 2 is u, state / 2 / (k + 1) is i and
        // state / 2 % (k + 1) is j. Change them together.
        return (i * (k + 1) + j) * 2 + std::size_t(u);
    };
    const std::size_t none = std::size_t(-1);
    // Take puts fragment i in band j and leaves the band open for more, Skip leaves fragment i
    // without a band, and Close finishes band j and moves to the next.
    enum Step : unsigned char { Take, Skip, Close };
    std::vector<double> cost((m + 1) * (k + 1) * 2, inf);
    std::vector<std::size_t> from(cost.size(), none);
    std::vector<Step> step(cost.size(), Skip);
    cost[at(0, 0, 0)] = 0;
    auto relax = [&](std::size_t here, std::size_t to, double value, Step how) {
        // Strictly less, so of two equally cheap ways the one reached first stays.
        if (value < cost[to]) {
            cost[to] = value;
            from[to] = here;
            step[to] = how;
        }
    };
    // Each step raises i or j and leads to a state visited later in this order, so the cost of a
    // state is final by the time it is read here.
    for (std::size_t i = 0; i <= m; ++i)
        for (std::size_t j = 0; j <= k; ++j)
            for (int u = 0; u < 2; ++u) {
                const std::size_t here = at(i, j, u);
                const double c = cost[here];
                if (c == inf) continue;
                if (i < m && j < k) {
                    double off = std::fabs(std::log(o[j] / e[i]));
                    // j stays the same, so the next fragment may take this band too. Each fragment
                    // after the first pays DoubletCost: three fragments in one band cost 2 plus
                    // their size errors.
                    if (off <= reach)
                        relax(here, at(i + 1, j, 1), c + off + (u ? DoubletCost : 0), Take);
                }
                if (i < m)
                    relax(here, at(i + 1, j, u),
                          c + (e[i] < SmallestVisibleFragment ? LostCost : MissingCost), Skip);
                // Only a band that took nothing pays on closing; u starts again at 0 for the next
                // band.
                if (j < k) relax(here, at(i, j + 1, 0), c + (u ? 0 : UnexplainedCost), Close);
            }
    Alignment a;
    // With every band closed u must be 0. This state can always be reached, by skipping all
    // fragments and closing all bands, so the cost is finite.
    a.cost = cost[at(m, k, 0)];
    a.expected.resize(m);
    a.explained.assign(k, false);
    // Back from the end along the steps taken.
    for (std::size_t state = at(m, k, 0); from[state] != none; state = from[state]) {
        const std::size_t before = from[state];
        const std::size_t i = before / 2 / (k + 1), j = before / 2 % (k + 1);
        // The state before the step still holds the index of the band being closed, and its u
        // tells whether a fragment took it.
        if (step[state] == Close)
            a.explained[j] = before % 2 == 1;
        else if (step[state] == Take)
            a.expected[i] = {e[i], FragmentFate::Matched, int(j)};
        else
            a.expected[i] = {
                e[i], e[i] < SmallestVisibleFragment ? FragmentFate::Lost : FragmentFate::Missing,
                -1};
    }
    // In each band the fragment nearest its size has it of its own; the others are doublets.
    for (std::size_t b = 0; b < k; ++b) {
        // The path charges the doublet to whichever fragment came second, which need not be the
        // worse fit, so the fates are settled again here. The cost stays right, since the number
        // of extra fragments is unchanged. On equal distance the larger fragment keeps the band.
        int best = -1;
        for (std::size_t f = 0; f < m; ++f)
            if (a.expected[f].band == int(b) &&
                (best < 0 || std::fabs(std::log(o[b] / e[f])) <
                                 std::fabs(std::log(o[b] / e[std::size_t(best)]))))
                best = int(f);
        for (std::size_t f = 0; f < m; ++f)
            if (a.expected[f].band == int(b) && int(f) != best)
                a.expected[f].fate = FragmentFate::Doublet;
    }
    return a;
}

std::string Size(double kB) {
    return FormatFixed(kB, 7, 3);
}

} // namespace

// First checks the enzymes and bands of the lanes that have bands, then finds the cuts of all
// their enzymes in one call, then digests and aligns lane by lane. out is written only on success.
Problem CheckClone(std::string_view bases, bool circular, const Work& work,
                   const EnzymeDatabase& database, double tolerance, CloneCheck& out) {
    // The map enzymes the lanes with bands use, found in the database.
    std::vector<const Enzyme*> found(std::size_t(MaxMapEnzymes + 1), nullptr);
    for (int l = 1; l <= work.laneCount; ++l) {
        const Lane& lane = work.lanes[l];
        // A lane without bands is not compared, so an unknown enzyme in it does not fail the whole
        // check.
        if (lane.observedCount == 0) continue;
        for (int k = 1; k <= lane.enzymeCount; ++k) {
            int e = lane.enzymeIndexes[k];
            if (found[std::size_t(e)]) continue;
            const std::string& name = work.enzymes[e].name;
            const Enzyme* enzyme = FindEnzyme(database, name);
            if (!enzyme)
                return Fail(ProblemCode::Invalid, "lane " + std::to_string(l) + ": enzyme '" +
                                                      name + "' is not in the enzyme database");
            if (!enzyme->cutKnown)
                return Fail(ProblemCode::Unsupported, "lane " + std::to_string(l) +
                                                          ": REBASE does not say where " + name +
                                                          " cuts (" + SiteNotation(*enzyme) + ")");
            found[std::size_t(e)] = enzyme;
        }
        // Align takes logarithms of band sizes, so each must be above zero; written as a negation,
        // the test also refuses NaN.
        for (int b = 1; b <= lane.observedCount; ++b)
            if (!(lane.observed[b] > 0))
                return Fail(ProblemCode::Invalid, "lane " + std::to_string(l) + ": band " +
                                                      FormatFixed(lane.observed[b], 0, 3) +
                                                      " kB is no size");
    }
    std::vector<const Enzyme*> used;
    // Leads from a map enzyme's number to its place in used, and so in cuts; -1 marks an enzyme
    // that no lane with bands uses.
    std::vector<int> slot(std::size_t(MaxMapEnzymes + 1), -1);
    for (int e = 1; e <= MaxMapEnzymes; ++e)
        if (found[std::size_t(e)]) {
            slot[std::size_t(e)] = int(used.size());
            used.push_back(found[std::size_t(e)]);
        }
    const std::vector<EnzymeCuts> cuts = FindCuts(bases, circular, used);
    const std::uint32_t length = std::uint32_t(bases.size());

    CloneCheck check;
    for (int l = 1; l <= work.laneCount; ++l) {
        const Lane& lane = work.lanes[l];
        LaneCheck lc;
        lc.lane = l;
        lc.name = lane.name;
        std::vector<const std::vector<std::uint32_t>*> lists;
        for (int k = 1; k <= lane.enzymeCount; ++k) {
            int e = lane.enzymeIndexes[k];
            lc.enzymes += (k > 1 ? "+" : "") + work.enzymes[e].name;
            // An enzyme is left out only in a lane without bands. The pieces of such a lane may
            // then be incomplete, but the test for empty bands below comes first and they are
            // never used.
            if (slot[std::size_t(e)] >= 0)
                lists.push_back(&cuts[std::size_t(slot[std::size_t(e)])].positions);
        }
        if (lane.enzymeCount == 0) lc.enzymes = "no enzyme";
        for (int b = 1; b <= lane.observedCount; ++b)
            lc.bands.push_back(lane.observed[b]);
        // Align relies on both lists being largest first.
        std::sort(lc.bands.begin(), lc.bands.end(), std::greater<>());
        std::vector<std::uint32_t> pieces = Fragments(MergeCuts(lists), length, circular);
        if (lc.bands.empty()) {
            lc.skipped = "no bands";
        } else if (pieces.empty() && lane.enzymeCount == 0) {
            lc.skipped = "no enzyme (uncut circular DNA does not run at its size)";
        } else if (pieces.empty()) {
            // The sequence has no site of the digest, the lane shows bands: the clone differs.
            lc.checked = true;
            lc.note = "the sequence has no site of these enzymes: the circle stays whole";
            lc.explained.assign(lc.bands.size(), false);
            // The same charge Align makes when there are no fragments, so three bands cost 3000
            // and the totals stay comparable between variants.
            lc.cost = UnexplainedCost * double(lc.bands.size());
            ++check.checkedLanes;
            check.cost += lc.cost;
        } else {
            std::vector<double> sizes;
            for (std::uint32_t p : pieces)
                sizes.push_back(p / 1000.0);
            std::sort(sizes.begin(), sizes.end(), std::greater<>());
            Alignment a = Align(sizes, lc.bands, tolerance);
            lc.checked = true;
            lc.expected = std::move(a.expected);
            lc.explained = std::move(a.explained);
            lc.cost = a.cost;
            // Lost fragments and doublets are accepted; one missing fragment or one unexplained
            // band makes the lane inconsistent.
            lc.consistent =
                std::all_of(
                    lc.expected.begin(), lc.expected.end(),
                    [](const ExpectedFragment& f) { return f.fate != FragmentFate::Missing; }) &&
                std::all_of(lc.explained.begin(), lc.explained.end(), [](bool b) { return b; });
            ++check.checkedLanes;
            check.cost += lc.cost;
        }
        check.lanes.push_back(std::move(lc));
    }
    if (check.checkedLanes == 0)
        return Fail(ProblemCode::Invalid, "no lane of the work has bands to check");
    // Lanes that were skipped do not count against the clone.
    check.consistent = std::all_of(check.lanes.begin(), check.lanes.end(),
                                   [](const LaneCheck& l) { return !l.checked || l.consistent; });
    out = std::move(check);
    return {};
}

std::string FormatLaneChecks(const CloneCheck& check) {
    std::string text;
    for (const LaneCheck& lane : check.lanes) {
        text += "lane " + std::to_string(lane.lane) + " " + lane.name + " (" + lane.enzymes + "): ";
        if (!lane.checked) {
            text += "not checked: " + lane.skipped + "\n";
            continue;
        }
        text += lane.consistent ? "consistent\n" : "not consistent\n";
        if (!lane.note.empty()) text += "  " + lane.note + "\n";
        text += "     band  expected\n";
        // One row for each band (with the fragments it holds) and each fragment without a
        // band, largest first; a band's fragments follow it.
        struct Row {
            double size;
            std::string text;
        };
        std::vector<Row> rows;
        for (std::size_t b = 0; b < lane.bands.size(); ++b) {
            std::string row = "  " + Size(lane.bands[b]);
            bool first = true;
            // The band's own fragment first, then those that run with it.
            std::vector<const ExpectedFragment*> held;
            for (const ExpectedFragment& x : lane.expected)
                if (x.band == int(b)) held.push_back(&x);
            // Stable, so the doublets after the matched fragment stay largest first.
            std::stable_partition(held.begin(), held.end(), [](const ExpectedFragment* x) {
                return x->fate == FragmentFate::Matched;
            });
            for (const ExpectedFragment* f : held) {
                const ExpectedFragment& x = *f;
                // Nine spaces stand in for the band column (two spaces and a size of seven
                // characters), so further fragments line up under the first.
                if (!first) row += "\n" + std::string(9, ' ');
                row += "   " + Size(x.size);
                if (x.fate == FragmentFate::Doublet)
                    row += "  in the same band: a doublet within the tolerance";
                first = false;
            }
            if (first) row += std::string(10, ' ') + "  unexplained";
            rows.push_back({lane.bands[b], row});
        }
        // Fragments with a band were already written in that band's row.
        for (const ExpectedFragment& x : lane.expected)
            if (x.band < 0)
                rows.push_back(
                    {x.size, std::string(12, ' ') + Size(x.size) +
                                 (x.fate == FragmentFate::Lost
                                      ? "  missing, as expected: below " +
                                            FormatFixed(SmallestVisibleFragment, 0, 1) + " kB"
                                      : "  missing")});
        // A row's text may span several lines, so a band moves together with its doublets. Bands
        // were added first, so a band precedes a missing fragment of equal size.
        std::stable_sort(rows.begin(), rows.end(),
                         [](const Row& a, const Row& b) { return a.size > b.size; });
        for (const Row& row : rows)
            text += row.text + "\n";
    }
    return text;
}

std::string DifferingLanes(const CloneCheck& check) {
    std::string list;
    int count = 0;
    for (const LaneCheck& lane : check.lanes)
        if (lane.checked && !lane.consistent) {
            // The separator goes before each lane but the first, and the count then picks singular
            // or plural for the sentence.
            list += (count++ ? ", " : "") + std::to_string(lane.lane) + " (" + lane.name + ")";
        }
    return count == 1 ? "lane " + list + " differs" : "lanes " + list + " differ";
}

// Runs the whole clone check on three variants, 0 the sequence as given, 1 with the insert
// reversed and 2 without it, and compares their total costs. start and end are 1-based and
// inclusive, as ReadInsert gives them. A problem in one variant ends the check and leaves out
// untouched.
Problem CheckOrientations(std::string_view bases, bool circular, const Work& work,
                          const EnzymeDatabase& database, double tolerance, std::uint32_t start,
                          std::uint32_t end, OrientationCheck& out) {
    OrientationCheck check;
    const std::string sequences[3] = {std::string(bases), ReverseInsert(bases, start, end),
                                      RemoveInsert(bases, start, end)};
    for (int v = 0; v < 3; ++v)
        if (Problem problem =
                CheckClone(sequences[v], circular, work, database, tolerance, check.variants[v]))
            return problem;
    // Costs this close are the same fit: a symmetric insert, or digests that do not reach it.
    constexpr double Same = 1e-9;
    // A later variant must be cheaper by more than Same to replace the best, so rounding in the
    // summed logarithms does not decide.
    for (int v = 1; v < 3; ++v)
        if (check.variants[v].cost < check.variants[check.best].cost - Same) check.best = v;
    // A separate pass, because the tie is measured against the final best.
    for (int v = 0; v < 3; ++v)
        if (v != check.best &&
            std::fabs(check.variants[v].cost - check.variants[check.best].cost) <= Same)
            check.tie = true;
    out = std::move(check);
    return {};
}

// Parses START..END into a range with 1 <= start <= end <= length, which ReverseInsert and
// RemoveInsert need. An insert across the origin of a circle is brought to the front by rotating
// the caller's bases; on failure bases, start and end are left as they were.
Problem ReadInsert(std::string_view text, bool circular, std::string& bases, std::uint32_t& start,
                   std::uint32_t& end) {
    const std::size_t dots = text.find("..");
    long first = 0, last = 0;
    const long length = long(bases.size());
    // The test for npos must come first, since dots + 2 would otherwise wrap round.
    if (dots == std::string_view::npos || !ParseInteger(text.substr(0, dots), first) ||
        !ParseInteger(text.substr(dots + 2), last))
        return Fail(ProblemCode::Invalid, "give the insert as START..END, for example 1201..2400");
    if (first < 1 || last < 1 || first > length || last > length)
        return Fail(ProblemCode::Invalid, "the insert " + std::string(text) +
                                              " lies outside the sequence (1.." +
                                              std::to_string(length) + ")");
    if (first > last && !circular)
        return Fail(ProblemCode::Invalid, "the insert " + std::string(text) +
                                              " ends before it starts (only on a circle may it "
                                              "run across the origin)");
    if (first > last) {
        // Turning a circle does not change its fragments. On 5000 bases, 4801..300 makes base 4801
        // the first, and last becomes 300 + 5000 - 4801 + 1 = 500, the 200 bases before the origin
        // and the 300 after it. last must be computed before first is reset.
        std::rotate(bases.begin(), bases.begin() + (first - 1), bases.end());
        last += length - first + 1;
        first = 1;
    }
    start = std::uint32_t(first);
    end = std::uint32_t(last);
    return {};
}

std::string ReverseInsert(std::string_view bases, std::uint32_t start, std::uint32_t end) {
    std::string result(bases);
    // From 1-based inclusive to offset and length: 1201..2400 is offset 1200 and 1200 bases.
    std::string turned = ReverseComplement(bases.substr(start - 1, end - start + 1));
    result.replace(start - 1, turned.size(), turned);
    return result;
}

std::string RemoveInsert(std::string_view bases, std::uint32_t start, std::uint32_t end) {
    std::string result(bases.substr(0, start - 1));
    // Offset end is the base just after the insert, so removing 1201..2400 from 5000 bases leaves
    // 3800. An insert that reaches the last base adds nothing here.
    result += bases.substr(end);
    return result;
}
