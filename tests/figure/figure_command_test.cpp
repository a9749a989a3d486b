// zuben-batch figure: the screen of a work is the picture ZUBEN shows of it (the figure equals
// the conversion of ZUBEN's own recording of that screen), the gel, the map and the circle
// come in every format, and wrong calls and inputs are told and leave nothing behind.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "batch/batch.h"
#include "figure/canvas.h"
#include "figure/orva_figure.h"
#include "tests/figure/figure_support.h"
#include "tests/support/batch_support.h"
#include "tests/support/files.h"
#include "tests/support/menu_entries.h"
#include "tests/support/zuben_session.h"

namespace {

using figuretest::Picture;

using Outcome = testsupport::BatchOutcome;

Outcome Figure(const batch::Words& args) {
    return testsupport::RunBatchCommand(args);
}

std::string Example(const std::string& name) {
    return std::string(ZUBEN_SOURCE_DIR) + "/examples/" + name;
}

class FigureCommand : public ::testing::Test {
  protected:
    void SetUp() override { setenv("ZUBEN_HEADLESS", "1", 1); }
    testsupport::TemporaryFolder folder{"figure"};

    Picture Png(const std::vector<std::string>& arguments) {
        const std::string out = folder.File("figure.png");
        batch::Words args = {"figure"};
        args.insert(args.end(), arguments.begin(), arguments.end());
        args.push_back(out);
        Outcome outcome = Figure(args);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        return figuretest::FromPng(testsupport::ReadFile(out));
    }
};

TEST_F(FigureCommand, TheScreenIsWhatZubenShowsOfTheWork) {
    // ZUBEN resumes the lambda example and records its screen as a metafile.
    zubentest::ZubenSession session("figure_screen");
    session.UseRunFolder();
    const zubentest::ZubenRun run =
        session.Run(zubentest::ResumeLastWork + "key g\n" +
                    zubentest::Choose(zubentest::global::HardcopyScreen) +
                    zubentest::Choose(zubentest::print::OrvaToFile) +
                    "key shown.orv{Enter}\nkey x\n" + zubentest::ExitYes);
    ASSERT_EQ(run.status, 0) << run.err;
    std::string recorded;
    Problem problem = figure::OrvaFileToFigure(session.Path("shown.orv"), {}, figure::Format::Png,
                                               recorded, nullptr);
    ASSERT_FALSE(problem) << problem.reason;
    // The figure of the same work, with the marker table beside it.
    const Picture drawn = Png({session.Path("lambda.map")});
    const Picture shown = figuretest::FromPng(recorded);
    ASSERT_EQ(drawn.width, 1280);
    EXPECT_EQ(figuretest::Differences(drawn, shown), 0);
    // In the screen's colours: the light grey background.
    EXPECT_EQ(Png({"--screen-colours", "--scale", "1", session.Path("lambda.map")}).At(5, 5),
              0xAAAAAAu);
}

TEST_F(FigureCommand, EveryFigureComesInEveryFormat) {
    const struct {
        const char* work;
        std::vector<std::string> options;
    } figures[] = {
        {"lambda.map", {}},
        {"pbr322.map", {"--gel"}},
        {"pbr322.map", {"--gel", "--calculated"}},
        {"lambda.map", {"--map"}},
        {"pbr322.map", {"--circle"}},
    };
    for (const auto& f : figures) {
        for (const char* extension : {".svg", ".pdf", ".png"}) {
            const std::string out = folder.File(std::string("out") + extension);
            batch::Words args = {"figure", Example(f.work), out};
            args.insert(args.end(), f.options.begin(), f.options.end());
            Outcome outcome = Figure(args);
            EXPECT_EQ(outcome.status, 0) << f.work << " " << extension << ": " << outcome.err;
            const std::string bytes = testsupport::ReadFile(out);
            const std::string lead = extension == std::string(".svg")   ? "<?xml"
                                     : extension == std::string(".pdf") ? "%PDF"
                                                                        : "\x89PNG";
            EXPECT_EQ(bytes.rfind(lead, 0), 0u) << f.work << " " << extension;
        }
    }
}

TEST_F(FigureCommand, TheMapTakesTheShapeOfTheSequence) {
    const Picture circle = Png({Example("pbr322.map"), "--circle"});
    EXPECT_EQ(figuretest::Differences(Png({Example("pbr322.map"), "--map"}), circle), 0);
    EXPECT_LT(std::abs(circle.width - circle.height), circle.width / 2);
    const Picture line = Png({Example("lambda.map"), "--map"});
    EXPECT_GT(line.width, 2 * line.height);
    // The virtual gel is dark; with the calculated fragments its lanes are wider.
    const Picture gel = Png({Example("pbr322.map"), "--gel"});
    EXPECT_LT(gel.At(2, 2) & 0xFF, 0x40u);
    EXPECT_GT(Png({Example("pbr322.map"), "--gel", "--calculated"}).width, gel.width);
}

TEST_F(FigureCommand, WrongCallsAndInputsAreToldAndWriteNothing) {
    const std::string out = folder.File("figure.png");
    const std::string lambda = Example("lambda.map"), pbr = Example("pbr322.map");
    const struct {
        batch::Words args;
        int status;
        const char* told;
    } wrong[] = {
        {{"figure", lambda}, 2, "figure needs a work file and the figure's name"},
        {{"figure", lambda, out, "--gel", "--map"}, 2, "choose one of --gel, --map and --circle"},
        {{"figure", lambda, out, "--calculated"}, 2, "--calculated goes with --gel"},
        {{"figure", lambda, out, "--map", "--screen-colours"}, 2, "--screen-colours goes with"},
        {{"figure", lambda, folder.File("figure.eps")}, 2, "must end in .svg, .pdf or .png"},
        {{"figure", lambda, out, "--scale", "50"}, 1, "give a scale from 0.1 to 16"},
        {{"figure", lambda, out, "--circle"}, 1, "the sequence is linear"},
        {{"figure", folder.File("none.map"), out}, 1, "cannot read work file"},
        {{"figure", pbr, out, "--gel", "--markers", folder.File("none.mrk")},
         1,
         "cannot read the marker table"},
        {{"figure", pbr, out, "--gel", "--marker", "12", "--markers", Example("zuben.mrk")},
         1,
         "holds 7 markers; there is no marker 12"},
        {{"figure", pbr, folder.File("no/such/folder.png"), "--gel"},
         1,
         "cannot write the figure: no such file or directory"},
    };
    for (const auto& c : wrong) {
        Outcome outcome = Figure(c.args);
        EXPECT_EQ(outcome.status, c.status) << c.told;
        EXPECT_NE(outcome.err.find(c.told), std::string::npos) << outcome.err;
        EXPECT_EQ(testsupport::ReadFile(out), "") << c.told;
    }
}

TEST_F(FigureCommand, WithoutAMarkerTableTheGelShowsNoMarker) {
    // A work in a folder of its own, called from a folder without tables.
    const std::string work =
        folder.Write("pbr322.map", testsupport::ReadFile(Example("pbr322.map")));
    const std::string out = folder.File("gel.png");
    Outcome outcome = Figure({"figure", work, out, "--gel"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_NE(outcome.err.find("no zuben.mrk beside the work, here or installed"),
              std::string::npos)
        << outcome.err;
    const Picture without = figuretest::FromPng(testsupport::ReadFile(out));
    // The table beside the work is found, and the marker takes a lane of its own.
    folder.Write("zuben.mrk", testsupport::ReadFile(Example("zuben.mrk")));
    outcome = Figure({"figure", work, out, "--gel"});
    EXPECT_EQ(outcome.err, "");
    EXPECT_GT(figuretest::FromPng(testsupport::ReadFile(out)).width, without.width);
}

} // namespace
