// The site search: every enzyme at once, in one pass over the sequence, and the cuts it finds
// held compactly and handed over enzyme by enzyme.
//
// Each site (and, for a site that differs from its reverse complement, that complement) is a
// pattern of base sets. Every pattern has an anchor: six of its positions side by side, those
// whose bases are fewest to list (a site shorter than six is anchored at its start, the bases
// after it any). The anchors are listed in a table of all 4096 six-base words, each word
// holding the patterns whose anchor it fits. The pass reads the word at every place of the
// sequence and checks only the patterns of that word against the rest of their site, so its
// cost is the sequence's length plus the sites' chances, not the length times the enzymes.
// The few patterns that fit an eighth of all words or more (a site of one base, CNNR) are
// looked for apart, over blocks of places at a time. A word that holds an ambiguity code is
// no word of the table: there, the patterns whose anchor has an N where the codes stand are
// checked directly, as are the last places of a linear sequence, where a short site's word
// would run past the end. On a circle, the sites across the origin are found in a short copy
// of the ends joined together. Enzymes with the same site, cut alike (isoschizomers), are one
// site to the search.
//
// The cuts of a genome outgrow the genome itself: a few enzymes recognise one to four bases and
// cut millions of times. So the positions are packed as they come (see "Collecting the cuts"),
// and a search with a bound on what it holds keeps the first sites, in the order of their
// enzymes, whose positions fit, lets go of the others as soon as it sees they will not, hands
// over those it kept, and reads the sequence again for the rest. A site let go or past the
// cuts kept is left out of the table at once.
#include "sequence/sites.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <tuple>

#include "sequence/iupac.h"
#include "sequence/limits.h"

namespace {

constexpr int WordLength = 6;
constexpr std::uint32_t WordCount = 1u << (2 * WordLength);
constexpr std::uint32_t WordMask = WordCount - 1;
constexpr std::uint8_t AnyBase = 15;
// The places a scan takes at a time (see Scan).
constexpr std::size_t ScanBlock = 2048;
// A place whose six bases are not all A, C, G or T has no word of the table.
constexpr std::uint16_t NoWord = WordCount;
// A pattern whose anchor fits at least this many words (one place in eight of a random
// sequence) is looked for over whole blocks rather than through the table of words.
constexpr std::uint32_t DenseWords = WordCount / 8;

// A site, or its reverse complement, as the search looks for it.
struct Pattern {
    int site = 0; // index into the list of sites searched
    int length = 0;
    int anchor = 0; // first position of the anchor in the site
    std::array<std::uint8_t, MaxSiteLength> sets{};
    // Where the cuts lie from the site's first base (one, or two for both sides).
    std::array<int, 2> cutOffsets{};
    int cutCount = 0;
    // Positions with a base set other than N: outside the anchor (what a table hit still has to
    // check), and all of them (for a direct check).
    std::vector<std::pair<int, std::uint8_t>> rest, all;
    // Anchor positions (bit j: position anchor+j) where any letter fits: an N of the site, or
    // past a short site's end.
    unsigned anyMask = 0;
};

// One base of a site to check: its place in the site and the bases it takes.
struct Check {
    std::uint8_t at = 0;
    std::uint8_t set = 0;
};

// A pattern as a table hit checks and records it: small, so that the patterns of every word
// stay in the nearest cache, with its first checks in it.
constexpr std::size_t InlineChecks = 4;
struct Candidate {
    std::uint32_t site = 0;
    std::uint32_t checks = 0; // its checks outside the anchor: Index::checks from here
    std::uint8_t checkCount = 0;
    std::uint8_t anchor = 0;
    std::uint8_t length = 0;
    std::uint8_t cutCount = 0;
    std::array<std::int16_t, 2> cuts{}; // from the site's first base
    std::array<Check, InlineChecks> first{};
};

struct Tables {
    std::array<std::uint8_t, 256> specific{}; // the base set of A, C, G, T; 0 for the rest
    std::array<std::uint8_t, 256> code{};     // 0..3 for A, C, G, T; 4 for the rest
};

const Tables& Letters() {
    static const Tables tables = [] {
        Tables t;
        t.code.fill(4);
        const char* bases = "ACGT";
        for (int b = 0; b < 4; ++b)
            for (char c : {bases[b], char(bases[b] - 'A' + 'a')}) {
                t.code[static_cast<unsigned char>(c)] = std::uint8_t(b);
                t.specific[static_cast<unsigned char>(c)] = std::uint8_t(1u << b);
            }
        return t;
    }();
    return tables;
}

int SetSize(std::uint8_t set) {
    return __builtin_popcount(set);
}

Pattern MakePattern(int index, const std::string& site, std::array<int, 2> offsets, int cutCount) {
    Pattern p;
    p.site = index;
    p.length = int(site.size());
    for (int i = 0; i < p.length; ++i)
        p.sets[std::size_t(i)] = BaseSet(site[std::size_t(i)]);
    p.cutOffsets = offsets;
    p.cutCount = cutCount;
    if (p.length >= WordLength) {
        long best = -1;
        for (int o = 0; o + WordLength <= p.length; ++o) {
            long count = 1;
            for (int j = 0; j < WordLength; ++j)
                count *= SetSize(p.sets[std::size_t(o + j)]);
            if (best < 0 || count < best) {
                best = count;
                p.anchor = o;
            }
        }
    }
    for (int i = 0; i < p.length; ++i) {
        std::uint8_t set = p.sets[std::size_t(i)];
        if (set == AnyBase) continue;
        p.all.emplace_back(i, set);
        if (i < p.anchor || i >= p.anchor + WordLength) p.rest.emplace_back(i, set);
    }
    for (int j = 0; j < WordLength; ++j) {
        int i = p.anchor + j;
        if (i >= p.length || p.sets[std::size_t(i)] == AnyBase) p.anyMask |= 1u << j;
    }
    return p;
}

// A pattern looked for over whole blocks: the words its anchor fits, one bit each (and none for
// NoWord).
struct DensePattern {
    std::uint32_t pattern = 0;
    std::array<std::uint64_t, WordCount / 64 + 1> words{};
};

// The patterns and the table of words.
struct Index {
    std::vector<Pattern> patterns;
    std::vector<Candidate> candidates; // one for each pattern, in the same order
    std::vector<Check> checks;
    // The patterns of each word: from wordStart[w] those the word alone matches (a site no
    // longer than the anchor, or with only N beyond it), from wordChecked[w] to wordStart[w+1]
    // those with bases still to check.
    std::vector<std::uint32_t> wordStart; // WordCount + 1 offsets into wordPatterns
    std::vector<std::uint32_t> wordChecked;
    std::vector<std::uint32_t> wordPatterns;
    // Patterns by anyMask, for the words that hold ambiguity codes.
    std::array<std::vector<std::uint32_t>, 1u << WordLength> byAnyMask;
    std::vector<std::uint32_t> shortPatterns; // shorter than a word
    std::vector<DensePattern> dense;          // not in the table
    // The most any pattern of the table or dense reaches in front of its anchor and from it on.
    long before = 0, from = 0;
    int longest = 0;
    // Every cut of a site found at a word's place lies at or past that place plus this.
    long reach = 0;
};

// How many words the anchor of p fits.
std::uint32_t AnchorWordCount(const Pattern& p) {
    std::uint32_t count = 1;
    for (int i = p.anchor; i < p.anchor + WordLength; ++i)
        count *= i < p.length ? std::uint32_t(SetSize(p.sets[std::size_t(i)])) : 4;
    return count;
}

// Every word the anchor of p fits, in turn.
template <typename Visit> void AnchorWords(const Pattern& p, Visit visit) {
    std::array<std::uint8_t, WordLength> sets{};
    for (int j = 0; j < WordLength; ++j) {
        int i = p.anchor + j;
        sets[std::size_t(j)] = i < p.length ? p.sets[std::size_t(i)] : AnyBase;
    }
    std::array<int, WordLength + 1> choice{};
    // Odometer over the bases of each set.
    auto bases = [&](int j) {
        std::array<int, 4> list{};
        int n = 0;
        for (int b = 0; b < 4; ++b)
            if (sets[std::size_t(j)] & (1u << b)) list[std::size_t(n++)] = b;
        return std::make_pair(list, n);
    };
    std::array<std::pair<std::array<int, 4>, int>, WordLength> options;
    for (int j = 0; j < WordLength; ++j)
        options[std::size_t(j)] = bases(j);
    while (true) {
        std::uint32_t word = 0;
        for (int j = 0; j < WordLength; ++j)
            word =
                (word << 2) |
                std::uint32_t(options[std::size_t(j)].first[std::size_t(choice[std::size_t(j)])]);
        visit(word);
        int j = WordLength - 1;
        while (j >= 0 && ++choice[std::size_t(j)] == options[std::size_t(j)].second) {
            choice[std::size_t(j)] = 0;
            --j;
        }
        if (j < 0) break;
    }
}

// Whether the search looks for the enzyme at all: its cut known, its site one it takes and, on
// a circle, no longer than the circle.
bool Searchable(const Enzyme& enzyme, std::size_t sequenceLength, bool circular) {
    const std::size_t length = enzyme.site.size();
    return enzyme.cutKnown && length > 0 && length <= std::size_t(MaxSiteLength) &&
           !(circular && length > sequenceLength);
}

// Where a site's cuts lie from its first base, on the strand the pattern reads.
std::array<int, 2> TopOffsets(const Enzyme& enzyme) {
    return {enzyme.cut.top, enzyme.second.top};
}
std::array<int, 2> OtherStrandOffsets(const Enzyme& enzyme) {
    // Read on the other strand, the enzyme's bottom-strand cut is the top strand's.
    const int length = int(enzyme.site.size());
    return {length - enzyme.cut.bottom, length - enzyme.second.bottom};
}

Candidate MakeCandidate(const Pattern& p, std::vector<Check>& checks) {
    Candidate c;
    c.site = std::uint32_t(p.site);
    c.checks = std::uint32_t(checks.size());
    c.checkCount = std::uint8_t(p.rest.size());
    for (const auto& [at, set] : p.rest)
        checks.push_back({std::uint8_t(at), set});
    c.anchor = std::uint8_t(p.anchor);
    c.length = std::uint8_t(p.length);
    c.cutCount = std::uint8_t(p.cutCount);
    for (std::size_t k = 0; k < 2; ++k)
        c.cuts[k] = std::int16_t(p.cutOffsets[k]);
    for (std::size_t k = 0; k < InlineChecks; ++k)
        c.first[k] = k < p.rest.size() ? Check{std::uint8_t(p.rest[k].first), p.rest[k].second}
                                       : Check{std::uint8_t(p.anchor), AnyBase};
    return c;
}

// The patterns of the sites marked in `wanted`, each given by an enzyme that has it.
Index BuildIndex(const std::vector<const Enzyme*>& sites, const std::vector<bool>& wanted) {
    Index index;
    for (std::size_t e = 0; e < sites.size(); ++e) {
        if (!wanted[e]) continue;
        const Enzyme& enzyme = *sites[e];
        const int count = enzyme.cutsTwice ? 2 : 1;
        index.patterns.push_back(MakePattern(int(e), enzyme.site, TopOffsets(enzyme), count));
        if (!IsPalindromic(enzyme.site))
            index.patterns.push_back(MakePattern(int(e), ReverseComplement(enzyme.site),
                                                 OtherStrandOffsets(enzyme), count));
        index.longest = std::max(index.longest, int(enzyme.site.size()));
    }
    for (const Pattern& p : index.patterns) {
        index.candidates.push_back(MakeCandidate(p, index.checks));
        for (int k = 0; k < p.cutCount; ++k)
            index.reach = std::min(index.reach, long(p.cutOffsets[std::size_t(k)] - p.anchor));
    }
    std::vector<std::uint32_t> counts(WordCount + 1, 0);
    std::vector<bool> dense(index.patterns.size());
    for (std::uint32_t i = 0; i < index.patterns.size(); ++i) {
        dense[i] = AnchorWordCount(index.patterns[i]) >= DenseWords;
        if (dense[i]) {
            DensePattern& d = index.dense.emplace_back();
            d.pattern = i;
            AnchorWords(index.patterns[i],
                        [&](std::uint32_t w) { d.words[w >> 6] |= 1ull << (w & 63); });
        } else {
            AnchorWords(index.patterns[i], [&](std::uint32_t w) { ++counts[w]; });
        }
    }
    index.wordStart.assign(WordCount + 1, 0);
    for (std::uint32_t w = 0; w < WordCount; ++w)
        index.wordStart[w + 1] = index.wordStart[w] + counts[w];
    index.wordPatterns.resize(index.wordStart[WordCount]);
    for (const Pattern& p : index.patterns) {
        index.before = std::max(index.before, long(p.anchor));
        index.from = std::max(index.from, long(p.length - p.anchor));
    }
    std::vector<std::uint32_t> fill(index.wordStart.begin(), index.wordStart.end() - 1);
    for (bool checked : {false, true}) {
        if (checked) index.wordChecked = fill;
        for (std::uint32_t i = 0; i < index.patterns.size(); ++i)
            if (!dense[i] && index.patterns[i].rest.empty() != checked)
                AnchorWords(index.patterns[i],
                            [&](std::uint32_t w) { index.wordPatterns[fill[w]++] = i; });
    }
    for (std::uint32_t i = 0; i < index.patterns.size(); ++i) {
        const Pattern& p = index.patterns[i];
        index.byAnyMask[p.anyMask].push_back(i);
        if (p.length < WordLength) index.shortPatterns.push_back(i);
    }
    return index;
}

// Sorts a list whose items lie near their places (insertion sort), or any list (std::sort
// when the items turn out far from their places).
void SortNearlyOrdered(std::vector<std::uint32_t>& v) {
    if (std::is_sorted(v.begin(), v.end())) return;
    std::size_t moves = 0;
    const std::size_t budget = 64 * v.size() + 64;
    for (std::size_t i = 1; i < v.size(); ++i) {
        std::uint32_t x = v[i];
        std::size_t j = i;
        while (j > 0 && v[j - 1] > x) {
            v[j] = v[j - 1];
            --j;
            if (++moves > budget) {
                v[j] = x;
                std::sort(v.begin(), v.end());
                return;
            }
        }
        v[j] = x;
    }
}

inline bool Matches(const std::vector<std::pair<int, std::uint8_t>>& checks, const char* site,
                    const Tables& t) {
    for (const auto& [position, set] : checks)
        if (!(t.specific[static_cast<unsigned char>(site[position])] & set)) return false;
    return true;
}

// Finds the sites that lie wholly in text, at the places from `from` on, and hands each to
// found(candidate, start). The places are taken a block at a time, in order, and within a
// block in any order; after each block, blockDone(next) (next: the first place after it)
// returns true to stop the scan there: Scan then returns that place, to be scanned again from
// there (with another index); -1 once the text is done. The short sites of the last places,
// whose word would run past the end, come last, after the last block.
//
// Near the ends of the text, where a site could run past them, every site is bounded.
template <typename Found, typename BlockDone>
long Scan(const Index& index, std::string_view text, long from, Found found, BlockDone blockDone) {
    const Tables& t = Letters();
    const long length = long(text.size());
    const char* data = text.data();
    auto direct = [&](std::uint32_t i, long start) {
        const Pattern& p = index.patterns[i];
        if (start < 0 || start + p.length > length) return;
        if (Matches(p.all, data + start, t)) found(index.candidates[i], start);
    };
    if (length < WordLength) {
        for (std::uint32_t i = 0; i < index.patterns.size(); ++i)
            for (long start = 0; start < length; ++start)
                direct(i, start);
        return -1;
    }
    const Candidate* candidates = index.candidates.data();
    const std::uint32_t* wordStart = index.wordStart.data();
    const std::uint32_t* wordChecked = index.wordChecked.data();
    const std::uint32_t* wordPatterns = index.wordPatterns.data();
    auto passes = [&](const Candidate& p, long start) {
        const std::size_t n = std::min<std::size_t>(p.checkCount, InlineChecks);
        for (std::size_t k = 0; k < n; ++k)
            if (!(t.specific[static_cast<unsigned char>(data[start + p.first[k].at])] &
                  p.first[k].set))
                return false;
        return true;
    };
    auto passesRest = [&](const Candidate& p, long start) {
        const Check* check = index.checks.data() + p.checks + InlineChecks;
        for (const Check* end = index.checks.data() + p.checks + p.checkCount; check < end; ++check)
            if (!(t.specific[static_cast<unsigned char>(data[start + check->at])] & check->set))
                return false;
        return true;
    };
    auto within = [&](const Candidate& p, long start) {
        return start >= 0 && start + p.length <= length;
    };
    const long places = length - (WordLength - 1); // those whose word lies in the text
    std::array<std::uint16_t, ScanBlock> words{};  // of the block's places; NoWord if none
    std::array<std::uint16_t, ScanBlock> denseHits{};
    std::uint32_t word = 0;
    int clean = 0; // bases A, C, G or T in a row up to here
    auto take = [&](char base) {
        const std::uint8_t b = t.code[static_cast<unsigned char>(base)];
        clean = b > 3 ? 0 : clean + 1;
        word = ((word << 2) | (b & 3)) & WordMask;
    };
    for (long k = from; k < from + WordLength - 1 && k < length; ++k)
        take(data[k]);
    for (long block = from; block < places; block += ScanBlock) {
        const long end = std::min(places, block + long(ScanBlock));
        // Whether every site of the block's places lies within the text.
        const bool inside = block >= index.before && end - 1 + index.from <= length;
        for (long q = block; q < end; ++q) {
            take(data[q + WordLength - 1]);
            if (clean >= WordLength) {
                words[std::size_t(q - block)] = std::uint16_t(word);
                const std::uint32_t* x = wordPatterns + wordStart[word];
                const std::uint32_t* checked = wordPatterns + wordChecked[word];
                const std::uint32_t* last = wordPatterns + wordStart[word + 1];
                for (; x != checked; ++x) {
                    const Candidate& p = candidates[*x];
                    if (inside || within(p, q - p.anchor)) found(p, q - p.anchor);
                }
                for (; x != last; ++x) {
                    const Candidate& p = candidates[*x];
                    const long start = q - p.anchor;
                    if ((inside || within(p, start)) && passes(p, start) &&
                        (p.checkCount <= InlineChecks || passesRest(p, start)))
                        found(p, start);
                }
            } else {
                words[std::size_t(q - block)] = NoWord;
                unsigned ambiguous = 0;
                for (int j = 0; j < WordLength; ++j)
                    if (t.code[static_cast<unsigned char>(data[q + j])] > 3) ambiguous |= 1u << j;
                for (unsigned mask = 0; mask < index.byAnyMask.size(); ++mask)
                    if ((ambiguous & ~mask) == 0)
                        for (std::uint32_t i : index.byAnyMask[mask])
                            direct(i, q - index.patterns[i].anchor);
            }
        }
        // The patterns that fit many words, each over the whole block: the places whose word
        // they fit are gathered without a branch, then checked and handed over in a row.
        for (const DensePattern& dense : index.dense) {
            std::size_t count = 0;
            for (long i = 0; i < end - block; ++i) {
                const std::uint32_t w = words[std::size_t(i)];
                denseHits[count] = std::uint16_t(i);
                count += std::size_t((dense.words[w >> 6] >> (w & 63)) & 1);
            }
            const Candidate& p = candidates[dense.pattern];
            for (std::size_t h = 0; h < count; ++h) {
                const long start = block + denseHits[h] - p.anchor;
                if ((inside || within(p, start)) && passes(p, start) &&
                    (p.checkCount <= InlineChecks || passesRest(p, start)))
                    found(p, start);
            }
        }
        if (blockDone(end)) return end;
    }
    // Short sites near the end, whose word would run past it.
    for (std::uint32_t i : index.shortPatterns)
        for (long start = places; start < length; ++start)
            direct(i, start);
    return -1;
}

// --- Collecting the cuts ---------------------------------------------------------------------
//
// The cuts within `margin` places of either end of the sequence are those that can come out of
// order: the cuts of the sites across the origin of a circle (found last) and the cuts that
// wrap around it. They are kept as numbers (PackedCuts::ends) and sorted at the end. The cuts
// between, the middle, come in the order of the places their sites were found at, off by at
// most the spread of the enzymes' cut offsets: they wait as numbers until the search has passed
// every place whose sites could still cut before them, and are then packed as gaps, each place
// once ("settled"). A site whose gaps come to take more than a bit for every place of the
// middle takes its cuts as bits from then on, in any order.

// What the search does with a site's cuts.
enum class Taking : std::uint8_t { Nothing, Waiting, Bits };

// A site between the readings of the sequence.
enum class Stage : std::uint8_t { Later, Reading, Done };

// One site's cuts during a reading of the sequence.
struct Stream {
    PackedCuts cuts;
    std::uint32_t last = 0;    // the last position settled; 0 before the first
    std::uint32_t settled = 0; // middle positions settled
};

struct Collector {
    std::vector<Stream> streams;                     // by site
    std::vector<Taking> taking;                      // by site
    std::vector<std::uint8_t*> bits;                 // by site: its bitmap while it takes bits
    std::vector<std::vector<std::uint32_t>> waiting; // by site: middle cuts not settled yet
    std::vector<Stage> stage;                        // by site
    // What a site costs the scan (the words its patterns fit), by site; what the sites of the
    // index in use cost together, and those of them taken no further since it was made.
    std::vector<std::uint32_t> cost;
    std::size_t indexed = 0, dropped = 0;
    std::uint32_t length = 0;
    bool circular = false;
    std::uint32_t middleFrom = 0, middlePlaces = 0; // the middle: its first place, how many
    std::size_t bitmapBytes = 0;                    // the middle at one bit a place
    std::size_t keepAtMost = KeepAllCuts;
    std::size_t waitingCuts = 0; // all sites together
    std::size_t settleAt = 0;    // the number of waiting cuts at which they are settled
    std::size_t settleCap = 0;
    // The positions held, at most (KeepAllCuts: no bound): those of the sites being read and
    // of those read before and still to be handed over. The sites by the enzyme that needs
    // them next, the latest first: the order in which they are let go when they do not fit;
    // `needed` (the site of the enzyme to be handed over now) always stays.
    std::size_t heldBytes = KeepAllCuts;
    std::vector<std::size_t> latestFirst;
    std::size_t needed = 0;
};

void AppendGap(std::vector<std::uint8_t>& packed, std::uint32_t gap) {
    while (gap >= 0x80) {
        packed.push_back(std::uint8_t(gap | 0x80));
        gap >>= 7;
    }
    packed.push_back(std::uint8_t(gap));
}

// The gap at packed[at], moving at past it.
std::uint32_t NextGap(const std::vector<std::uint8_t>& packed, std::size_t& at) {
    std::uint32_t gap = 0;
    for (int shift = 0;; shift += 7) {
        const std::uint8_t byte = packed[at++];
        gap |= std::uint32_t(byte & 0x7f) << shift;
        if (!(byte & 0x80)) return gap;
    }
}

inline void SetBit(std::vector<std::uint8_t>& bits, std::uint32_t place) {
    bits[place >> 3] = std::uint8_t(bits[place >> 3] | (1u << (place & 7)));
}

void ToBitmap(Collector& c, std::size_t e) {
    PackedCuts& cuts = c.streams[e].cuts;
    std::vector<std::uint8_t> bits(c.bitmapBytes, 0);
    std::uint32_t position = 0;
    for (std::size_t at = 0; at < cuts.packed.size();) {
        position += NextGap(cuts.packed, at);
        SetBit(bits, position - cuts.from);
    }
    cuts.packed.swap(bits);
    cuts.bitmap = true;
    c.taking[e] = Taking::Bits;
    c.bits[e] = cuts.packed.data();
}

// Makes room in a site's gaps for `more` positions, growing them by a quarter at least, so
// that they are seldom copied and take little more room than they need.
void MakeRoom(Collector& c, std::size_t e, std::size_t more) {
    std::vector<std::uint8_t>& packed = c.streams[e].cuts.packed;
    const std::size_t needed = packed.size() + 5 * more;
    if (needed <= packed.capacity()) return;
    packed.reserve(std::max({needed, packed.capacity() + packed.capacity() / 4, std::size_t(64)}));
}

// The packed positions of a site: the room they take now, and the room they are expected to
// take once the sequence is read to its end (while it is read: a quarter more than the
// positions, for the room they grow into).
std::pair<std::size_t, std::size_t> HeldBytes(const Collector& c, std::size_t e, long reached) {
    const PackedCuts& cuts = c.streams[e].cuts;
    if (c.stage[e] != Stage::Reading || cuts.bitmap)
        return {cuts.packed.capacity(), cuts.packed.capacity()};
    const double scale = reached > 0 ? double(c.length) / double(reached) : 1.0;
    return {cuts.packed.capacity(),
            std::min(c.bitmapBytes + 8, std::size_t(double(cuts.packed.size()) * scale * 1.25))};
}

// A site taken no further: its cuts are dropped.
void Drop(Collector& c, std::size_t e) {
    if (c.taking[e] != Taking::Nothing) c.dropped += c.cost[e];
    c.taking[e] = Taking::Nothing;
    c.bits[e] = nullptr;
    std::vector<std::uint32_t>().swap(c.waiting[e]);
    const std::uint32_t from = c.streams[e].cuts.from;
    c.streams[e] = Stream{};
    c.streams[e].cuts.from = from;
}

// Settles the waiting cuts below `limit` (every later cut lies at or past it) of every site
// and, with a bound on what is held, lets go of the sites needed latest while they all take or
// are expected to take more (but of the site needed now). True when the sites taken no further
// (more cuts than kept, or let go) cost the scan enough that it should leave out their patterns.
bool SettleWaiting(Collector& c, long limit, long reached) {
    c.waitingCuts = 0;
    for (std::size_t e = 0; e < c.waiting.size(); ++e) {
        std::vector<std::uint32_t>& waiting = c.waiting[e];
        if (waiting.empty()) continue;
        Stream& s = c.streams[e];
        SortNearlyOrdered(waiting);
        const std::size_t end = std::size_t(
            std::lower_bound(waiting.begin(), waiting.end(), limit,
                             [](std::uint32_t position, long l) { return long(position) < l; }) -
            waiting.begin());
        if (c.taking[e] == Taking::Waiting) MakeRoom(c, e, end);
        for (std::size_t k = 0; k < end; ++k) {
            const std::uint32_t position = waiting[k];
            if (position == s.last) continue;
            ++s.settled;
            if (c.taking[e] == Taking::Bits) {
                SetBit(s.cuts.packed, position - s.cuts.from);
            } else {
                AppendGap(s.cuts.packed, position - s.last);
                if (s.cuts.packed.size() > c.bitmapBytes) ToBitmap(c, e);
            }
            s.last = position;
        }
        if (c.taking[e] == Taking::Bits) {
            // In any order from now on.
            for (std::size_t k = end; k < waiting.size(); ++k)
                SetBit(s.cuts.packed, waiting[k] - s.cuts.from);
            std::vector<std::uint32_t>().swap(waiting);
        } else {
            waiting.erase(waiting.begin(), waiting.begin() + long(end));
        }
        if (s.settled > c.keepAtMost) {
            Drop(c, e);
            c.stage[e] = Stage::Done;
            s.cuts.overflow = true;
        } else {
            c.waitingCuts += waiting.size();
        }
    }
    c.settleAt = std::max(c.settleCap, 2 * c.waitingCuts);
    const auto fewer = [&c] { return c.dropped > 0 && 8 * c.dropped >= c.indexed; };
    if (c.heldBytes == KeepAllCuts) return fewer();
    std::size_t now = 0, expected = 0;
    for (std::size_t e = 0; e < c.streams.size(); ++e) {
        const auto [room, expect] = HeldBytes(c, e, reached);
        now += room;
        expected += expect;
    }
    for (std::size_t e : c.latestFirst) {
        if (std::max(now, expected) <= c.heldBytes) break;
        if (e == c.needed || c.streams[e].cuts.packed.capacity() == 0) continue;
        const auto [room, expect] = HeldBytes(c, e, reached);
        now -= room;
        expected -= expect;
        // Read again when it is needed.
        Drop(c, e);
        c.stage[e] = Stage::Later;
    }
    return fewer();
}

// Takes a cut near an end of the sequence, or beyond it (wrapped around a circle, or lost past
// the end of a linear sequence).
[[gnu::noinline]] void RecordEnd(Collector& c, std::uint32_t site, long cut) {
    const long n = long(c.length);
    if (!c.circular) {
        if (cut < 1 || cut > n - 1) return;
    } else if (cut < 1 || cut > n) {
        cut %= n;
        if (cut <= 0) cut += n;
    }
    c.streams[site].cuts.ends.push_back(std::uint32_t(cut));
}

// Takes the cuts of a site starting at `start` (bases from the sequence's start; on a circle
// the site may run across the origin).
[[gnu::always_inline]] inline void Record(Collector& c, const Candidate& p, long start) {
    const Taking taking = c.taking[p.site];
    if (taking == Taking::Nothing) return;
    for (int k = 0; k < p.cutCount; ++k) {
        const long cut = start + p.cuts[std::size_t(k)];
        const std::uint32_t place = std::uint32_t(cut - long(c.middleFrom));
        if (cut < long(c.middleFrom) || place >= c.middlePlaces) {
            RecordEnd(c, p.site, cut);
        } else if (taking == Taking::Bits) {
            std::uint8_t* bits = c.bits[p.site];
            bits[place >> 3] = std::uint8_t(bits[place >> 3] | (1u << (place & 7)));
        } else {
            c.waiting[p.site].push_back(std::uint32_t(cut));
            ++c.waitingCuts;
        }
    }
}

std::size_t CountBits(const std::vector<std::uint8_t>& bits) {
    std::size_t count = 0;
    for (std::uint8_t byte : bits)
        count += std::size_t(__builtin_popcount(byte));
    return count;
}

Index ReadingIndex(const std::vector<const Enzyme*>& sites, Collector& c) {
    std::vector<bool> wanted(sites.size());
    c.indexed = c.dropped = 0;
    for (std::size_t e = 0; e < sites.size(); ++e) {
        wanted[e] = c.stage[e] == Stage::Reading && c.taking[e] != Taking::Nothing;
        if (wanted[e]) c.indexed += c.cost[e];
    }
    return BuildIndex(sites, wanted);
}

// Reads the sequence for the sites at the reading stage.
void Search(std::string_view bases, const std::vector<const Enzyme*>& sites, Collector& c) {
    Index index = ReadingIndex(sites, c);
    // A site with a pattern that fits an eighth of all words is cut about once in four places
    // or more: a bit a place takes less than its gaps, from the start.
    for (const DensePattern& dense : index.dense) {
        const std::uint32_t e = index.candidates[dense.pattern].site;
        if (c.taking[e] == Taking::Waiting && c.bitmapBytes > 0 && c.keepAtMost >= c.bitmapBytes)
            ToBitmap(c, e);
    }
    c.waitingCuts = 0;
    c.settleAt = c.settleCap;
    for (long from = 0; from >= 0;) {
        from = Scan(
            index, bases, from, [&](const Candidate& p, long start) { Record(c, p, start); },
            [&](long next) {
                return c.waitingCuts >= c.settleAt && SettleWaiting(c, next + index.reach, next);
            });
        // Sites taken no further: their patterns are left out.
        if (from >= 0) index = ReadingIndex(sites, c);
    }
    SettleWaiting(c, std::numeric_limits<long>::max(), long(c.length));
    if (c.circular && index.longest > 1) {
        // The ends joined: the last longest-1 bases, then the first ones. A site across the
        // origin starts in the first part and ends in the second; its cuts lie near the ends.
        const std::size_t n = bases.size();
        const std::size_t reach = std::size_t(index.longest - 1);
        const std::size_t tail = std::min(n, reach);
        const std::size_t head = std::min(n, reach);
        std::string joined(bases.substr(n - tail));
        joined += bases.substr(0, head);
        Scan(
            index, joined, 0,
            [&](const Candidate& p, long start) {
                if (start >= long(tail)) return;
                const long origin = long(n - tail) + start;            // where the site starts
                if (origin + p.length > long(n)) Record(c, p, origin); // else found already
            },
            [](long) { return false; });
    }
    for (std::size_t e = 0; e < sites.size(); ++e) {
        std::vector<std::uint32_t>().swap(c.waiting[e]);
        if (c.stage[e] != Stage::Reading) continue;
        c.stage[e] = Stage::Done;
        if (c.taking[e] == Taking::Nothing) continue;
        PackedCuts& cuts = c.streams[e].cuts;
        std::sort(cuts.ends.begin(), cuts.ends.end());
        cuts.ends.erase(std::unique(cuts.ends.begin(), cuts.ends.end()), cuts.ends.end());
        const std::size_t middle = cuts.bitmap ? CountBits(cuts.packed) : c.streams[e].settled;
        if (middle + cuts.ends.size() > c.keepAtMost) {
            Drop(c, e);
            c.streams[e].cuts.overflow = true;
            continue;
        }
        cuts.count = std::uint32_t(middle + cuts.ends.size());
        c.taking[e] = Taking::Nothing;
    }
}

// How far from the ends of the sequence the cuts of these enzymes can come out of order: past
// the longest site, the farthest cut in front of a site and the farthest behind its first base.
std::uint32_t Margin(const std::vector<const Enzyme*>& enzymes) {
    int longest = 0, before = 0, after = 0;
    for (const Enzyme* enzyme : enzymes) {
        if (!Searchable(*enzyme, KeepAllCuts, false)) continue;
        const int length = int(enzyme->site.size());
        longest = std::max(longest, length);
        after = std::max(after, length);
        const int used = enzyme->cutsTwice ? 2 : 1;
        for (const std::array<int, 2>& offsets : {TopOffsets(*enzyme), OtherStrandOffsets(*enzyme)})
            for (int k = 0; k < used; ++k) {
                before = std::max(before, -offsets[std::size_t(k)]);
                after = std::max(after, offsets[std::size_t(k)]);
            }
    }
    return std::uint32_t(longest + before + after + WordLength);
}

} // namespace

void VisitCuts(std::string_view bases, bool circular, const std::vector<const Enzyme*>& enzymes,
               std::size_t keepAtMost, std::size_t heldBytes,
               const std::function<void(std::size_t, const PackedCuts&)>& visit) {
    // Enzymes that share their site and cut it alike (isoschizomers, which most enzymes of the
    // database have) cut at the same places: each such site is searched and held once, from
    // its first enzyme to its last.
    constexpr std::size_t None = static_cast<std::size_t>(-1);
    std::vector<const Enzyme*> sites; // the first enzyme of each
    std::vector<std::size_t> siteOf(enzymes.size(), None);
    std::map<std::tuple<std::string_view, int, int, bool, int, int>, std::size_t> known;
    for (std::size_t e = 0; e < enzymes.size(); ++e) {
        const Enzyme& enzyme = *enzymes[e];
        if (bases.empty() || !Searchable(enzyme, bases.size(), circular)) continue;
        const CutPair second = enzyme.cutsTwice ? enzyme.second : CutPair{};
        const auto [at, added] = known.try_emplace({enzyme.site, enzyme.cut.top, enzyme.cut.bottom,
                                                    enzyme.cutsTwice, second.top, second.bottom},
                                                   sites.size());
        if (added) sites.push_back(&enzyme);
        siteOf[e] = at->second;
    }
    // The enzymes of each site, from the last to the first: the one it is needed for next at
    // the back.
    std::vector<std::vector<std::size_t>> members(sites.size());
    for (std::size_t e = enzymes.size(); e-- > 0;)
        if (siteOf[e] != None) members[siteOf[e]].push_back(e);
    const std::size_t count = sites.size();
    Collector c;
    c.streams.resize(count);
    c.taking.assign(count, Taking::Nothing);
    c.bits.assign(count, nullptr);
    c.waiting.resize(count);
    c.stage.assign(count, Stage::Later);
    for (const Enzyme* site : sites) {
        const Pattern pattern = MakePattern(0, site->site, {}, 0);
        c.cost.push_back(AnchorWordCount(pattern) * (IsPalindromic(site->site) ? 1 : 2));
    }
    c.length = std::uint32_t(bases.size());
    c.circular = circular;
    const std::uint32_t margin = Margin(sites);
    c.middleFrom = margin;
    c.middlePlaces = c.length > 2 * margin ? c.length - 2 * margin + 1 : 0;
    c.bitmapBytes = (c.middlePlaces + 7) / 8;
    c.keepAtMost = keepAtMost;
    c.heldBytes = heldBytes;
    // The waiting cuts take at most an eighth of what the held ones may, within bounds.
    c.settleCap = std::clamp<std::size_t>(heldBytes / 32, 256, 1 << 16);
    for (Stream& stream : c.streams)
        stream.cuts.from = c.middleFrom;
    PackedCuts none;
    for (std::size_t e = 0; e < enzymes.size(); ++e) {
        const std::size_t site = siteOf[e];
        if (site == None) {
            visit(e, none);
            continue;
        }
        if (c.stage[site] == Stage::Later) {
            // A reading for every site not held.
            c.latestFirst.clear();
            for (std::size_t k = 0; k < count; ++k) {
                if (members[k].empty()) continue;
                c.latestFirst.push_back(k);
                if (c.stage[k] == Stage::Later) {
                    c.stage[k] = Stage::Reading;
                    c.taking[k] = Taking::Waiting;
                }
            }
            std::sort(c.latestFirst.begin(), c.latestFirst.end(),
                      [&](std::size_t a, std::size_t b) {
                          return members[a].back() > members[b].back();
                      });
            c.needed = site;
            Search(bases, sites, c);
        }
        visit(e, c.streams[site].cuts);
        members[site].pop_back();
        if (members[site].empty()) c.streams[site] = Stream{};
    }
}

std::size_t SitesHeldBytes(std::size_t length) {
    return std::max(length, SitesHeldBytesAtLeast);
}

void ReadCuts(const PackedCuts& cuts,
              const std::function<void(std::span<const std::uint32_t>)>& take) {
    std::array<std::uint32_t, 1024> block{};
    std::size_t filled = 0;
    auto put = [&](std::uint32_t position) {
        block[filled++] = position;
        if (filled == block.size()) {
            take({block.data(), filled});
            filled = 0;
        }
    };
    const auto middle = std::lower_bound(cuts.ends.begin(), cuts.ends.end(), cuts.from);
    for (auto end = cuts.ends.begin(); end != middle; ++end)
        put(*end);
    if (cuts.bitmap) {
        for (std::size_t i = 0; i < cuts.packed.size(); ++i)
            for (unsigned bits = cuts.packed[i]; bits != 0; bits &= bits - 1)
                put(cuts.from + std::uint32_t(8 * i) + std::uint32_t(__builtin_ctz(bits)));
    } else {
        std::uint32_t position = 0;
        for (std::size_t at = 0; at < cuts.packed.size();) {
            position += NextGap(cuts.packed, at);
            put(position);
        }
    }
    for (auto end = middle; end != cuts.ends.end(); ++end)
        put(*end);
    if (filled > 0) take({block.data(), filled});
}

std::vector<EnzymeCuts> FindCuts(std::string_view bases, bool circular,
                                 const std::vector<const Enzyme*>& enzymes,
                                 std::size_t keepAtMost) {
    std::vector<EnzymeCuts> result(enzymes.size());
    VisitCuts(bases, circular, enzymes, keepAtMost, KeepAllCuts,
              [&](std::size_t e, const PackedCuts& cuts) {
                  EnzymeCuts& out = result[e];
                  out.overflow = cuts.overflow;
                  out.positions.reserve(cuts.count);
                  ReadCuts(cuts, [&](std::span<const std::uint32_t> block) {
                      out.positions.insert(out.positions.end(), block.begin(), block.end());
                  });
              });
    return result;
}

std::vector<std::uint32_t> MergeCuts(const std::vector<const std::vector<std::uint32_t>*>& cuts) {
    std::vector<std::uint32_t> merged;
    for (const auto* list : cuts)
        merged.insert(merged.end(), list->begin(), list->end());
    std::sort(merged.begin(), merged.end());
    merged.erase(std::unique(merged.begin(), merged.end()), merged.end());
    return merged;
}

std::vector<std::uint32_t> Fragments(const std::vector<std::uint32_t>& cuts, std::uint32_t length,
                                     bool circular) {
    std::vector<std::uint32_t> pieces;
    if (circular) {
        if (cuts.empty()) return pieces;
        pieces.push_back(length - cuts.back() + cuts.front());
        for (std::size_t i = 1; i < cuts.size(); ++i)
            pieces.push_back(cuts[i] - cuts[i - 1]);
        return pieces;
    }
    std::uint32_t previous = 0;
    for (std::uint32_t cut : cuts) {
        pieces.push_back(cut - previous);
        previous = cut;
    }
    pieces.push_back(length - previous);
    return pieces;
}
