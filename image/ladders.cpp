// The built-in ladders. Sizes and masses as the makers publish them:
//   NEB 1 kb DNA Ladder (N3232): neb.com product page, "Properties & Usage" (0.5 ug load; the
//     3.0 kb band is the brighter reference band).
//   NEB 1 kb Plus DNA Ladder (N3200): neb.com product page, "Properties & Usage" (1 ug load; the
//     3.0, 1.0 and 0.5 kb bands are references; 0.517 and 0.500 kB run as one band, 124 ng).
//   GeneRuler 1 kb DNA Ladder (SM0311): Thermo Fisher user guide MAN0013004 (fourteen bands,
//     references 6000, 3000 and 1000 bp; no masses given, so the references weigh 2.3 here,
//     about as they show, and the others 1).
//   GeneRuler 1 kb Plus DNA Ladder (SM1331): Thermo Fisher user guide MAN0013047 (0.5 ug load,
//     references 5000, 1500 and 500 bp).
//   lambda DNA cut with HindIII (NEB N3012 and others): the fragments of the sequence, equimolar,
//     so the mass of each band is in proportion to its size.
#include "image/ladders.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "image/capacities.h"
#include "platform/number_text.h"

namespace {

std::vector<Ladder> MakeLadders() {
    std::vector<Ladder> ladders;
    ladders.push_back({"neb-1kb",
                       "NEB 1 kb DNA Ladder (N3232)",
                       {{10.002, 42}, {8.001, 42}, {6.001, 50}, {5.001, 42}, {4.001, 33},
                        {3.001, 125, true}, {2.000, 48}, {1.500, 36}, {1.000, 42}, {0.517, 21},
                        {0.500, 21}}});
    ladders.push_back({"neb-1kb-plus",
                       "NEB 1 kb Plus DNA Ladder (N3200)",
                       {{10.002, 40}, {8.001, 40}, {6.001, 48}, {5.001, 40}, {4.001, 32},
                        {3.001, 120, true}, {2.017, 40}, {1.517, 57}, {1.200, 45},
                        {1.000, 122, true}, {0.900, 34}, {0.800, 31}, {0.700, 27}, {0.600, 23},
                        {0.517, 62, true}, {0.500, 62, true}, {0.400, 49}, {0.300, 37},
                        {0.200, 32}, {0.100, 61}}});
    ladders.push_back({"generuler-1kb",
                       "GeneRuler 1 kb DNA Ladder (SM0311)",
                       {{10.000, 1}, {8.000, 1}, {6.000, 2.3, true}, {5.000, 1}, {4.000, 1},
                        {3.500, 1}, {3.000, 2.3, true}, {2.500, 1}, {2.000, 1}, {1.500, 1},
                        {1.000, 2.3, true}, {0.750, 1}, {0.500, 1}, {0.250, 1}}});
    ladders.push_back({"generuler-1kb-plus",
                       "GeneRuler 1 kb Plus DNA Ladder (SM1331)",
                       {{20.000, 20}, {10.000, 20}, {7.000, 20}, {5.000, 75, true}, {4.000, 20},
                        {3.000, 20}, {2.000, 20}, {1.500, 80, true}, {1.000, 25}, {0.700, 25},
                        {0.500, 75, true}, {0.400, 25}, {0.300, 25}, {0.200, 25}, {0.075, 25}}});
    Ladder lambda{"lambda-hindiii", "lambda DNA / HindIII", {}};
    for (double size : {23.130, 9.416, 6.557, 4.361, 2.322, 2.027, 0.564, 0.125})
        lambda.bands.push_back({size, 500.0 * size / 48.502, false});
    ladders.push_back(lambda);
    return ladders;
}

// The name with case and the separators " -_/" taken out.
std::string Folded(std::string_view name) {
    std::string folded;
    for (char c : name)
        if (c != ' ' && c != '-' && c != '_' && c != '/')
            folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return folded;
}

} // namespace

const std::vector<Ladder>& BuiltInLadders() {
    static const std::vector<Ladder> ladders = MakeLadders();
    return ladders;
}

const Ladder* FindLadder(std::string_view name) {
    const std::string wanted = Folded(name);
    for (const Ladder& ladder : BuiltInLadders())
        if (Folded(ladder.name) == wanted) return &ladder;
    return nullptr;
}

std::string LadderNames() {
    std::string names;
    for (const Ladder& ladder : BuiltInLadders()) names += (names.empty() ? "" : ", ") + ladder.name;
    return names;
}

Problem ParseLadderSizes(std::string_view text, Ladder& ladder) {
    Ladder parsed{"sizes", "ladder of the sizes given", {}};
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        std::string_view item = text.substr(start, comma == std::string_view::npos ? std::string_view::npos
                                                                                 : comma - start);
        double size = 0;
        if (!ParseReal(item, size) || !(size > 0))
            return Fail(ProblemCode::Invalid, "ladder size '" + std::string(item) +
                                                  "' is not a size in kB above 0");
        parsed.bands.push_back({size, 1, false});
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    if (parsed.bands.size() < 2)
        return Fail(ProblemCode::Invalid, "a ladder needs at least two sizes");
    if (parsed.bands.size() > static_cast<std::size_t>(MaxLadderSizes))
        return Fail(ProblemCode::TooLarge,
                    "a ladder takes at most " + std::to_string(MaxLadderSizes) + " sizes");
    std::sort(parsed.bands.begin(), parsed.bands.end(),
              [](const LadderBand& a, const LadderBand& b) { return a.sizeKb > b.sizeKb; });
    for (std::size_t i = 1; i < parsed.bands.size(); ++i)
        if (parsed.bands[i].sizeKb == parsed.bands[i - 1].sizeKb)
            return Fail(ProblemCode::Invalid,
                        "ladder size " + FormatFixed(parsed.bands[i].sizeKb, 0, 3) + " is given twice");
    ladder = std::move(parsed);
    return {};
}
