// The sequence commands called in-process: sites, predict (and its work read by score and
// digest), check with its exit status, choose, enzymes, and the bad input each refuses.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "batch/batch.h"
#include "tests/support/batch_support.h"
#include "tests/support/files.h"

namespace {

using Outcome = testsupport::BatchOutcome;

Outcome Batch(const batch::Words& args) {
    return testsupport::RunBatchCommand(args);
}

// `length` bases of A with the sites written in from their first base (from 1).
std::string WithSites(std::size_t length,
                      const std::vector<std::pair<std::size_t, std::string>>& sites) {
    std::string bases(length, 'A');
    for (const auto& [start, site] : sites)
        bases.replace(start - 1, site.size(), site);
    return bases;
}

// A 5000-bp plasmid: EcoRI cuts after 1001, BamHI after 2001, HindIII after 3001, PstI after
// 4005.
const std::string Plasmid =
    WithSites(5000, {{1001, "GAATTC"}, {2001, "GGATCC"}, {3001, "AAGCTT"}, {4001, "CTGCAG"}});

// The plasmid as a GenBank record, its bases in lines of 60 as GenBank writes them.
std::string GenBank(const std::string& name, const std::string& bases) {
    std::string text = "LOCUS       " + name + "  " + std::to_string(bases.size()) +
                       " bp    DNA     circular SYN 01-JAN-2000\nORIGIN\n";
    for (std::size_t i = 0; i < bases.size(); i += 60) {
        std::string number = std::to_string(i + 1);
        text += std::string(9 - number.size(), ' ') + number;
        for (std::size_t k = i; k < i + 60 && k < bases.size(); k += 10)
            text += " " + bases.substr(k, 10);
        text += "\n";
    }
    return text + "//\n";
}

class SequenceCommands : public ::testing::Test {
  protected:
    testsupport::TemporaryFolder folder{"sequence"};
    std::string gb = folder.Write("plasmid.gb", GenBank("pTest", Plasmid));
};

TEST_F(SequenceCommands, SitesListsCutsAndCountsTheWayAsked) {
    Outcome all = Batch({"sites", gb, "--enzymes", "EcoRI,bamhi,NotI,PstI"});
    ASSERT_EQ(all.status, 0) << all.err;
    EXPECT_EQ(all.out, "enzyme\tsite\tcuts\tpositions\n"
                       "EcoRI\tG^AATTC\t1\t1001\n"
                       "BamHI\tG^GATCC\t1\t2001\n"
                       "NotI\tGC^GGCCGC\t0\t\n"
                       "PstI\tCTGCA^G\t1\t4005\n");
    Outcome none = Batch({"sites", gb, "--enzymes", "EcoRI,NotI", "--cutters", "0"});
    EXPECT_EQ(none.out, "enzyme\tsite\tcuts\tpositions\nNotI\tGC^GGCCGC\t0\t\n");
    Outcome unique = Batch({"sites", gb, "--unique"});
    EXPECT_NE(unique.out.find("\nHindIII\tA^AGCTT\t1\t3001\n"), std::string::npos);
    EXPECT_EQ(unique.out.find("\t0\t"), std::string::npos);
    // A plain sequence says nothing of its topology: it must be given.
    const std::string plain = folder.Write("plasmid.txt", Plasmid);
    Outcome asked = Batch({"sites", plain, "--enzymes", "EcoRI"});
    EXPECT_EQ(asked.status, 2);
    EXPECT_EQ(asked.err.rfind("zuben-batch: " + plain +
                                  " does not say whether the sequence is "
                                  "circular or linear: give --circular or "
                                  "--linear\n",
                              0),
              0u);
    Outcome linear = Batch({"sites", gb, "--linear", "--enzymes", "EcoRI"});
    EXPECT_EQ(linear.status, 0);
    EXPECT_EQ(linear.err, "zuben-batch: " + gb + " says circular; read as linear, as asked\n");
}

TEST_F(SequenceCommands, PredictSavesAWorkThatScoreAndDigestRead) {
    const std::string map = folder.File("predicted.map");
    Outcome predicted = Batch({"predict", gb, map, "--enzymes", "EcoRI,BamHI,HindIII", "--bands"});
    ASSERT_EQ(predicted.status, 0) << predicted.err;
    EXPECT_EQ(predicted.err, "zuben-batch: saved " + map +
                                 ": pTest, 5000 bp, circular, 3 enzymes, 6 lanes with their "
                                 "bands\n");
    Outcome digest = Batch({"digest", map});
    ASSERT_EQ(digest.status, 0) << digest.err;
    EXPECT_EQ(digest.out, "EcoRI: 5.000\nBamHI: 5.000\nHindIII: 5.000\n"
                          "EcoRI+BamHI: 4.000 1.000\nEco+Hin: 3.000 2.000\nBam+Hin: 4.000 1.000\n");
    Outcome score = Batch({"score", map});
    ASSERT_EQ(score.status, 0) << score.err;
    EXPECT_NE(score.out.find("weighted\t0.0000\n"), std::string::npos) << score.out;
    // The letters of ZUBEN's table where it names the enzyme.
    const std::string table = folder.Write("mine.enz", "ZUBEN enzyme: BamHI\r\nX\r\n");
    ASSERT_EQ(Batch({"predict", gb, map, "--enzymes", "EcoRI,BamHI", "--table", table, "--digests",
                     "EcoRI+BamHI"})
                  .status,
              0);
    const std::string saved = testsupport::ReadFile(map);
    EXPECT_NE(saved.find("  Abbreviation    : X\r\n"), std::string::npos);
    EXPECT_NE(saved.find("Number of lanes   : 1\r\n"), std::string::npos);
}

TEST_F(SequenceCommands, CheckSaysConsistentOrNamesTheLanesThatDiffer) {
    const std::string map = folder.File("clone.map");
    ASSERT_EQ(Batch({"predict", gb, map, "--enzymes", "EcoRI,BamHI,HindIII", "--bands"}).status, 0);
    Outcome same = Batch({"check", gb, map});
    EXPECT_EQ(same.status, 0) << same.err;
    EXPECT_EQ(same.out.substr(same.out.rfind('\n', same.out.size() - 2) + 1),
              "consistent with the sequence\n");
    // The clone lost its BamHI site.
    std::string lost = Plasmid;
    lost[2006 - 1] = 'A';
    const std::string mutant = folder.Write("lost.gb", GenBank("pLost", lost));
    Outcome differs = Batch({"check", mutant, map});
    EXPECT_EQ(differs.status, 3);
    EXPECT_NE(differs.out.find("lane 2 BamHI (BamHI): not consistent\n"
                               "  the sequence has no site of these enzymes: the circle stays "
                               "whole\n"),
              std::string::npos)
        << differs.out;
    EXPECT_EQ(differs.out.substr(differs.out.rfind('\n', differs.out.size() - 2) + 1),
              "not consistent with the sequence (lanes 2 (BamHI), 4 (EcoRI+BamHI), 6 (Bam+Hin) "
              "differ)\n");
    Outcome badTolerance = Batch({"check", gb, map, "--tolerance", "0"});
    EXPECT_EQ(badTolerance.status, 1);
}

TEST_F(SequenceCommands, CheckWithAnInsertNamesTheBestOfTheThree) {
    // The clone has its insert (2501..5000, HindIII off its middle) the other way round.
    const std::string reference = folder.Write("ref.gb", GenBank("pRef", Plasmid));
    std::string reversed = Plasmid.substr(0, 2500);
    for (std::size_t i = 5000; i > 2500; --i) {
        const char c = Plasmid[i - 1];
        reversed += c == 'A' ? 'T' : c == 'T' ? 'A' : c == 'C' ? 'G' : 'C';
    }
    const std::string clone = folder.Write("clone.gb", GenBank("pRev", reversed));
    const std::string map = folder.File("rev.map");
    ASSERT_EQ(Batch({"predict", clone, map, "--enzymes", "EcoRI,HindIII", "--bands"}).status, 0);
    Outcome checked = Batch({"check", reference, map, "--insert", "2501..5000"});
    EXPECT_EQ(checked.status, 3);
    EXPECT_NE(checked.out.find("the sequence as given: not consistent (lane 3 (Eco+Hin) "
                               "differs)\n"
                               "the insert reversed: consistent\n"),
              std::string::npos)
        << checked.out;
    EXPECT_NE(checked.out.find("best fit: the insert reversed\n"), std::string::npos);
}

TEST_F(SequenceCommands, ChooseRanksTheDigests) {
    Outcome chosen = Batch({"choose", gb, "--max-enzymes", "2"});
    ASSERT_EQ(chosen.status, 0) << chosen.err;
    EXPECT_EQ(chosen.out.rfind("pTest, 5000 bp, circular: digests for a gel with bands of 0.25 "
                               "to 10 kB, none within 5 % of another\n1. ",
                               0),
              0u)
        << chosen.out;
    const std::string table = folder.Write("freezer.enz", "ZUBEN enzyme: EcoRI\r\nE\r\n"
                                                          "ZUBEN enzyme: BamHI\r\nB\r\n"
                                                          "ZUBEN enzyme: FooI\r\nF\r\n");
    Outcome fromTable = Batch({"choose", gb, "--from", table});
    ASSERT_EQ(fromTable.status, 0) << fromTable.err;
    EXPECT_NE(fromTable.out.find("1. EcoRI+BamHI: 4.000 1.000 kB\n"), std::string::npos)
        << fromTable.out;
    EXPECT_EQ(fromTable.err, "zuben-batch: " + table +
                                 ": FooI is not in the enzyme database; "
                                 "left out\n");
    EXPECT_EQ(Batch({"choose", gb, "--max-enzymes", "3"}).status, 1);
}

TEST_F(SequenceCommands, EnzymesWritesZubensTable) {
    const std::string out = folder.File("mine.enz");
    Outcome listed = Batch({"enzymes", out, "--enzymes", "EcoRI,EcoRV,HindIII"});
    ASSERT_EQ(listed.status, 0) << listed.err;
    const std::string text = testsupport::ReadFile(out);
    EXPECT_NE(text.find("ZUBEN enzyme: EcoRI\r\nE\r\nZUBEN enzyme: EcoRV\r\nC\r\n"
                        "ZUBEN enzyme: HindIII\r\nH\r\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("; Please cite: Roberts, R.J."), std::string::npos);
    Outcome many = Batch({"enzymes", folder.File("all.enz"), "--commercial"});
    EXPECT_EQ(many.status, 1);
    EXPECT_NE(many.err.find("ZUBEN's enzyme table holds 30: name them with --enzymes, or try "
                            "--suppliers "),
              std::string::npos)
        << many.err;
    EXPECT_FALSE(testsupport::PathExists(folder.File("all.enz")));
    Outcome popular = Batch({"enzymes", folder.File("popular.enz"), "--suppliers", "12"});
    ASSERT_EQ(popular.status, 0) << popular.err;
    // The 15 enzymes sold by 12 suppliers or more, the most widely sold first.
    const std::string popularText = testsupport::ReadFile(folder.File("popular.enz"));
    EXPECT_LT(popularText.find("ZUBEN enzyme: EcoRI\r\n"), popularText.find("ZUBEN enzyme: EcoRV"));
    EXPECT_NE(popularText.find("ZUBEN enzyme: XbaI\r\n"), std::string::npos);
    EXPECT_EQ(popular.err, "zuben-batch: saved " + folder.File("popular.enz") + ": 15 enzymes\n");
    Outcome tooLong = Batch({"enzymes", out, "--enzymes", "Hpy188III"});
    EXPECT_EQ(tooLong.status, 1);
    EXPECT_EQ(tooLong.err, "zuben-batch: Hpy188III: ZUBEN's enzyme table holds names of at most 8 "
                           "characters\n");
    EXPECT_EQ(Batch({"enzymes", out}).status, 2);
}

TEST_F(SequenceCommands, BadInputIsToldAndNothingIsWritten) {
    const std::string map = folder.File("never.map");
    const std::string damaged = folder.Write("damaged.fa", ">x circular\nACGTJ\n");
    struct Case {
        batch::Words args;
        int status;
        std::string err;
    } cases[] = {
        {{"predict", damaged, map, "--enzymes", "EcoRI"},
         1,
         "zuben-batch: " + damaged + " (FASTA): line 2: column 5: 'J' is not a base"},
        {{"predict", gb, map, "--enzymes", "EcoRI,NoSuchI"},
         1,
         "zuben-batch: no enzyme 'NoSuchI' in the enzyme database\n"},
        {{"predict", gb, map}, 2, "zuben-batch: predict needs --enzymes LIST\n"},
        {{"predict", gb, map, "--enzymes", "EcoRI", "--digests", "EcoRI+PstI"},
         1,
         "zuben-batch: --digests: digest 'EcoRI+PstI': 'PstI' is none of the enzymes given\n"},
        {{"predict", gb, map, "--enzymes", "EcoRI,BamHI,HindIII,PstI,SalI,XhoI,KpnI,SacI"},
         1,
         "zuben-batch: " + gb + ": 8 enzymes give 8 single and 28 double digests, 36 lanes"},
        {{"predict", gb, map, "--enzymes", "EcoRI", "--circular", "--linear"},
         2,
         "zuben-batch: --circular and --linear: give one of them\n"},
        {{"sites", gb, "--enzymes-file", folder.File("none.txt")},
         1,
         "zuben-batch: " + folder.File("none.txt") + ": not found\n"},
        {{"predict", gb, gb, "--enzymes", "EcoRI"},
         1,
         "zuben-batch: " + gb + " is " + gb + ", which predict reads; nothing was saved\n"},
        {{"check", gb, folder.Write("bad.map", "no work\n")},
         1,
         "zuben-batch: " + folder.File("bad.map") + ": invalid work-file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.err);
        Outcome outcome = Batch(c.args);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.err.rfind(c.err, 0), 0u) << outcome.err;
        EXPECT_FALSE(testsupport::PathExists(map));
    }
    EXPECT_EQ(testsupport::ReadFile(gb), GenBank("pTest", Plasmid));
}

// An empty value, as an unset shell variable gives ("--insert $INSERT"), is refused: taken as
// the option left out, it would quietly check without the insert or list every enzyme sold.
TEST_F(SequenceCommands, AnEmptyOptionValueIsRefusedNotTakenAsLeftOut) {
    const std::string out = folder.File("never.out");
    const std::string work = folder.File("plasmid.map");
    ASSERT_EQ(Batch({"predict", gb, work, "--enzymes", "EcoRI,BamHI", "--bands"}).status, 0);
    struct Case {
        batch::Words args;
        std::string err;
    } cases[] = {
        {{"sites", gb, "--enzymes", ""}, "--enzymes: give LIST"},
        {{"enzymes", out, "--enzymes", ""}, "--enzymes: give LIST"},
        {{"predict", gb, out, "--enzymes", ""}, "--enzymes: give LIST"},
        {{"predict", gb, out, "--enzymes", "EcoRI", "--table", ""}, "--table: give ENZ"},
        {{"check", gb, work, "--insert", ""}, "--insert: give START..END"},
        {{"choose", gb, "--insert", ""}, "--insert: give START..END"},
        {{"choose", gb, "--from", ""}, "--from: give TABLE"},
        {{"sites", gb, "--enzymes", "EcoRI", "--enzymes-file", ""}, "--enzymes-file: give FILE"},
        {{"figure", work, out + ".png", "--markers", ""}, "--markers: give FILE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.err);
        Outcome outcome = Batch(c.args);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err, "zuben-batch: " + c.err + ", not an empty value\n");
        EXPECT_FALSE(testsupport::PathExists(out));
        EXPECT_FALSE(testsupport::PathExists(out + ".png"));
    }
}

// Two records of one name (Biopython's test files have such a FASTA file): the first is read,
// and the user is told there is another.
TEST_F(SequenceCommands, ARecordNameThatTwoRecordsBearIsSaid) {
    const std::string fasta = folder.Write(
        "twice.fa", ">alpha\nGAATTC\n>beta\nAAAA\n>alpha again\nAAGCTT\n>alpha\nCCCC\n");
    Outcome named = Batch({"sites", fasta, "--linear", "--record", "alpha", "--enzymes", "EcoRI"});
    ASSERT_EQ(named.status, 0) << named.err;
    EXPECT_EQ(named.out, "enzyme\tsite\tcuts\tpositions\nEcoRI\tG^AATTC\t1\t1\n");
    EXPECT_EQ(named.err, "zuben-batch: " + fasta +
                             " holds 3 records named 'alpha'; reading the first, record 1 "
                             "(--record N reads another)\n");
    Outcome numbered = Batch({"sites", fasta, "--linear", "--record", "3", "--enzymes", "EcoRI"});
    EXPECT_EQ(numbered.err, "");
}

TEST_F(SequenceCommands, ANewerRebaseFileTakesThePlaceOfTheBuiltInOne) {
    const std::string rebase =
        folder.Write("withrefm.999", "REBASE version 999\n\n"
                                     "<1>MyEcoI\n<2>\n<3>G^AATTC\n<4>\n<5>\n<6>\n<7>N\n<8>\n\n"
                                     "<1>Nb.ThatI\n<2>\n<3>GCAATG(2/0)\n<4>\n<5>\n<6>\n<7>\n<8>\n");
    Outcome sites = Batch({"sites", gb, "--enzymes-file", rebase});
    ASSERT_EQ(sites.status, 0) << sites.err;
    EXPECT_EQ(sites.out, "enzyme\tsite\tcuts\tpositions\nMyEcoI\tG^AATTC\t1\t1001\n");
    EXPECT_EQ(sites.err, "zuben-batch: " + rebase +
                             ": left out 1 that are no restriction "
                             "enzymes (nicking enzymes, "
                             "methyltransferases) (the first on line 12)\n");
}

} // namespace
