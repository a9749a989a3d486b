// The identifier table of ORVA metafile records, and the lookup from an identifier field.
#include "metafile/orva_records.h"

#include <string>

namespace orva {

namespace {

// Indexed by OrvaRecord, in the order of the enumeration.
constexpr std::string_view RecordIdentifiers[RecordCount] = {
    "ARC ", "BAR ", "BAR3", "CIRC", "CLRD", "CLRV", "DPOL", "ELLI", "FELL", "FPOL", "FLOD",
    "GETI", "GDEF", "INIT", "LINE", "LINT", "LINR", "MOVT", "MOVR", "TEXT", "TEXY", "PIES",
    "PUTI", "PIXL", "RECT", "RCRM", "SECT", "SACP", "SAPA", "SASR", "SBKC", "SCOL", "SGMO",
    "STLS", "SPAL", "SRGB", "STJU", "STST", "SUCS", "STVP", "SVPA", "SWMO", "SFST", "SFPA",
};

constexpr std::string_view CommentIdentifiers[] = {";   ", "!P  ", "!M  ", "!H  ",
                                                   "!S  ", "!B  ", "!C  "};

} // namespace

std::string_view RecordIdentifier(OrvaRecord record) {
    int index = static_cast<int>(record);
    if (index < 0 || index >= RecordCount) return "";
    return RecordIdentifiers[index];
}

OrvaRecord IdentifyRecord(std::string_view id) {
    if (id.size() > 4) return OrvaRecord::Unknown;
    char field[4] = {' ', ' ', ' ', ' '};
    for (std::size_t i = 0; i < id.size(); ++i)
        field[i] = id[i];
    std::string_view padded(field, 4);
    for (int i = 0; i < RecordCount; ++i) {
        if (RecordIdentifiers[i] == padded) return static_cast<OrvaRecord>(i);
    }
    for (std::string_view comment : CommentIdentifiers) {
        if (comment == padded) return OrvaRecord::Comment;
    }
    if (padded == "*   ") return OrvaRecord::Continuation;
    return OrvaRecord::Unknown;
}

} // namespace orva
