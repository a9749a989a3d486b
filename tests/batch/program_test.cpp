// zuben-batch run as a process on small work files written by the test.
#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "mapping/digest.h"
#include "mapping/report.h"
#include "mapping/score.h"
#include "mapping/score.h"
#include "model/work.h"
#include "model/work_file.h"
#include "platform/number_text.h"
#include "platform/process.h"
#include "tests/support/files.h"
#include "tests/support/mapping_support.h"
#include "tests/support/safe_writing_cases.h"

namespace {

Work work = DefaultWork(); // the Work these tests build and evaluate
CutList cutList;           // its cut list

using namespace mapping_test;

struct Result {
    int status = -1;
    std::string out, err;
};

class Batch : public ::testing::Test {
  protected:
    // Runs zuben-batch with the arguments (already quoted where needed), after the shell
    // commands of `before` (limits for the process, for example).
    Result Run(const std::string& args, const std::string& before = "") {
        std::string cmd = before + "exec '" + ZUBEN_BINARY_DIR + "/zuben-batch' " + args + " >'" +
                          dir + "/out' 2>'" + dir + "/err'";
        Result r;
        int raw = std::system(cmd.c_str());
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = testsupport::ReadFile(dir + "/out");
        r.err = testsupport::ReadFile(dir + "/err");
        return r;
    }

    // Saves the one Work as a work file in the test folder and returns its path.
    std::string Save(const std::string& name) {
        std::string path = dir + "/" + name;
        EXPECT_EQ(SaveWork(work, path).reason, "");
        return path;
    }

    testsupport::TemporaryFolder folder{"batch"};
    std::string dir = folder.Path();
};

// Lines of standard error that are messages (the score lines of a run are progress).
int MessageLines(const std::string& text) {
    int n = 0;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        n += line.rfind("zuben-batch: ", 0) == 0;
    return n;
}

TEST_F(Batch, DigestScoreAndReportInRedrawOrder) {
    TestPlasmid(work);
    std::swap(work.lanes[2].observed[1], work.lanes[2].observed[2]); // stored smallest first
    const std::string map = Save("plasmid.map");

    Result d = Run("digest '" + map + "'");
    EXPECT_EQ(d.status, 0) << d.err;
    EXPECT_EQ(d.out, "1: 2.686\n2: 1.880 0.806\n");

    Result s = Run("score '" + map + "'");
    EXPECT_EQ(s.status, 0) << s.err;
    EXPECT_EQ(s.out, "1\t0.0000\n2\t0.0004\ntotal\t0.0004\nweighted\t0.0004\n");

    // The report is the one ZUBEN writes after a redraw: observed sorted largest first.
    TestPlasmid(work);
    DigestAll(work, cutList);
    Result full = Run("report '" + map + "' --full");
    EXPECT_EQ(full.status, 0) << full.err;
    EXPECT_EQ(full.out, FormatReport(work, true));
    EXPECT_NE(full.out.find("                    1.88    1.88\r\n"), std::string::npos);
    Result brief = Run("report '" + map + "'");
    EXPECT_EQ(brief.out, FormatReport(work, false));
    EXPECT_EQ(brief.err, "");
}

TEST_F(Batch, OptimiseMovesFreeCutsAndKeepsFixedOnes) {
    TestPlasmid(work);
    work.enzymes[2].cuts[1] = 0.47; // HindIII 2 % off
    const std::string map = Save("moved.map");
    const std::string out = dir + "/optimised.map";
    Result r = Run("optimise '" + map + "' '" + out + "' --fix-size --fix 1.1 --max-evals 2000");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("score "), std::string::npos);
    SetDefaultWork(work);
    ASSERT_EQ(LoadWork(work, out).reason, "");
    EXPECT_EQ(work.enzymes[1].cuts[1], 0.15);
    EXPECT_EQ(work.sequenceSize, 2.686);
    EXPECT_NEAR(work.enzymes[2].cuts[1], 0.45, 0.0015);

    // Everything fixed: nothing moves; the result may replace the input.
    const std::string before = testsupport::ReadFile(map);
    r = Run("optimise '" + map + "' '" + map + "' --fix-cuts --fix-size");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(testsupport::ReadFile(map), before);
}

TEST_F(Batch, WeightsCountInTheOptimisation) {
    // Two lanes that disagree about the size; the weighted lane wins.
    StartWork(work, 10, false);
    AddEnzyme(work, "A", 'A', {});
    AddLane(work, "small", {1}, {9.0});
    AddLane(work, "large", {1}, {11.0});
    const std::string map = Save("two.map");
    const std::string out = dir + "/weighted.map";
    Result r = Run("optimise '" + map + "' '" + out + "' --weight 2=3 --max-evals 3000");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(LoadWork(work, out).reason, "");
    EXPECT_NEAR(work.sequenceSize, 11.0, 0.01);
}

TEST_F(Batch, ErrorsSayWhyAndWriteNothing) {
    TestPlasmid(work);
    const std::string map = Save("plasmid.map");
    const std::string out = dir + "/never.map";
    {
        std::ofstream bad(dir + "/bad.map", std::ios::binary);
        bad << "ZUBEN work:\r\nname              : cut short\r\n";
    }
    struct Case {
        std::string args;
        int status;
        std::string says;
    } cases[] = {
        {"digest '" + dir + "/bad.map'", 1, "bad.map: invalid work-file: file ends inside"},
        {"score '" + dir + "/missing.map'", 1,
         "cannot read work file " + dir + "/missing.map: not found"},
        {"score '" + dir + "'", 1, dir + ": is a directory"},
        {"digest /dev/zero", 1, "cannot read work file /dev/zero: not a regular file"},
        {"optimise '" + dir + "/bad.map' '" + out + "'", 1, "invalid work-file"},
        {"optimise '" + map + "' '" + out + "' --fix 3.1", 1, "no such cut"},
        {"optimise '" + map + "' '" + out + "' --fix x", 1, "E.K"},
        {"optimise '" + map + "' '" + out + "' --weight 5=1", 1, "no lane 5"},
        {"optimise '" + map + "' '" + out + "' --weight 1=-2", 1, "0 or more"},
        {"optimise '" + map + "' '" + out + "' --max-evals 0", 1, "above 0"},
        {"optimise '" + map + "' '" + dir + "/no/such/folder.map'", 1, "cannot write"},
        {"optimise '" + map + "' '" + out + "' --frobnicate", 2, "unknown option"},
        {"optimise '" + map + "'", 2, "usage"},
        {"report '" + map + "' --brief", 2, "unknown option"},
        {"melt '" + map + "'", 2, "unknown command"},
        {"", 2, "usage"},
    };
    for (const Case& c : cases) {
        Result r = Run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << "\n" << r.err;
        EXPECT_EQ(r.out, "") << c.args;
        if (c.status == 1) {
            EXPECT_EQ(MessageLines(r.err), 1) << c.args << "\n" << r.err;
        }
        EXPECT_FALSE(testsupport::PathExists(out)) << c.args;
    }
}

TEST_F(Batch, OptimisedMapsPassTheCasesOfEveryWriter) {
    TestPlasmid(work);
    const std::string map = Save("plasmid.map");
    const std::string cases = dir + "/cases";
    ASSERT_EQ(mkdir(cases.c_str(), 0777), 0);
    chmod(dir.c_str(), 0755); // the unprivileged writer reads the map
    safe_writing_test::ExpectSafeWriting(
        [&](const std::string& name) {
            std::string cmd = std::string("'") + ZUBEN_BINARY_DIR + "/zuben-batch' optimise '" +
                              map + "' '" + name + "' --fix-cuts --fix-size >/dev/null 2>&1";
            return std::system(cmd.c_str()) == 0;
        },
        cases);
    // A refusal says why.
    Result r = Run("optimise '" + map + "' '" + cases + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "zuben-batch: cannot write " + cases + ": is a directory; nothing was saved\n");
}

// The score of the saved map as the summary line gives it ("score A -> B after ..."), and as
// "score" gives it for the saved file with the same weights.
std::string SummaryScore(const std::string& err) {
    size_t arrow = err.find(" -> ");
    if (arrow == std::string::npos) return "";
    return err.substr(arrow + 4, err.find(' ', arrow + 4) - arrow - 4);
}

std::string WeightedScore(const std::string& out) {
    size_t at = out.find("weighted\t");
    if (at == std::string::npos) return "";
    return out.substr(at + 9, out.find('\n', at) - at - 9);
}

TEST_F(Batch, WithoutATerminalOptimiseTellsOnlyTheScoreOfTheSavedMap) {
    LambdaLike(work, 0.01);
    const std::string map = Save("lambda.map");
    const std::string out = dir + "/fitted.map";
    Result r = Run("optimise '" + map + "' --fix-size '" + out + "' --max-evals 3000 --weight 2=2");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find('\r'), std::string::npos) << "no progress line";
    EXPECT_EQ(r.err.rfind("zuben-batch: score ", 0), 0u) << r.err;
    EXPECT_EQ(MessageLines(r.err), std::count(r.err.begin(), r.err.end(), '\n')) << r.err;
    Result s = Run("score --weight 2=2 '" + out + "'");
    ASSERT_EQ(s.status, 0) << s.err;
    EXPECT_EQ(SummaryScore(r.err), WeightedScore(s.out)) << r.err << s.out;
}

TEST_F(Batch, OnATerminalOneProgressLineIsRewrittenInPlace) {
    LambdaLike(work, 0.01);
    const std::string map = Save("lambda.map");
    int master = -1, terminal = -1;
    ASSERT_EQ(openpty(&master, &terminal, nullptr, nullptr, nullptr), 0);
    pid_t child = fork();
    if (child == 0) {
        close(master);
        dup2(terminal, STDERR_FILENO);
        const std::string program = std::string(ZUBEN_BINARY_DIR) + "/zuben-batch";
        execl(program.c_str(), program.c_str(), "optimise", map.c_str(), (dir + "/out.map").c_str(),
              "--fix-size", "--max-evals", "3000", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(terminal);
    std::string shown;
    char buffer[4096];
    for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;)
        shown.append(buffer, n);
    close(master);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Progress lines that each start by going back to the line start, then the line cleared
    // for the summary, which is the first line end.
    EXPECT_EQ(shown.rfind("\rscore ", 0), 0u) << shown;
    EXPECT_NE(shown.find("evaluations "), std::string::npos);
    size_t cleared = shown.find("\r\033[Kzuben-batch: score ");
    ASSERT_NE(cleared, std::string::npos) << shown;
    EXPECT_EQ(shown.find('\n'), shown.find('\n', cleared)) << shown;
}

TEST_F(Batch, RoundingThatWorsensTheSavedMapIsTold) {
    // The best cut lies at 0.60005 (or 0.39995) of 1000 kB; the file holds it 50 bp off.
    StartWork(work, 1000, false);
    AddEnzyme(work, "A", 'A', {0.59});
    AddLane(work, "A", {1}, {600.05, 399.95});
    const std::string map = Save("fine.map");
    const std::string out = dir + "/rounded.map";
    Result r = Run("optimise '" + map + "' '" + out + "' --fix-size --max-evals 3000");
    ASSERT_EQ(r.status, 0) << r.err;
    Result s = Run("score '" + out + "'");
    const std::string saved = WeightedScore(s.out);
    EXPECT_EQ(SummaryScore(r.err), saved) << r.err;
    EXPECT_NE(saved, "0.0000");
    EXPECT_NE(r.err.find("\nzuben-batch: the saved map scores " + saved +
                         ", not the 0.0000 found: "
                         "the file holds its cuts with 4 decimals and its size with 3\n"),
              std::string::npos)
        << r.err;
}

TEST_F(Batch, TheSavedMapIsNeverWorseThanTheStartAsSaved) {
    // The bundled lambda map optimised into itself: at 1500 evaluations no map on the file's
    // grid near the one found in memory (0.0887) does better than the start (0.0914), so the
    // file stays the start; the whole optimisation (it ends by itself) leaves a map the grid
    // search makes better than the start.
    struct Case {
        long budget;
        bool kept;
    } cases[] = {{1500, true}, {200000, false}};
    const std::string example =
        testsupport::ReadFile(std::string(ZUBEN_SOURCE_DIR) + "/examples/lambda.map");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.budget);
        const std::string map = dir + "/w.map";
        testsupport::WriteFile(map, example);
        Result r =
            Run("optimise '" + map + "' '" + map + "' --max-evals " + std::to_string(c.budget));
        ASSERT_EQ(r.status, 0) << r.err;
        Result s = Run("score '" + map + "'");
        const std::string saved = WeightedScore(s.out);
        EXPECT_EQ(SummaryScore(r.err), saved) << r.err;
        EXPECT_LE(std::stod(saved), 0.0914);
        EXPECT_EQ(testsupport::ReadFile(map) == example, c.kept);
        EXPECT_EQ(r.err.find("the start map is saved unchanged\n") != std::string::npos, c.kept)
            << r.err;
    }
}

// Starts a long optimisation of map into out (standard error into dir/err) and returns once it
// runs: the output is opened, a temporary file beside it, when the optimisation starts.
pid_t StartOptimising(const std::string& dir, const std::string& map, const std::string& out) {
    pid_t child = fork();
    if (child == 0) {
        if (!std::freopen((dir + "/err").c_str(), "w", stderr)) _exit(127);
        for (int s : {SIGINT, SIGTERM, SIGHUP})
            std::signal(s, SIG_DFL);
        const std::string program = std::string(ZUBEN_BINARY_DIR) + "/zuben-batch";
        execl(program.c_str(), program.c_str(), "optimise", map.c_str(), out.c_str(), "--max-evals",
              "2000000000", static_cast<char*>(nullptr));
        _exit(127);
    }
    const std::string temporary = out.substr(out.rfind('/') + 1) + ".tmp";
    for (int wait = 0; wait < testsupport::HangMs / 10; ++wait) {
        for (const std::string& name : safe_writing_test::Names(dir))
            if (name.rfind(temporary, 0) == 0) return child;
        usleep(10000);
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return -1;
}

TEST_F(Batch, ASignalStopsTheOptimisationAndTheBestMapIsSaved) {
    SlowToSettle(work); // the run would end by itself after about a second
    const std::string map = Save("lambda.map");
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        const std::string out = dir + "/stopped.map";
        pid_t child = StartOptimising(dir, map, out);
        ASSERT_GT(child, 0);
        usleep(20000); // a little optimising
        kill(child, signal);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
        const std::string err = testsupport::ReadFile(dir + "/err");
        EXPECT_NE(err.find(" (stopped by a signal); saved to " + out + "\n"), std::string::npos)
            << err;
        Result s = Run("score '" + out + "'");
        ASSERT_EQ(s.status, 0) << s.err;
        EXPECT_EQ(SummaryScore(err), WeightedScore(s.out)) << err;
        EXPECT_EQ(safe_writing_test::Names(dir),
                  (std::vector<std::string>{"err", "lambda.map", "out", "stopped.map"}));
    }
}

TEST_F(Batch, CirclesWithFewerThanTwoFixedCutsAreWarnedAndSavedWithinOneTurn) {
    TestPlasmid(work);
    work.enzymes[2].cuts[1] = 1.45; // the same circle as 0.45
    const std::string map = Save("turned.map");
    EXPECT_NE(testsupport::ReadFile(map).find("  what cuts       : 0.4500 \r\n"),
              std::string::npos);
    const std::string out = dir + "/out.map";
    const std::string warning = "zuben-batch: the map is circular and has 1 fixed cut(s): it may "
                                "come out turned as a whole; fix two cuts you trust (--fix E.K) "
                                "to hold it in place\n";
    Result r = Run("optimise '" + map + "' '" + out + "' --fix 1.1 --max-evals 500");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.rfind(warning, 0), 0u) << r.err;
    r = Run("optimise '" + map + "' '" + out + "' --fix 1.1 --fix 2.1 --max-evals 500");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("circular"), std::string::npos) << r.err;
}

TEST_F(Batch, ImplausibleWorkFilesAreWarnedAbout) {
    StartWork(work, 0, false);
    AddEnzyme(work, "A", 'A', {-0.1, 0.5, 1.25});
    AddLane(work, "A", {1}, {1.0});
    const std::string map = Save("odd.map");
    Result r = Run("digest '" + map + "'");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "zuben-batch: " + map +
                         ": the sequence size is 0.000 kB; it must be above 0\n" +
                         "zuben-batch: " + map +
                         ": cut 1 of A at -0.1000 lies outside the linear "
                         "sequence (0..1)\n" +
                         "zuben-batch: " + map +
                         ": cut 3 of A at 1.2500 lies outside the linear "
                         "sequence (0..1)\n");
}

TEST_F(Batch, OptionsStandAnywhereAfterTheCommandAndScoreTakesWeights) {
    TestPlasmid(work);
    work.enzymes[2].cuts[1] = 0.47;
    const std::string map = Save("plasmid.map");
    Result plain = Run("score '" + map + "'");
    Result weighted = Run("score --weight 2=3 '" + map + "' --weight 1=0");
    ASSERT_EQ(weighted.status, 0) << weighted.err;
    // Lane scores and their plain total stay; the weighted sum is 3 x lane 2.
    EXPECT_EQ(weighted.out.substr(0, weighted.out.find("weighted")),
              plain.out.substr(0, plain.out.find("weighted")));
    TestPlasmid(work);
    work.enzymes[2].cuts[1] = 0.47;
    DigestAll(work, cutList);
    EXPECT_EQ(WeightedScore(weighted.out), FormatFixed(3 * LaneScore(work, 2), 0, 4));
    Result full = Run("report --full '" + map + "'");
    EXPECT_EQ(full.status, 0) << full.err;
    EXPECT_EQ(full.out, Run("report '" + map + "' --full").out);
    EXPECT_EQ(Run("-- report '" + map + "'").status, 2);
    Result r = Run("score --weight 9=1 '" + map + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "zuben-batch: --weight: the work has no lane 9\n");
    r = Run("digest --full '" + map + "'");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("unknown option --full"), std::string::npos);
}

TEST_F(Batch, TooManyFreeValuesAndTooManyFragmentsAreReported) {
    StartWork(work, 10, false);
    for (int e = 1; e <= 2; ++e) {
        AddEnzyme(work, "E", 'E', {});
        for (int k = 1; k <= 20; ++k)
            work.enzymes[e].cuts[++work.enzymes[e].cutCount] = (e * 20 + k) / 45.0;
    }
    AddLane(work, "both", {1, 2}, {1.0});
    const std::string map = Save("crowded.map");
    const std::string out = dir + "/never.map";
    Result r = Run("optimise '" + map + "' '" + out + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("too many free values"), std::string::npos) << r.err;
    EXPECT_FALSE(testsupport::PathExists(out));

    r = Run("digest '" + map + "'");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("more than 30 fragments"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), ' '), 30);
}

} // namespace

namespace solve_cli {

// The two-map instance of 12 kB: A at 1 and 5, B at 3 and 9 (or A at 1 and 8, B at 3 and 6).
void TwoMaps() {
    StartWork(work, 12, false);
    AddEnzyme(work, "A", 'A', {0.5}); // a stray cut: solve ignores the cuts it is given
    AddEnzyme(work, "B", 'B', {});
    AddLane(work, "A", {1}, {7, 4, 1});
    AddLane(work, "B", {2}, {6, 3, 3});
    AddLane(work, "AB", {1, 2}, {4, 3, 2, 2, 1});
}

// Sixty cuts on thirty lanes (ten enzymes of six cuts, each alone and in twenty pairs), the
// bands the true fragments: a search that goes deep.
void SixtyCuts() {
    StartWork(work, 100, false);
    unsigned seed = 7;
    for (int e = 1; e <= 10; ++e) {
        AddEnzyme(work, std::string(1, char('A' + e - 1)), char('A' + e - 1), {});
        work.enzymes[e].cutCount = 6;
        for (int k = 1; k <= 6; ++k) {
            seed = seed * 1103515245u + 12345u;
            work.enzymes[e].cuts[k] = 0.01 + 0.98 * double(seed >> 8 & 0xffff) / 65536.0;
        }
    }
    for (int e = 1; e <= 10; ++e)
        AddLane(work, std::string(1, char('A' + e - 1)), {e}, {});
    for (int e = 1; e <= 10; ++e) {
        AddLane(work, "pair", {e, e % 10 + 1}, {});
        AddLane(work, "pair", {e, (e + 2) % 10 + 1}, {});
    }
    RebuildCutList(cutList, work);
    DigestAllLanes(work, cutList);
    for (int l = 1; l <= work.laneCount; ++l) {
        Lane& lane = work.lanes[l];
        lane.observedCount = lane.calculatedCount;
        for (int k = 1; k <= lane.calculatedCount; ++k)
            lane.observed[k] = std::round(lane.calculated[k] * work.sequenceSize * 1000) / 1000;
    }
}

} // namespace solve_cli

TEST_F(Batch, SolveRunsOnNoMoreThreadsThanTheProcessorsAndSaysSo) {
    solve_cli::TwoMaps();
    const std::string map = Save("two-maps.map");
    Result r = Run("solve '" + map + "' '" + dir + "/solved.map' --tolerance 0 --threads 256");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string n = std::to_string(process::UsableProcessors());
    EXPECT_NE(r.err.find("--threads 256: the program may run on " + n +
                         " processor(s); the search runs on " + n + " thread(s)"),
              std::string::npos)
        << r.err;
}

TEST_F(Batch, SolveTellsAMapItCannotSaveBeforeItSearches) {
    // A file size limit stands for a full disk: the maps would not fit, which is said at once,
    // before the search and its list, and nothing is written.
    solve_cli::TwoMaps();
    const std::string map = Save("two-maps.map");
    const std::string out = dir + "/solved.map";
    Result r =
        Run("solve '" + map + "' '" + out + "' --tolerance 0", "ulimit -f 8; trap '' XFSZ; ");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot write " + out + ": file too large; nothing was saved"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.out.find("map 1:"), std::string::npos) << r.out;
    EXPECT_FALSE(testsupport::PathExists(out));
}

TEST_F(Batch, SolveWithTooLittleMemoryEndsWithTheReasonNeverWithAnAbort) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "an address-space limit leaves the sanitizer no room for its shadow memory";
#endif
    // Eight threads on a deep search within too little address space: each thread takes its
    // memory (its stack, its blocks) as it starts and as the search goes deeper, and what the
    // system refuses ends the run with a word. How much is too little depends on the threads
    // the processors allow and on the libraries loaded: from 100 MB (too little for eight
    // threads) the limit is halved towards what the program needs to start (below that the
    // dynamic loader fails, before the program) until the system refuses the search. Every run
    // on the way ends as a run does, never with an abort.
    solve_cli::SixtyCuts();
    const std::string map = Save("sixty-cuts.map");
    long enough = 100000, tooLittle = 0; // kB
    bool refused = false;
    for (long limit = enough; !refused && enough - tooLittle > 1000;
         limit = (tooLittle + enough) / 2) {
        Result r = Run("solve '" + map + "' '" + dir + "/solved.map' --threads 8 --time-limit 1",
                       "ulimit -v " + std::to_string(limit) + "; ");
        const bool notStarted = r.status == 127 && r.err.find("error while loading shared "
                                                              "libraries") != std::string::npos;
        refused = r.err.find("zuben-batch: out of memory: the system refused the memory the "
                             "search needed; nothing written") != std::string::npos;
        if (notStarted) {
            tooLittle = limit;
        } else if (refused) {
            EXPECT_EQ(r.status, 1) << r.err;
        } else {
            // The search had what it needed until its time limit.
            ASSERT_TRUE(r.status == 0 || (r.status == 1 && r.err.find("no map found before the "
                                                                     "search ended") !=
                                                               std::string::npos))
                << "within " << limit << " kB: status " << r.status << "\n" << r.err;
            enough = limit;
        }
    }
    EXPECT_TRUE(refused) << "no limit between " << tooLittle << " and " << enough
                         << " kB made the system refuse the search";
}

TEST_F(Batch, SolveListsEachMapWithItsProbabilityAndTheScoreBeside) {
    // The two maps that explain the lanes come first, as likely as each other; maps that hide
    // a cut more (a piece below 0.1 kB at an end) follow, far less likely, and the
    // probabilities of all the maps counted add up to 1.
    solve_cli::TwoMaps();
    const std::string map = Save("two-maps.map");
    Result r = Run("solve '" + map + "' '" + dir + "/solved.map' --tolerance 0 --list 2");
    ASSERT_EQ(r.status, 0) << r.err;
    double first = 0, second = 0, rest = 0;
    ASSERT_EQ(std::sscanf(r.out.c_str(), "map 1: probability %lf, score 0.0000", &first), 1);
    const size_t two = r.out.find("map 2: probability");
    ASSERT_NE(two, std::string::npos) << r.out;
    ASSERT_EQ(std::sscanf(r.out.c_str() + two, "map 2: probability %lf, score 0.0000", &second), 1);
    const size_t more = r.out.find("more map(s) not listed, probability ");
    ASSERT_NE(more, std::string::npos) << r.out;
    ASSERT_EQ(
        std::sscanf(r.out.c_str() + r.out.find("probability", more), "probability %lf", &rest), 1);
    EXPECT_NEAR(first, second, 0.05);
    EXPECT_GT(first + second, 0.5); // the two together are likelier than all the others
    EXPECT_NEAR(first + second + rest, 1, 0.002);
    EXPECT_NE(r.out.find("search complete"), std::string::npos) << r.out;
}

TEST_F(Batch, SuggestNamesTheDigestThatTellsTheMapsApartWithTheBandsOfEach) {
    // A cuts in the middle of 12 kB, B 4 kB from it, C 3 kB from it: the lanes cannot tell
    // whether B and C lie on the same side of A; only a digest with both B and C tells it.
    StartWork(work, 12, false);
    AddEnzyme(work, "A", 'A', {});
    AddEnzyme(work, "B", 'B', {});
    AddEnzyme(work, "C", 'C', {});
    AddLane(work, "A", {1}, {6, 6});
    AddLane(work, "B", {2}, {10, 2});
    AddLane(work, "C", {3}, {9, 3});
    AddLane(work, "AB", {1, 2}, {6, 4, 2});
    AddLane(work, "AC", {1, 3}, {6, 3, 3});
    const std::string map = Save("three.map");
    Result r = Run("suggest '" + map + "' --tolerance 0");
    ASSERT_EQ(r.status, 0) << r.err;
    // The two maps are as likely as each other; maps that hide cuts follow, far less likely.
    double first = 0, second = 0;
    const size_t likeliest = r.out.find("the likeliest: ");
    ASSERT_NE(likeliest, std::string::npos) << r.out;
    ASSERT_EQ(std::sscanf(r.out.c_str() + likeliest, "the likeliest: map 1 %lf map 2 %lf", &first,
                          &second),
              2)
        << r.out;
    EXPECT_NEAR(first, second, 0.001);
    EXPECT_GT(first + second, 0.7);
    // The first digest holds B and C, tells the two maps apart on every gel, and shows the
    // bands each of them predicts for it: not the same.
    const size_t one = r.out.find("digest 1: ");
    ASSERT_NE(one, std::string::npos) << r.out;
    const std::string line = r.out.substr(one, r.out.find('\n', one) - one);
    EXPECT_NE(line.find("B+C"), std::string::npos) << line;
    EXPECT_NE(line.find("tells map 1 from map 2 in 100 % of gels"), std::string::npos) << line;
    auto bandsOf = [&](const std::string& which) {
        const size_t at = r.out.find("\n  " + which + " (", one);
        return at == std::string::npos ? std::string()
                                       : r.out.substr(at, r.out.find('\n', at + 1) - at);
    };
    const std::string map1 = bandsOf("map 1"), map2 = bandsOf("map 2");
    ASSERT_FALSE(map1.empty() || map2.empty()) << r.out;
    EXPECT_NE(map1.substr(map1.find(':')), map2.substr(map2.find(':'))) << r.out;
    EXPECT_EQ(Run("suggest").status, 2);
}

TEST_F(Batch, SolveWritesTheRankedMapsAndSaysTheSearchWasComplete) {
    solve_cli::TwoMaps();
    const std::string map = Save("two-maps.map");
    const std::string out = dir + "/solved.map";
    Result r =
        Run("solve '" + map + "' '" + out + "' --by-score --tolerance 0 --solutions 3 --threads 2");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("map 1: score 0.0000"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("map 2: score 0.0000"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("map 3:"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("search complete"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("only 2 map(s) found"), std::string::npos) << r.err;
    // Both maps are work files ZUBEN reads, with the lanes as they were and no stray cut.
    for (const std::string& name : {out, dir + "/solved-2.map"}) {
        SetDefaultWork(work);
        ASSERT_EQ(LoadWork(work, name).reason, "") << name;
        EXPECT_EQ(work.laneCount, 3);
        EXPECT_EQ(work.enzymes[1].cutCount, 2);
        EXPECT_EQ(work.enzymes[2].cutCount, 2);
        RebuildCutList(cutList, work);
        SortAllLaneFragments(work, cutList);
        EXPECT_LT(TotalScore(work), 0.01) << name; // cuts rounded to 4 decimals
    }
    EXPECT_FALSE(testsupport::PathExists(dir + "/solved-3.map"));
}

TEST_F(Batch, SolveEndsAtItsTimeLimitWhenTheLanesLeaveTheCutCountsOpen) {
    // Ten enzymes, only the last alone and all ten together: the lanes allow a great many cut
    // counts and maps. The search ends at one of its limits and says so, and the best maps
    // found by then are written.
    StartWork(work, 20, false);
    for (char c = 'A'; c <= 'J'; ++c)
        AddEnzyme(work, std::string(1, c), c, {});
    AddLane(work, "J", {10}, {12, 8});
    AddLane(work, "all", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2});
    const std::string map = Save("open-counts.map");
    const std::string out = dir + "/solved.map";
    Result r = Run("solve '" + map + "' '" + out + "' --time-limit 1");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("search ended"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("search complete"), std::string::npos) << r.out;
    EXPECT_TRUE(testsupport::PathExists(out));
}

TEST_F(Batch, SolveTakesACutFixedTwiceAsFixedOnce) {
    solve_cli::TwoMaps();
    MapEnzyme& a = work.enzymes[1];
    a.cutCount = 2;
    a.cuts[1] = 1.0 / 12; // the sites of the first map
    a.cuts[2] = 5.0 / 12;
    const std::string map = Save("fixed.map");
    const std::string out = dir + "/solved.map";
    auto listed = [&](const std::string& fixes) {
        Result r = Run("solve '" + map + "' '" + out + "' --tolerance 0 " + fixes);
        EXPECT_EQ(r.status, 0) << r.err;
        return r.out.substr(0, r.out.rfind(" search nodes")); // without the time taken
    };
    const std::string once = listed("--fix 1.1");
    EXPECT_NE(once.find("map 2:"), std::string::npos) << once; // both maps cut there
    EXPECT_EQ(listed("--fix 1.1 --fix 1.1"), once);
}

TEST_F(Batch, SolveWritesNoMapWhenOneOfItsFilesCannotBeWritten) {
    solve_cli::TwoMaps();
    const std::string map = Save("two-maps.map");
    const std::string out = dir + "/solved.map";
    ASSERT_EQ(mkdir((dir + "/solved-2.map").c_str(), 0755), 0);
    Result r = Run("solve '" + map + "' '" + out + "' --tolerance 0 --solutions 2");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(
        r.err.find("cannot write " + dir + "/solved-2.map: is a directory; nothing was saved"),
        std::string::npos)
        << r.err;
    EXPECT_FALSE(testsupport::PathExists(out));
}

TEST_F(Batch, SolveRefusesBadInputAndWritesNothing) {
    const std::string out = dir + "/never.map";
    struct Bad {
        const char* what;
        void (*make)();
        const char* says;
    };
    const Bad cases[] = {
        {"no single digest",
         [] {
             solve_cli::TwoMaps();
             work.lanes[1] = work.lanes[3];
             work.laneCount = 1;
         },
         "single digest"},
        {"sum beyond the size",
         [] {
             solve_cli::TwoMaps();
             work.sequenceSize = 10;
         },
         "add up to"},
        {"every band 0 kB",
         [] {
             solve_cli::TwoMaps();
             for (int l = 1; l <= work.laneCount; ++l)
                 for (int k = 1; k <= work.lanes[l].observedCount; ++k)
                     work.lanes[l].observed[k] = 0;
         },
         "every band of the lanes is 0 kB or less"},
    };
    for (const Bad& b : cases) {
        SCOPED_TRACE(b.what);
        b.make();
        const std::string map = Save("bad.map");
        Result r = Run("solve '" + map + "' '" + out + "'");
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(b.says), std::string::npos) << r.err;
        EXPECT_FALSE(testsupport::PathExists(out));
    }
    // Eleven enzymes: the work file itself is refused.
    solve_cli::TwoMaps();
    std::string text = FormatWork(work);
    const std::string map = dir + "/eleven.map";
    text.replace(text.find("Total enzymes     : 2"), 21, "Total enzymes     : 11");
    for (int e = 3; e <= 11; ++e)
        text += "Enzyme            : X\r\n  Abbreviation    : X\r\n  No. of cuts     : 0\r\n"
                "  what cuts       : \r\n";
    {
        std::ofstream f(map, std::ios::binary);
        f << text;
    }
    Result r = Run("solve '" + map + "' '" + out + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("invalid work-file"), std::string::npos) << r.err;
    EXPECT_FALSE(testsupport::PathExists(out));
    EXPECT_EQ(Run("solve '" + map + "' '" + out + "' --tolerance x").status, 1);
    EXPECT_EQ(Run("solve '" + map + "'").status, 2);
}
