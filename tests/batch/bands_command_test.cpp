// zuben-batch bands, in-process: a generated photo of the bundled lambda digests beside a
// ladder gives the work the typed-in example is, within what a photo can tell; the table and
// the overlay; and the calls that are refused, with nothing written.
#include <gtest/gtest.h>

#include <cmath>

#include "image/image_reader.h"
#include "image/image_writer.h"
#include "image/synthetic_gel.h"
#include "model/work.h"
#include "model/work_file.h"
#include "tests/support/batch_support.h"
#include "tests/support/examples_support.h"
#include "tests/support/files.h"

namespace {

using Outcome = testsupport::BatchOutcome;

Outcome Batch(const batch::Words& args) {
    return testsupport::RunBatchCommand(args);
}

Work ReadWork(const std::string& path) {
    Work w;
    SetDefaultWork(w);
    Problem problem = ParseWork(testsupport::ReadFile(path), w);
    EXPECT_FALSE(problem) << problem.reason;
    return w;
}

// The weighted score `score` gives a work file.
double Score(const std::string& path) {
    Outcome scored = Batch({"score", path});
    EXPECT_EQ(scored.status, 0) << scored.err;
    const std::size_t at = scored.out.find("weighted\t");
    return at == std::string::npos ? -1 : std::stod(scored.out.substr(at + 9));
}

// The photo of the typed-in lambda example: a GeneRuler 1 kb Plus ladder, then the example's
// seven digests (its observed fragments), 500 ng each, on a 1600 x 1200 16-bit camera.
struct LambdaPhoto {
    SyntheticGelSpec spec;
    SyntheticGel gel;
    std::string path;
};

LambdaPhoto MakeLambdaPhoto(const testsupport::TemporaryFolder& folder) {
    LambdaPhoto photo;
    const Work typed = ReadWork(ExamplePath("lambda.map"));
    photo.spec.width = 1600;
    photo.spec.height = 1200;
    photo.spec.dust = 20;
    photo.spec.lanes.push_back(LadderLane(*FindLadder("generuler-1kb-plus"), 500));
    for (int l = 1; l <= typed.laneCount; ++l) {
        std::vector<double> sizes(typed.lanes[l].observed + 1, typed.lanes[l].observed + 1 + typed.lanes[l].observedCount);
        photo.spec.lanes.push_back(DigestLane(sizes, typed.sequenceSize, 500));
    }
    photo.gel = MakeSyntheticGel(photo.spec);
    TiffOptions lzw;
    lzw.compression = 5;
    std::string bytes;
    EXPECT_FALSE(EncodeTiff(photo.gel.image, lzw, bytes));
    photo.path = folder.Write("lambda.tif", bytes);
    return photo;
}

// The band-rounding floor: the score of the typed-in example read as a photo must read it.
// Fragments that run together on the photo (closer than the wider one's full width at half
// height) are one band, at the mean of their logarithms weighed by their masses, given once
// for each fragment; and every band is known to half a pixel, which for each band can add
// half a pixel's worth of log size to the score.
double BandRoundingFloor(const LambdaPhoto& photo, const testsupport::TemporaryFolder& folder) {
    Work w = ReadWork(ExamplePath("lambda.map"));
    double allowance = 0;
    for (int l = 1; l <= w.laneCount; ++l) {
        std::vector<const SyntheticBand*> bands;
        for (const SyntheticBand& b : photo.gel.bands)
            if (b.lane == l) bands.push_back(&b);
        std::sort(bands.begin(), bands.end(), [](auto* a, auto* b) { return a->y < b->y; });
        for (std::size_t start = 0; start < bands.size();) {
            std::size_t end = start + 1;
            while (end < bands.size() &&
                   bands[end]->y - bands[end - 1]->y <= 2.3548 * std::max(bands[end]->sigma, bands[end - 1]->sigma))
                ++end;
            double mass = 0, logs = 0;
            for (std::size_t k = start; k < end; ++k) {
                mass += bands[k]->sizeKb;
                logs += bands[k]->sizeKb * std::log(bands[k]->sizeKb);
            }
            for (std::size_t k = start; k < end; ++k) w.lanes[l].observed[bands[k]->index + 1] = std::exp(logs / mass);
            start = end;
        }
        for (const SyntheticBand* b : bands) allowance += 0.5 / RowsPerLogSize(photo.spec, b->sizeKb);
    }
    const std::string merged = folder.Write("merged.map", FormatWork(w));
    return Score(merged) + allowance;
}

TEST(BandsCommand, APhotoOfTheLambdaDigestsGivesTheTypedInWorkWithinTheBandRoundingFloor) {
    testsupport::TemporaryFolder folder{"bands"};
    const LambdaPhoto photo = MakeLambdaPhoto(folder);
    const std::string out = folder.File("lambda-photo.map");
    Outcome run = Batch({"bands", photo.path, out, "--ladder", "generuler-1kb-plus", "--work", ExamplePath("lambda.map"),
                         "--overlay", folder.File("overlay.png")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("8 lanes"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("lane 1 is taken for the ladder"), std::string::npos) << run.err;
    // Every lane gets as many fragments as were typed in: the doublets are told by their
    // brightness.
    const Work typed = ReadWork(ExamplePath("lambda.map"));
    const Work read = ReadWork(out);
    ASSERT_EQ(read.laneCount, typed.laneCount);
    for (int l = 1; l <= typed.laneCount; ++l) EXPECT_EQ(read.lanes[l].observedCount, typed.lanes[l].observedCount) << typed.lanes[l].name;
    const double typedScore = Score(ExamplePath("lambda.map"));
    const double photoScore = Score(out);
    const double floor = BandRoundingFloor(photo, folder);
    std::cout << "lambda: typed-in " << typedScore << ", from the photo " << photoScore << ", band-rounding floor "
              << floor << "\n";
    EXPECT_LE(photoScore, floor);
    EXPECT_GE(photoScore, typedScore - 1e-9);
    // The overlay is the photo's size, with colour drawn on it.
    GreyImage overlay;
    ASSERT_FALSE(ReadImage(folder.File("overlay.png"), overlay));
    EXPECT_EQ(overlay.width, photo.spec.width);
    EXPECT_EQ(overlay.height, photo.spec.height);
    EXPECT_TRUE(overlay.sourceColour);
}

TEST(BandsCommand, TheTableGoesToTheFileOrToStandardOutputWhenNothingElseIsAsked) {
    testsupport::TemporaryFolder folder{"bands"};
    SyntheticGelSpec spec;
    spec.width = 500;
    spec.height = 400;
    spec.lanes = {LadderLane(*FindLadder("neb-1kb"), 500), DigestLane({6.0, 3.5, 1.2}, 10.7, 400)};
    std::string bytes;
    ASSERT_FALSE(EncodeGreyPng(MakeSyntheticGel(spec).image, 16, bytes));
    const std::string png = folder.Write("gel.png", bytes);
    Outcome printed = Batch({"bands", png, "--ladder-sizes", "10.002,8.001,6.001,5.001,4.001,3.001,2,1.5,1,0.517,0.5"});
    ASSERT_EQ(printed.status, 0) << printed.err;
    EXPECT_EQ(printed.out.rfind("lane\tname\trole\tband\t", 0), 0u) << printed.out;
    EXPECT_NE(printed.out.find("2\t1\tsample\t3\t"), std::string::npos) << printed.out; // a new work's lane 1
    Outcome saved = Batch({"bands", png, "--ladder", "neb-1kb", "--tsv", folder.File("bands.tsv")});
    ASSERT_EQ(saved.status, 0) << saved.err;
    EXPECT_EQ(saved.out, "");
    EXPECT_EQ(testsupport::ReadFile(folder.File("bands.tsv")).rfind("lane\tname\t", 0), 0u);
    // A new work: its sample lane, named as asked.
    Outcome work = Batch({"bands", png, folder.File("new.map"), "--ladder", "neb-1kb", "--lane-names", "Eco"});
    ASSERT_EQ(work.status, 0) << work.err;
    const Work w = ReadWork(folder.File("new.map"));
    ASSERT_EQ(w.laneCount, 1);
    EXPECT_EQ(w.lanes[1].name, "Eco");
    ASSERT_EQ(w.lanes[1].observedCount, 3);
    EXPECT_NEAR(w.lanes[1].observed[2], 3.5, 0.05);
}

TEST(BandsCommand, CallsThatCannotBeDoneAreRefusedWithTheReasonAndNothingWritten) {
    testsupport::TemporaryFolder folder{"bands"};
    SyntheticGelSpec spec;
    spec.width = 400;
    spec.height = 300;
    spec.lanes = {LadderLane(*FindLadder("neb-1kb"), 500), DigestLane({6.0, 1.2}, 7.2, 400), DigestLane({4.0, 3.2}, 7.2, 400)};
    std::string bytes;
    ASSERT_FALSE(EncodeGreyPng(MakeSyntheticGel(spec).image, 8, bytes));
    const std::string png = folder.Write("gel.png", bytes);
    const std::string tsv = folder.File("out.tsv");
    const std::string out = folder.File("out.map");
    struct Case {
        batch::Words args;
        int status;
        const char* err;
    } cases[] = {
        {{"bands"}, 2, "zuben-batch: bands needs a gel image\n"},
        {{"bands", png, out}, 1, "zuben-batch: say which ladder runs on the gel: --ladder NAME (neb-1kb,"},
        {{"bands", png, out, "--ladder", "hyperladder"}, 1, "zuben-batch: --ladder hyperladder: no such ladder; the built-in ones are neb-1kb,"},
        {{"bands", png, out, "--ladder", "neb-1kb", "--ladder-sizes", "1,2"}, 1, "zuben-batch: give --ladder or --ladder-sizes, not both"},
        {{"bands", folder.File("none.png"), out, "--ladder", "neb-1kb"}, 1, "not found"},
        {{"bands", png, out, "--ladder", "neb-1kb", "--ladder-lane", "5"}, 1, "there is no lane 5: the picture shows 3 lanes"},
        {{"bands", png, out, "--ladder", "neb-1kb", "--ladder-lane", "1,2,3"}, 1, "--ladder-lane 1,2,3: give one or two lane numbers"},
        {{"bands", png, out, "--ladder", "neb-1kb", "--lanes", "0"}, 1, "--lanes 0: give a number of lanes from 1 to 64"},
        {{"bands", png, out, "--ladder", "neb-1kb", "--work", ExamplePath("lambda.map"), "--lane-names", "EcoRI,BamHI,HindIII"}, 1,
         "3 lane names for 2 lanes of samples"},
        {{"bands", png, out, "--ladder", "neb-1kb", "--work", ExamplePath("lambda.map"), "--lane-names", "EcoRI"}, 1,
         "1 lane names for 2 lanes of samples"},
        {{"bands", png, out, "--ladder", "neb-1kb", "--lane-names", "A"}, 1, "1 lane names for 2 lanes of samples"},
        {{"bands", png, "--tsv", tsv, "--ladder", "neb-1kb", "--lane-names", "A"}, 1, "1 lane names for 2 lanes of samples"},
        {{"bands", png, out, "--ladder", "neb-1kb", "--overlay", folder.Path()}, 1, "cannot write"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        Outcome outcome = Batch(c.args);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_NE(outcome.err.find(c.err), std::string::npos) << outcome.err;
        EXPECT_FALSE(testsupport::PathExists(out)) << "nothing is written";
        EXPECT_FALSE(testsupport::PathExists(tsv)) << "nothing is written";
    }
}

} // namespace
