// Picking one record of a sequence file that holds several, shared by the readers of the
// formats that do (FASTA, GenBank, EMBL).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/problem.h"
#include "sequence/sequence.h"

struct RecordPicker {
    RecordChoice choice;
    int count = 0;                  // records met so far
    int chosen = 0;                 // number of the chosen one, 0 while not met
    int laterSameName = 0;          // records after the one chosen by name, of the same name
    std::vector<std::string> names; // the first few names, for the message when none fits
};

// Call at the start of every record with its name: true when this is the record to read.
bool StartRecord(RecordPicker& picker, std::string_view name);

// Why no record was read: none in the file, or none of the number or name asked for. `kind`
// names the records ("FASTA records").
Problem NoRecordChosen(const RecordPicker& picker, const std::string& kind);

// Fills the record counts of the sequence read.
void NoteRecords(const RecordPicker& picker, Sequence& into);
