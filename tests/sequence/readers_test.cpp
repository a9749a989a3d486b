// The sequence readers on small files of our own: FASTA, GenBank, EMBL, SnapGene and plain,
// the record choice, the topology each format gives, and the damaged-file table.
#include <gtest/gtest.h>

#include <string>

#include "sequence/sequence.h"
#include "tests/support/files.h"

namespace {

// A SnapGene file: the cookie packet, a DNA packet with the flags and bases, and a notes
// packet to be passed over.
std::string SnapGene(const std::string& bases, unsigned char flags) {
    auto packet = [](unsigned char type, const std::string& data) {
        std::string p(1, char(type));
        std::uint32_t n = std::uint32_t(data.size());
        for (int shift = 24; shift >= 0; shift -= 8)
            p += char((n >> shift) & 0xFF);
        return p + data;
    };
    return packet(9, std::string("SnapGene") + std::string("\0\1\0\17\0\23", 6)) +
           packet(0, std::string(1, char(flags)) + bases) + packet(6, "<Notes/>");
}

const char* const GenBankTwo =
    "LOCUS       pOne          12 bp    DNA     circular SYN 01-JAN-2000\n"
    "DEFINITION  the first.\n"
    "FEATURES             Location/Qualifiers\n"
    "     misc_feature    1..4\n"
    "ORIGIN\n"
    "        1 gaattcaaag gg\n"
    "//\n"
    "LOCUS       pTwo           8 bp    DNA     linear   SYN 01-JAN-2000\n"
    "ORIGIN      \n"
    "        1 aattnnrr\n"
    "//\n";

TEST(Readers, FastaRecordsByNumberOrNameWithTheCircularHint) {
    const char* text = "; an old comment line\n"
                       ">first a linear one\n"
                       "acgt acgt\n"
                       "12 ACGT\n"
                       "\n"
                       ">second [topology=circular] plasmid\r\n"
                       "ggcc\r\n"
                       "NNRY\r\n";
    Sequence s;
    ASSERT_FALSE(ParseFasta(text, {}, s));
    EXPECT_EQ(s.name, "first");
    EXPECT_EQ(s.bases, "ACGTACGTACGT");
    EXPECT_EQ(s.topology, Topology::Unknown);
    EXPECT_EQ(s.recordCount, 2);
    EXPECT_EQ(s.recordNumber, 1);
    ASSERT_FALSE(ParseFasta(text, {2, ""}, s));
    EXPECT_EQ(s.bases, "GGCCNNRY");
    EXPECT_EQ(s.topology, Topology::Circular);
    EXPECT_TRUE(s.topologyIsHint);
    ASSERT_FALSE(ParseFasta(text, {0, "second"}, s));
    EXPECT_EQ(s.recordNumber, 2);
    Problem none = ParseFasta(text, {0, "third"}, s);
    EXPECT_EQ(none.reason, "the file holds 2 FASTA records, none named 'third' (first, second)");
    EXPECT_EQ(ParseFasta(text, {3, ""}, s).reason,
              "the file holds 2 FASTA records; there is no record 3");
}

// "circular" said of the sequence is a hint; "non-circular" and "not circular" are none.
TEST(Readers, AHeaderThatDeniesCircularIsNoHint) {
    const struct {
        const char* header;
        Topology topology;
    } cases[] = {
        {">pX circular plasmid", Topology::Circular},
        {">pX Circular, 4 kb", Topology::Circular},
        {">pX non-circular fragment", Topology::Unknown},
        {">pX Non-Circular", Topology::Unknown},
        {">pX not circular", Topology::Unknown},
        {">pX noncircular", Topology::Unknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        Sequence s;
        ASSERT_FALSE(ParseFasta(std::string(c.header) + "\nGAATTC\n", {}, s));
        EXPECT_EQ(s.topology, c.topology);
        EXPECT_EQ(s.topologyIsHint, c.topology == Topology::Circular);
    }
}

TEST(Readers, GenBankTakesNameTopologyAndBasesOfTheChosenRecord) {
    Sequence s;
    ASSERT_FALSE(ParseGenBank(GenBankTwo, {}, s));
    EXPECT_EQ(s.name, "pOne");
    EXPECT_EQ(s.bases, "GAATTCAAAGGG");
    EXPECT_EQ(s.topology, Topology::Circular);
    EXPECT_FALSE(s.topologyIsHint);
    ASSERT_FALSE(ParseGenBank(GenBankTwo, {0, "pTwo"}, s));
    EXPECT_EQ(s.bases, "AATTNNRR");
    EXPECT_EQ(s.topology, Topology::Linear);
    EXPECT_EQ(s.recordCount, 2);
}

TEST(Readers, EmblReadsTheNewAndTheOldIdLine) {
    const char* text = "ID   X56734; SV 1; circular; genomic DNA; STD; SYN; 10 BP.\n"
                       "XX\n"
                       "FT   source          1..10\n"
                       "SQ   Sequence 10 BP; 3 A; 2 C; 3 G; 2 T; 0 other;\n"
                       "     gaattcgatc                                                  10\n"
                       "//\n"
                       "ID   PBR322     standard; DNA; SYN; 4 BP.\n"
                       "SQ   Sequence 4 BP;\n"
                       "     acgt 4\n"
                       "//\n";
    Sequence s;
    ASSERT_FALSE(ParseEmbl(text, {}, s));
    EXPECT_EQ(s.name, "X56734");
    EXPECT_EQ(s.bases, "GAATTCGATC");
    EXPECT_EQ(s.topology, Topology::Circular);
    ASSERT_FALSE(ParseEmbl(text, {2, ""}, s));
    EXPECT_EQ(s.name, "PBR322");
    EXPECT_EQ(s.topology, Topology::Unknown);
}

TEST(Readers, SnapGeneAndPlainKeepTheNameTheyAreGiven) {
    Sequence s;
    s.name = "from the file name";
    ASSERT_FALSE(ParseSnapGene(SnapGene("gaattcNN", 1), s));
    EXPECT_EQ(s.name, "from the file name");
    EXPECT_EQ(s.bases, "GAATTCNN");
    EXPECT_EQ(s.topology, Topology::Circular);
    ASSERT_FALSE(ParseSnapGene(SnapGene("ACGT", 0), s));
    EXPECT_EQ(s.topology, Topology::Linear);
    ASSERT_FALSE(ParsePlainSequence("   1 acgtn\n  6 GGCC\n", s));
    EXPECT_EQ(s.bases, "ACGTNGGCC");
    EXPECT_EQ(s.topology, Topology::Unknown);
}

TEST(Readers, TheFormatIsToldByTheFirstBytes) {
    EXPECT_EQ(DetectSequenceFormat("\n>x\nACGT\n"), SequenceFormat::Fasta);
    EXPECT_EQ(DetectSequenceFormat("LOCUS   x 4 bp\n"), SequenceFormat::GenBank);
    EXPECT_EQ(DetectSequenceFormat("ID   x; linear;\n"), SequenceFormat::Embl);
    EXPECT_EQ(DetectSequenceFormat(SnapGene("ACGT", 0)), SequenceFormat::SnapGene);
    EXPECT_EQ(DetectSequenceFormat("acgtacgt\n"), SequenceFormat::Plain);
    EXPECT_EQ(DetectSequenceFormat("IDENTICAL\n"), SequenceFormat::Plain);
}

TEST(Readers, AFileIsReadWholeAndNamedAfterItself) {
    testsupport::TemporaryFolder folder;
    Sequence s;
    ASSERT_FALSE(ReadSequenceFile(folder.Write("pMine.dna", SnapGene("ACGTACGT", 1)), {}, s));
    EXPECT_EQ(s.name, "pMine");
    EXPECT_EQ(s.bases, "ACGTACGT");
    ASSERT_FALSE(ReadSequenceFile(folder.Write("x.gb", GenBankTwo), {2, ""}, s));
    EXPECT_EQ(s.name, "pTwo");
    Sequence untouched = s;
    Problem p =
        ReadSequenceFile(folder.Write("bad.gb", "LOCUS x 3 bp\nORIGIN\n 1 acq\n//\n"), {}, s);
    EXPECT_EQ(p.reason, folder.File("bad.gb") + " (GenBank): line 3: column 6: 'q' is not a "
                                                "base (A, C, G, T or an IUPAC ambiguity code)");
    EXPECT_EQ(ReadSequenceFile(folder.File("none.fa"), {}, s).code, ProblemCode::NotFound);
    EXPECT_EQ(ReadSequenceFile(folder.Path(), {}, s).code, ProblemCode::IsDirectory);
    EXPECT_EQ(ReadSequenceFile(folder.Write("x.gb.gz", "\x1f\x8b\x08\x00"), {}, s).code,
              ProblemCode::Unsupported);
    EXPECT_EQ(s.bases, untouched.bases);
}

// Windows editors (Notepad among them) start a UTF-8 text with a byte order mark: the file is
// read as its format, not refused as a plain sequence whose first "base" is byte 0xEF.
TEST(Readers, AByteOrderMarkInFrontOfTheTextIsPassedOver) {
    testsupport::TemporaryFolder folder;
    Sequence s;
    const std::string mark = "\xEF\xBB\xBF";
    ASSERT_FALSE(ReadSequenceFile(folder.Write("bom.fa", mark + ">pBom circular\r\nGAATTC\r\n"),
                                  {}, s));
    EXPECT_EQ(s.name, "pBom");
    EXPECT_EQ(s.bases, "GAATTC");
    ASSERT_FALSE(ReadSequenceFile(folder.Write("bom.gb", mark + GenBankTwo), {2, ""}, s));
    EXPECT_EQ(s.name, "pTwo");
    Problem p = ReadSequenceFile(folder.Write("bom.txt", mark + "ACGJ\n"), {}, s);
    EXPECT_EQ(p.reason, folder.File("bom.txt") + " (plain sequence): line 1: column 4: 'J' is "
                                                 "not a base (A, C, G, T or an IUPAC ambiguity "
                                                 "code)");
}

TEST(Readers, DamagedFilesAreRefusedWithWhereAndWhy) {
    struct Case {
        SequenceFormat format;
        std::string text;
        const char* reason;
    };
    const std::string snap = SnapGene("ACGT", 1);
    const Case cases[] = {
        {SequenceFormat::Fasta, "\n>empty\n\n>x\nAC\n", "line 2: record 'empty' has no bases"},
        {SequenceFormat::Fasta, ">x\nAC-GT\n", "line 2: column 3: '-' is not a base"},
        {SequenceFormat::Fasta, ">x\nAC\tGT\xC3\xA9\n", "line 2: column 6: byte 0xC3 is not a"},
        {SequenceFormat::Fasta, "ACGT\n>x\nAC\n", "line 1: a FASTA file starts with a '>'"},
        {SequenceFormat::Fasta, "", "no FASTA records in the file"},
        {SequenceFormat::GenBank, "LOCUS x 5 bp\nORIGIN\n 1 acgt\n//\n",
         "line 4: record 1 ('x'): its LOCUS line gives 5 bases, the record holds 4"},
        {SequenceFormat::GenBank, "LOCUS x 4 bp\nORIGIN\n 1 acgt\n",
         "the file ends inside record 1 ('x'): no '//' line"},
        {SequenceFormat::GenBank, "LOCUS x 4 bp\nFEATURES\n//\n",
         "line 3: record 1 ('x') has no sequence (no ORIGIN line)"},
        {SequenceFormat::GenBank, "LOCUS x 4 bp\nORIGIN\n 1 acgt\nLOCUS y\n",
         "line 4: record 1 ('x') has no '//' line before the next LOCUS"},
        {SequenceFormat::GenBank, "LOCUS x 4 bp\nORIGIN\n 1 acgt\n//\nextra\n",
         "line 5: a record starts with LOCUS"},
        {SequenceFormat::GenBank, "LOCUS x 4 aa\n", "line 1: a protein record"},
        {SequenceFormat::GenBank, "LOCUS x 4x bp\n", "line 1: a LOCUS length that is not a number"},
        {SequenceFormat::GenBank, "LOCUS\n", "line 1: a LOCUS line without a name"},
        {SequenceFormat::Embl, "ID   x; linear; 5 BP.\nSQ\n acgt\n//\n",
         "line 4: record 1 ('x'): its ID line gives 5 bases, the record holds 4"},
        {SequenceFormat::Embl, "ID   ;\n", "line 1: an ID line without a name"},
        {SequenceFormat::SnapGene, "SnapGene", "byte 0: not a SnapGene file"},
        {SequenceFormat::SnapGene, snap.substr(0, snap.size() - 3),
         "byte 29: packet of type 6 says 8 bytes, 5 are left"},
        {SequenceFormat::SnapGene, snap.substr(0, 19) + std::string("\x06\x00", 2),
         "byte 19: a packet header cut short (2 bytes left, 5 needed)"},
        {SequenceFormat::SnapGene, snap.substr(0, 19), "no DNA packet (type 0) in the file"},
        {SequenceFormat::SnapGene, snap.substr(0, 29) + snap.substr(19),
         "byte 29: a second DNA packet"},
        {SequenceFormat::SnapGene, SnapGene("ACXT", 1),
         "byte 27: byte 88 in the DNA is not a base"},
        {SequenceFormat::SnapGene, SnapGene("", 1), "the DNA packet holds no bases"},
        {SequenceFormat::Plain, " 1 \n 2 \n", "no bases in the file"},
        {SequenceFormat::Plain, "acgt\nacgu\n", "line 2: column 4: 'u' is not a base"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Sequence s;
        s.bases = "KEPT";
        Problem p;
        switch (c.format) {
        case SequenceFormat::Fasta:
            p = ParseFasta(c.text, {}, s);
            break;
        case SequenceFormat::GenBank:
            p = ParseGenBank(c.text, {}, s);
            break;
        case SequenceFormat::Embl:
            p = ParseEmbl(c.text, {}, s);
            break;
        case SequenceFormat::SnapGene:
            p = ParseSnapGene(c.text, s);
            break;
        case SequenceFormat::Plain:
            p = ParsePlainSequence(c.text, s);
            break;
        }
        ASSERT_TRUE(p);
        EXPECT_NE(p.reason.find(c.reason), std::string::npos) << p.reason;
        EXPECT_EQ(s.bases, "KEPT");
    }
}

} // namespace
