// A DNA sequence read from a file, and the readers of the sequence file formats: FASTA,
// GenBank, EMBL, SnapGene and a plain sequence, one parser for each (fasta_reader.cpp, ...).
//
// What every reader takes: bases are the IUPAC nucleotide letters in either case (A C G T and
// the ambiguity codes R Y S W K M B D H V N); blanks, tabs, line ends and digits (the line
// numbers of GenBank and EMBL) are left out; anything else is refused with the line and column
// (or, in a SnapGene file, the byte offset) where it stands. A reader changes `into` only on
// success.
#pragma once

#include <string>
#include <string_view>

#include "platform/problem.h"

enum class Topology { Unknown, Linear, Circular };

struct Sequence {
    std::string name;
    std::string bases; // upper-case IUPAC letters, one a base
    // As the file says: GenBank's LOCUS line, EMBL's ID line, SnapGene's flags; FASTA and plain
    // sequences say nothing (Unknown), except a FASTA header word "circular", a hint
    // (topologyIsHint).
    Topology topology = Topology::Unknown;
    bool topologyIsHint = false;
    int recordCount = 1;  // records in the file
    int recordNumber = 1; // which of them this is, from 1
    int laterSameName = 0; // records after it with its name, when it was chosen by name
};

// Which record of a file with several: by number from 1, or by name (the first word of a
// FASTA header, the LOCUS or ID name). Neither given: the first.
struct RecordChoice {
    int number = 0;
    std::string name;
};

enum class SequenceFormat { Fasta, GenBank, Embl, SnapGene, Plain };

// "FASTA", "GenBank", "EMBL", "SnapGene", "plain sequence".
const char* SequenceFormatName(SequenceFormat format);

// The format of a file by its first bytes: SnapGene's cookie packet, ">" (FASTA), "LOCUS"
// (GenBank), "ID" (EMBL), else a plain sequence.
SequenceFormat DetectSequenceFormat(std::string_view text);

// FASTA: records of a header line ">NAME description" and the lines of bases up to the next
// header; lines starting with ";" are comments.
Problem ParseFasta(std::string_view text, const RecordChoice& choice, Sequence& into);
// GenBank: records from "LOCUS NAME LENGTH bp ... circular|linear ..." to "//", the bases in
// the lines after "ORIGIN". The LOCUS length must match the bases read.
Problem ParseGenBank(std::string_view text, const RecordChoice& choice, Sequence& into);
// EMBL: records from "ID   NAME; ...; circular|linear; ...; LENGTH BP." to "//", the bases
// in the lines after "SQ". The ID length must match the bases read.
Problem ParseEmbl(std::string_view text, const RecordChoice& choice, Sequence& into);
// SnapGene .dna: packets of a type byte, a 4-byte big-endian length and the data; the first
// is the cookie "SnapGene"; packet 0 holds the DNA: a flags byte (bit 0: circular), then the
// bases. The name is left as it stood in `into`.
Problem ParseSnapGene(std::string_view bytes, Sequence& into);
// A plain sequence: nothing but bases (and blanks, line ends, digits). The name is left as it
// stood in `into`.
Problem ParsePlainSequence(std::string_view text, Sequence& into);

// Reads a sequence file of any of these formats. A SnapGene or plain file is named after the
// file (without folder and extension). Problems start with the file's name.
Problem ReadSequenceFile(const std::string& path, const RecordChoice& choice, Sequence& into);

// Appends the bases of one line of text to `bases`, leaving out blanks, tabs, line ends and
// digits. Refuses anything else, naming the line and column: the shared core of the readers.
Problem AppendBases(std::string_view line, int lineNumber, std::string& bases);
