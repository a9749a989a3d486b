// Tests that run the batch tool as a process on the bundled examples: digests against the
// published fragment sizes, scores of the true maps, the optimiser on the perturbed maps, and
// work files saved by the tool.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "model/work_file.h"
#include "tests/support/examples_support.h"
#include "tests/support/files.h"

namespace {

Work work = DefaultWork(); // the Work these tests build and evaluate

using FragmentTable = std::map<std::string, std::vector<double>>;

// Published fragments (kB, largest first) of the digests of lambda.
const FragmentTable LambdaFragments = {
    {"EcoRI", {21.226, 7.421, 5.804, 5.643, 4.878, 3.530}},
    {"HindIII", {23.130, 9.416, 6.557, 4.361, 2.322, 2.027, 0.564, 0.125}},
    {"BamHI", {16.841, 7.233, 6.770, 6.527, 5.626, 5.505}},
    {"Eco+Hind",
     {21.226, 5.148, 4.973, 4.268, 3.530, 2.027, 1.904, 1.584, 1.375, 0.947, 0.831, 0.564, 0.125}},
    {"Eco+Bam", {15.721, 5.505, 4.669, 3.775, 3.758, 3.530, 3.240, 2.752, 2.564, 1.868, 1.120}},
    {"Hind+Bam",
     {16.841, 6.527, 5.505, 4.361, 4.148, 2.409, 2.396, 2.322, 2.027, 0.784, 0.564, 0.493, 0.125}},
    {"Eco+Hind+Bam",
     {15.721, 5.505, 3.775, 3.530, 2.752, 2.564, 2.409, 2.396, 2.027, 1.584, 1.375, 1.120, 0.947,
      0.831, 0.784, 0.564, 0.493, 0.125}},
};

// Published fragments of the digests of the circular pBR322 (4.361 kB).
const FragmentTable Pbr322Fragments = {
    {"EcoRI", {4.361}},
    {"PstI", {4.361}},
    {"Eco+Pst", {3.613, 0.748}},
    {"Bam+Pst", {3.236, 1.125}},
    {"Hind+Bam", {4.015, 0.346}},
    {"Bam+Sal", {4.085, 0.276}},
    {"Sal+Pst", {2.960, 1.401}},
    {"Eco+Pvu", {2.293, 2.068}},
    {"Pst+Pvu", {2.816, 1.545}},
    {"RV+Pst", {3.424, 0.937}},
    {"Eco+Bam+Pst", {3.236, 0.748, 0.377}},
};

// Published sites in bp (where the top strand is cut: after base N), enzyme by enzyme in the
// order of the map.
const std::vector<std::vector<int>> LambdaSites = {
    {21226, 26104, 31747, 39168, 44972},
    {23130, 25157, 27479, 36895, 37459, 37584, 44141},
    {5505, 22346, 27972, 34499, 41732}};
const std::vector<std::vector<int>> Pbr322Sites = {{4359}, {29},   {375}, {651},
                                                   {3611}, {2066}, {187}};

struct Example {
    const char* file;
    double sizeKb;
    const FragmentTable* fragments;
    const std::vector<std::vector<int>>* sites;
};

const Example TrueMaps[] = {{"lambda.map", 48.502, &LambdaFragments, &LambdaSites},
                            {"pbr322.map", 4.361, &Pbr322Fragments, &Pbr322Sites}};

// A cut is stored with 4 decimals, so it may lie 0.00005 of the sequence off its site and a
// fragment between two cuts up to 0.0001 of the sequence off its published length.
double FragmentTolerance(double sizeKb) {
    return 1e-4 * sizeKb;
}

// The lanes of a "digest" run, in the order printed.
std::vector<NamedValues> Digest(const std::string& file) {
    ToolRun run = RunBatchTool({"digest", file});
    EXPECT_EQ(run.exitCode, 0) << "digest " << file << "\n" << run.output;
    return ParseNamedLines(run.output, ':');
}

// The lines of a "score" run by name: the lanes, "total" and "weighted".
std::map<std::string, double> Score(const std::string& file) {
    ToolRun run = RunBatchTool({"score", file});
    EXPECT_EQ(run.exitCode, 0) << "score " << file << "\n" << run.output;
    std::map<std::string, double> scores;
    for (const NamedValues& line : ParseNamedLines(run.output, '\t')) {
        EXPECT_EQ(line.values.size(), 1u) << line.name;
        if (line.values.size() == 1) scores[line.name] = line.values[0];
    }
    EXPECT_TRUE(scores.count("total") && scores.count("weighted")) << run.output;
    return scores;
}

std::unique_ptr<Work> LoadWorkFile(const std::string& path) {
    auto w = std::make_unique<Work>();
    EXPECT_EQ(ParseWork(testsupport::ReadFile(path), *w).reason, "") << path;
    return w;
}

TEST(BatchOnExamples, DigestOfTheTrueMapsGivesThePublishedFragments) {
    for (const Example& example : TrueMaps) {
        std::vector<NamedValues> lanes = Digest(ExamplePath(example.file));
        ASSERT_EQ(lanes.size(), example.fragments->size()) << example.file;
        double tolerance = FragmentTolerance(example.sizeKb) + 0.0005; // printed with 3 decimals
        for (const NamedValues& lane : lanes) {
            auto published = example.fragments->find(lane.name);
            ASSERT_NE(published, example.fragments->end()) << example.file << " " << lane.name;
            ASSERT_EQ(lane.values.size(), published->second.size()) << lane.name;
            for (size_t f = 0; f < lane.values.size(); ++f) {
                EXPECT_NEAR(lane.values[f], published->second[f], tolerance)
                    << example.file << " " << lane.name << " fragment " << f + 1;
            }
        }
    }
}

TEST(BatchOnExamples, TrueMapsScoreNoWorseThanTheRoundingOfTheirCuts) {
    for (const Example& example : TrueMaps) {
        std::map<std::string, double> scores = Score(ExamplePath(example.file));
        double delta = FragmentTolerance(example.sizeKb);
        double sum = 0;
        for (const auto& [lane, fragments] : *example.fragments) {
            ASSERT_TRUE(scores.count(lane)) << example.file << " " << lane;
            // Each observed fragment pairs with its own calculated one, at most delta away.
            double bound = 0.00005;
            for (double f : fragments)
                bound += delta / (f - delta);
            EXPECT_GE(scores[lane], 0) << lane;
            EXPECT_LE(scores[lane], bound) << example.file << " " << lane;
            sum += scores[lane];
        }
        EXPECT_NEAR(scores["total"], sum, 0.0001 * example.fragments->size());
        EXPECT_NEAR(scores["weighted"], scores["total"], 0.0001) << "every lane weighs 1";
    }
}

TEST(BatchOnExamples, OptimiserPutsThePerturbedPlasmidCutsBackOnTheirSites) {
    std::string perturbed = ExamplePath("pbr322-perturbed.map");
    const std::string out = "pbr322-optimised.map";
    double start = Score(perturbed)["weighted"];
    EXPECT_GT(start, 1.0);
    ToolRun run = RunBatchTool({"optimise", perturbed, out, "--fix", "1.1", "--fix", "2.1",
                                "--fix-size", "--max-evals", "3000"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_LE(Score(out)["weighted"], start / 10);

    auto exact = LoadWorkFile(ExamplePath("pbr322.map"));
    auto optimised = LoadWorkFile(out);
    EXPECT_EQ(optimised->sequenceSize, exact->sequenceSize);
    ASSERT_EQ(optimised->enzymeCount, exact->enzymeCount);
    for (int i = 1; i <= exact->enzymeCount; ++i) {
        ASSERT_EQ(optimised->enzymes[i].cutCount, 1);
        // 0.001 of pBR322 is 4 bp.
        EXPECT_NEAR(optimised->enzymes[i].cuts[1], exact->enzymes[i].cuts[1], 0.001)
            << exact->enzymes[i].name;
    }
}

TEST(BatchOnExamples, OptimiserLowersTheScoreOfThePerturbedLambdaMap) {
    std::string perturbed = ExamplePath("lambda-perturbed.map");
    const std::string out = "lambda-optimised.map";
    double start = Score(perturbed)["weighted"];
    EXPECT_GT(start, 10.0);
    ToolRun run = RunBatchTool({"optimise", perturbed, out, "--fix-size", "--max-evals", "3000"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    double after = Score(out)["weighted"];
    EXPECT_LE(after, start / 2);
    EXPECT_EQ(LoadWorkFile(out)->sequenceSize, 48.502);
}

TEST(BatchOnExamples, WorkSavedByTheToolIsTheExampleByteForByte) {
    // Everything fixed: the optimiser moves nothing and the tool writes the work it read.
    for (const Example& example : TrueMaps) {
        std::string source = ExamplePath(example.file);
        std::string out = std::string("saved-") + example.file;
        ToolRun run = RunBatchTool({"optimise", source, out, "--fix-cuts", "--fix-size"});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(testsupport::ReadFile(out), testsupport::ReadFile(source)) << example.file;
        std::vector<NamedValues> again = Digest(out);
        std::vector<NamedValues> first = Digest(source);
        ASSERT_EQ(again.size(), first.size());
        for (size_t l = 0; l < first.size(); ++l) {
            EXPECT_EQ(again[l].name, first[l].name);
            EXPECT_EQ(again[l].values, first[l].values) << first[l].name;
        }
    }
}

// The numbers of a report line after its first `skip` characters, up to "kb" or the end.
std::vector<double> NumbersAfter(const std::string& line, size_t skip) {
    std::string rest = line.substr(std::min(skip, line.size()));
    for (char& c : rest) {
        if (c == ',') c = ' ';
    }
    std::istringstream in(rest);
    std::vector<double> values;
    double value;
    while (in >> value)
        values.push_back(value);
    return values;
}

TEST(BatchOnExamples, FullReportListsThePublishedSitesAndEveryLaneOfTheExamples) {
    for (const Example& example : TrueMaps) {
        ToolRun run = RunBatchTool({"report", ExamplePath(example.file), "--full"});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        std::vector<std::string> lines;
        std::istringstream in(run.output);
        std::string line;
        while (std::getline(in, line)) {
            EXPECT_TRUE(!line.empty() && line.back() == '\r') << "line " << lines.size() + 1;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
        }
        ASSERT_GT(lines.size(), 8u);
        EXPECT_EQ(lines[0], "---------- ZUBEN V1.0 output file ----------");

        // Map section: every enzyme with its cuts in kB, 2 decimals, in the order of the sites.
        size_t enzyme = 0;
        size_t lanes = 0;
        for (size_t i = 0; i + 1 < lines.size(); ++i) {
            if (lines[i].rfind("Enzyme ", 0) == 0) {
                ASSERT_LT(enzyme, example.sites->size()) << lines[i];
                const std::vector<int>& sites = (*example.sites)[enzyme++];
                EXPECT_NE(lines[i].find(std::to_string(sites.size()) + " cut(s)"),
                          std::string::npos)
                    << lines[i];
                ASSERT_EQ(lines[i + 1].rfind("at: ", 0), 0u) << lines[i + 1];
                std::vector<double> cuts = NumbersAfter(lines[i + 1], 4);
                ASSERT_EQ(cuts.size(), sites.size()) << lines[i + 1];
                for (size_t c = 0; c < cuts.size(); ++c) {
                    EXPECT_NEAR(cuts[c], sites[c] / 1000.0, 0.005 + 0.00005 * example.sizeKb)
                        << lines[i + 1];
                }
            }
            // Lane section: a row per fragment, and the observed fragments add up to the map.
            if (lines[i].rfind("Lane           : ", 0) == 0) {
                ++lanes;
                size_t rows = 0;
                size_t r = i + 2;
                for (; r < lines.size() && lines[r] != "                  ------  ------"; ++r) {
                    ++rows;
                }
                ASSERT_LT(r + 1, lines.size());
                std::vector<double> sums = NumbersAfter(lines[r + 1], 16);
                ASSERT_EQ(sums.size(), 2u) << lines[r + 1];
                EXPECT_NEAR(sums[0], example.sizeKb, 0.005) << lines[i];
                EXPECT_NEAR(sums[1], example.sizeKb, 0.005) << lines[i];
                std::string name = lines[i].substr(17, lines[i].find("  /  ") - 17);
                size_t first = name.find_first_not_of(' ');
                name = first == std::string::npos ? "" : name.substr(first);
                ASSERT_TRUE(example.fragments->count(name)) << lines[i];
                EXPECT_EQ(rows, example.fragments->at(name).size()) << lines[i];
            }
        }
        EXPECT_EQ(enzyme, example.sites->size()) << example.file;
        EXPECT_EQ(lanes, example.fragments->size()) << example.file;
    }
}

TEST(BatchOnExamples, ShortReportEndsAfterTheMapSection) {
    ToolRun run = RunBatchTool({"report", ExamplePath("lambda.map")});
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output.find("LANE section"), std::string::npos);
    EXPECT_NE(run.output.find("EcoRI,HindIII,BamHI.\r\n"), std::string::npos);
    const std::string end = " kb\r\n\r\n"; // the last cut line, then the empty line
    ASSERT_GT(run.output.size(), end.size());
    EXPECT_EQ(run.output.substr(run.output.size() - end.size()), end);
}

// The lines of a text that start with one of the prefixes.
std::vector<std::string> LinesStartingWith(const std::string& text,
                                           const std::vector<std::string>& prefixes) {
    std::vector<std::string> found;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        for (const std::string& prefix : prefixes)
            if (line.rfind(prefix, 0) == 0) found.push_back(line);
    return found;
}

// The guides show what the tool prints: every digest and score line quoted for lambda.map
// in docs/zuben-batch.md is a line the tool prints for it.
TEST(BatchOnExamples, TheGuideQuotesTheToolsOwnOutput) {
    const std::string guide =
        testsupport::ReadFile(std::string(ZUBEN_SOURCE_DIR) + "/docs/zuben-batch.md");
    ASSERT_FALSE(guide.empty());
    const std::string printed = RunBatchTool({"digest", ExamplePath("lambda.map")}).output +
                                RunBatchTool({"score", ExamplePath("lambda.map")}).output;
    std::vector<std::string> quoted = LinesStartingWith(
        guide, {"EcoRI: ", "HindIII: ", "BamHI: ", "EcoRI\t", "HindIII\t", "Eco+Hind+Bam\t",
                "total\t", "weighted\t"});
    EXPECT_GE(quoted.size(), 8u);
    for (const std::string& line : quoted)
        EXPECT_NE(printed.find(line + "\n"), std::string::npos) << line;
}

// The annotated example of docs/work-file.md is a work file exactly as ZUBEN writes it, and its
// digest is the one quoted.
TEST(BatchOnExamples, TheWorkFileGuidesExampleIsAWorkFileAsWritten) {
    const std::string guide =
        testsupport::ReadFile(std::string(ZUBEN_SOURCE_DIR) + "/docs/work-file.md");
    const std::string start = "The file, exactly:\n\n```\n";
    size_t from = guide.find(start);
    ASSERT_NE(from, std::string::npos);
    from += start.size();
    std::string text;
    std::istringstream in(guide.substr(from, guide.find("```", from) - from));
    for (std::string line; std::getline(in, line);) text += line + "\r\n";
    Work read;
    ASSERT_EQ(ParseWork(text, read).reason, "");
    EXPECT_EQ(FormatWork(read), text);
    const std::string path = "work-file-guide.map";
    {
        std::ofstream(path, std::ios::binary) << text;
    }
    const std::string digest = RunBatchTool({"digest", path}).output;
    EXPECT_NE(guide.find("```\n" + digest + "```"), std::string::npos) << digest;
}

} // namespace
