// libFuzzer entry point: any bytes as a REBASE withrefm file and as a table in the bundled
// format. A refused file leaves the database as it was; an accepted one holds enzymes whose
// sites read back from their notation, and the site search runs with them on a fixed sequence.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz/sequence_fuzz.h"

namespace {

void Check(const Problem& problem, const EnzymeDatabase& database) {
    if (problem) {
        if (database.version != "untouched" || problem.reason.empty()) std::abort();
        return;
    }
    std::vector<const Enzyme*> enzymes;
    for (const Enzyme& e : database.enzymes) {
        if (e.site.empty() || e.name.empty()) std::abort();
        Enzyme again;
        if (ParseSiteNotation(SiteNotation(e), again) || again.site != e.site ||
            again.cut.top != e.cut.top || again.cut.bottom != e.cut.bottom)
            std::abort();
        (void)Overhang(e);
        if (enzymes.size() < 64) enzymes.push_back(&e);
    }
    (void)IsoschizomerGroups(database);
    sequencefuzz::CheckSitesAndFragments(
        "GAATTCGGTCTCAAAACGANNNNNNTGCAAGCCATGCAGGCAGTAGACNNACGTRYGAGACCTTTT", enzymes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    for (auto parse : {ParseWithrefm, ParseEnzymeDatabase}) {
        EnzymeDatabase database;
        database.version = "untouched";
        Check(parse(text, database), database);
    }
    return 0;
}
