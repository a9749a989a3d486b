// The diagnostic digest: every single digest and pair of the candidates scored on the
// predicted fragments, then ranked (see choose.h for what counts).
#include "sequence/choose.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <tuple>

#include "platform/number_text.h"
#include "sequence/check.h"
#include "sequence/limits.h"
#include "sequence/sites.h"

namespace {

constexpr int FewestBands = 3;   // fewer bands tell less of the clone
constexpr int MostBands = 5;     // more are hard to read on one gel
constexpr int TellingEnough = 4; // more bands telling the three apart add little

bool Visible(double kB) {
    return kB >= DiagnosticSmallestBand && kB <= DiagnosticLargestBand;
}

bool Resolved(double larger, double smaller) {
    return larger - smaller > DiagnosticResolution * larger;
}

// Fragments of the clone that a gel would not show plainly.
int Unclear(const std::vector<double>& bands) {
    int unclear = 0;
    for (std::size_t i = 0; i < bands.size(); ++i) {
        bool clear = Visible(bands[i]) && (i == 0 || Resolved(bands[i - 1], bands[i])) &&
                     (i + 1 == bands.size() || Resolved(bands[i], bands[i + 1]));
        unclear += !clear;
    }
    return unclear;
}

// How plainly the bands show: the least room (as a logarithm) a band has to the ends of the
// range and beyond the resolution to its neighbours. Bands that lie outside or run together
// give less than 0.
double Margin(const std::vector<double>& bands) {
    if (bands.empty()) return -1;
    double margin = std::min(std::log(DiagnosticLargestBand / bands.front()),
                             std::log(bands.back() / DiagnosticSmallestBand));
    const double resolved = -std::log(1 - DiagnosticResolution);
    for (std::size_t i = 1; i < bands.size(); ++i)
        margin = std::min(margin, std::log(bands[i - 1] / bands[i]) - resolved);
    return margin;
}

// The visible bands of a that no band of b comes within the resolution of, and those of b
// that none of a does.
int Telling(const std::vector<double>& a, const std::vector<double>& b) {
    auto unmatched = [](const std::vector<double>& x, const std::vector<double>& y) {
        int n = 0;
        for (double s : x) {
            if (!Visible(s)) continue;
            bool near = std::any_of(y.begin(), y.end(), [s](double t) {
                return std::fabs(s - t) <= DiagnosticResolution * std::max(s, t);
            });
            n += !near;
        }
        return n;
    };
    return unmatched(a, b) + unmatched(b, a);
}

int BandCountPenalty(std::size_t bands) {
    int n = int(bands);
    return n < FewestBands ? FewestBands - n : n > MostBands ? n - MostBands : 0;
}

} // namespace

std::vector<DiagnosticDigest> ChooseDigests(const DiagnosticChoice& choice, int count) {
    std::vector<std::string> variants{std::string(choice.bases)};
    if (choice.insert) {
        variants.push_back(ReverseInsert(choice.bases, choice.start, choice.end));
        variants.push_back(RemoveInsert(choice.bases, choice.start, choice.end));
    }
    std::vector<std::vector<EnzymeCuts>> cuts;
    for (const std::string& v : variants)
        cuts.push_back(FindCuts(v, choice.circular, choice.candidates));

    // One enzyme of each site: the one most suppliers sell (the first of equals).
    std::map<std::string, std::size_t> bySite;
    std::vector<std::size_t> chosen;
    std::vector<std::vector<std::string>> also(choice.candidates.size());
    for (std::size_t i = 0; i < choice.candidates.size(); ++i) {
        const Enzyme& enzyme = *choice.candidates[i];
        std::size_t n = cuts[Clone][i].positions.size();
        if (!enzyme.cutKnown || n == 0 || n > std::size_t(DiagnosticMaxCuts)) continue;
        std::string key = std::min(enzyme.site, ReverseComplement(enzyme.site));
        auto [it, added] = bySite.try_emplace(key, i);
        if (added) {
            chosen.push_back(i);
            continue;
        }
        std::size_t& kept = it->second;
        if (SupplierCount(enzyme) > SupplierCount(*choice.candidates[kept])) {
            also[i] = std::move(also[kept]);
            also[i].push_back(choice.candidates[kept]->name);
            std::replace(chosen.begin(), chosen.end(), kept, i);
            kept = i;
        } else {
            also[kept].push_back(enzyme.name);
        }
    }

    std::vector<DiagnosticDigest> digests;
    auto score = [&](const std::vector<std::size_t>& members) {
        DiagnosticDigest d;
        for (std::size_t i : members) {
            d.enzymes.push_back(choice.candidates[i]);
            d.alsoSold.insert(d.alsoSold.end(), also[i].begin(), also[i].end());
            d.suppliers += SupplierCount(*choice.candidates[i]);
        }
        for (std::size_t v = 0; v < variants.size(); ++v) {
            std::vector<const std::vector<std::uint32_t>*> lists;
            for (std::size_t i : members)
                lists.push_back(&cuts[v][i].positions);
            std::vector<double> bands;
            for (std::uint32_t piece :
                 Fragments(MergeCuts(lists), std::uint32_t(variants[v].size()), choice.circular))
                bands.push_back(piece / 1000.0);
            std::sort(bands.begin(), bands.end(), std::greater<>());
            d.bands.push_back(std::move(bands));
        }
        d.unclear = Unclear(d.bands[Clone]);
        d.margin = Margin(d.bands[Clone]);
        if (choice.insert)
            d.telling = std::min({Telling(d.bands[Clone], d.bands[InsertReversed]),
                                  Telling(d.bands[Clone], d.bands[EmptyVector]),
                                  Telling(d.bands[InsertReversed], d.bands[EmptyVector])});
        digests.push_back(std::move(d));
    };
    for (std::size_t a = 0; a < chosen.size(); ++a) {
        score({chosen[a]});
        if (choice.maxEnzymes >= 2)
            for (std::size_t b = a + 1; b < chosen.size(); ++b)
                score({std::min(chosen[a], chosen[b]), std::max(chosen[a], chosen[b])});
    }
    auto key = [&](const DiagnosticDigest& d) {
        std::string names;
        for (const Enzyme* e : d.enzymes)
            names += e->name + "+";
        return std::make_tuple(-std::min(d.telling, TellingEnough), d.unclear, -d.telling,
                               BandCountPenalty(d.bands[Clone].size()), -d.margin, d.enzymes.size(),
                               -d.suppliers, names);
    };
    std::sort(
        digests.begin(), digests.end(),
        [&](const DiagnosticDigest& a, const DiagnosticDigest& b) { return key(a) < key(b); });
    if (digests.size() > std::size_t(count)) digests.resize(std::size_t(count));
    return digests;
}

std::string FormatDiagnosticDigests(const std::vector<DiagnosticDigest>& digests, bool insert) {
    auto bandList = [](const std::vector<double>& bands) {
        std::string text;
        for (double b : bands)
            text += " " + FormatFixed(b, 0, 3);
        return bands.empty() ? std::string(" none (uncut)") : text + " kB";
    };
    std::string text;
    int rank = 0;
    for (const DiagnosticDigest& d : digests) {
        std::string names;
        for (const Enzyme* e : d.enzymes)
            names += (names.empty() ? "" : "+") + e->name;
        text += std::to_string(++rank) + ". " + names;
        if (!d.alsoSold.empty()) {
            text += " (or";
            for (std::size_t i = 0; i < d.alsoSold.size() && i < 3; ++i)
                text += (i ? ", " : " ") + d.alsoSold[i];
            text += d.alsoSold.size() > 3 ? ", ...)" : ")";
        }
        text += ":" + bandList(d.bands[Clone]);
        if (d.unclear) text += "  (" + std::to_string(d.unclear) + " band(s) hard to see)";
        text += "\n";
        if (insert) {
            text += "   insert reversed:" + bandList(d.bands[InsertReversed]) + "\n";
            text += "   empty vector:   " + bandList(d.bands[EmptyVector]) + "\n";
        }
    }
    return text;
}
