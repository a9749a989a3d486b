// Picking a record by number or name, and the message when none fits.
#include "sequence/records.h"

namespace {
constexpr std::size_t NamesListed = 5;
}

bool StartRecord(RecordPicker& picker, std::string_view name) {
    ++picker.count;
    if (picker.names.size() < NamesListed) picker.names.emplace_back(name);
    if (picker.chosen != 0) {
        if (!picker.choice.name.empty() && name == picker.choice.name) ++picker.laterSameName;
        return false;
    }
    bool fits = picker.choice.number > 0      ? picker.count == picker.choice.number
                : !picker.choice.name.empty() ? name == picker.choice.name
                                              : picker.count == 1;
    if (fits) picker.chosen = picker.count;
    return fits;
}

Problem NoRecordChosen(const RecordPicker& picker, const std::string& kind) {
    if (picker.count == 0) return Fail(ProblemCode::Invalid, "no " + kind + " in the file");
    std::string reason = "the file holds " + std::to_string(picker.count) + " " + kind;
    if (picker.choice.number > 0)
        return Fail(ProblemCode::Invalid,
                    reason + "; there is no record " + std::to_string(picker.choice.number));
    reason += ", none named '" + picker.choice.name + "' (";
    for (std::size_t i = 0; i < picker.names.size(); ++i)
        reason += (i ? ", " : "") + picker.names[i];
    if (std::size_t(picker.count) > picker.names.size()) reason += ", ...";
    return Fail(ProblemCode::Invalid, reason + ")");
}

void NoteRecords(const RecordPicker& picker, Sequence& into) {
    into.recordCount = picker.count;
    into.recordNumber = picker.chosen;
    into.laterSameName = picker.laterSameName;
}
