// Scripted sessions of the real build/zuben: the commands that write a file say where it went
// in one line ("save work", "report results" to a file, "ORVA to file"), and "about ZUBEN"
// names the place of the user guide.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/menu_entries.h"
#include "tests/support/zuben_session.h"

namespace {

using namespace zubentest;

std::string Type(const std::string& text) {
    return "key " + text + "{Enter}\n";
}
const std::string Dismiss = "key x\n";

// "saved to PATH" on one line, or, with a path too long for one, "saved to" on a line and the
// path on the next, cut into lines of 78 characters (the widest box) when it is longer still:
// the build folder's path, and so the length, is the checkout's.
::testing::AssertionResult ToldSaved(const Picture& picture, const std::string& path) {
    if (picture.Shows("saved to " + path)) return ::testing::AssertionSuccess();
    bool shown = picture.Shows("saved to");
    for (std::size_t from = 0; shown && from < path.size(); from += 78)
        shown = picture.Shows(path.substr(from, 78));
    if (shown) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no \"saved to " << path << "\"";
}

TEST(FeedbackSession, EveryFileWrittenIsToldWithItsPlace) {
    struct Case {
        const char* name;
        std::string commands; // from the global menu opened by the key G
        const char* file;
    } cases[] = {
        {"save_work", Choose(global::SaveWork) + Type("puc19"), "puc19.map"},
        {"report",
         Choose(global::ReportResults) + Choose(report::ToFile) + Type("results.txt") +
             "key {Esc}\n",
         "results.txt"},
        {"orva", Choose(global::HardcopyScreen) + Choose(print::OrvaToFile) + Type("screen.orv"),
         "screen.orv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZubenSession session(std::string("feedback_") + c.name);
        session.UseRunFolder();
        // The metafile is written once the global menu has closed; the others leave it open.
        const std::string after = std::string(c.name) == "orva" ? "" : Choose(global::QuitThisMenu);
        ZubenRun run = session.Run(ResumeLastWork + "key g\n" + c.commands + "snapshot told.png\n" +
                                   Dismiss + after + ExitYes);
        ASSERT_EQ(run.status, 0) << run.err;
        ASSERT_TRUE(session.Exists(c.file));
        EXPECT_TRUE(ToldSaved(session.Snapshot("told.png"), session.Path(c.file)));
    }
}

TEST(FeedbackSession, AboutNamesThePlaceOfTheGuide) {
    ZubenSession session("feedback_about");
    session.UseRunFolder();
    ZubenRun run = session.Run(ResumeLastWork + "key g\n" + Choose(global::AboutZuben) +
                               "snapshot about.png\n" + Dismiss + Dismiss +
                               Choose(global::QuitThisMenu) + ExitYes);
    ASSERT_EQ(run.status, 0) << run.err;
    // The build tree's ZUBEN has no installed guide: it names the one of its sources.
    const std::string guide =
        (std::filesystem::path(ExampleFile("zuben.enz")).parent_path().parent_path() / "docs" /
         "zuben.md")
            .string();
    ASSERT_TRUE(std::filesystem::exists(guide));
    const Picture about = session.Snapshot("about.png");
    EXPECT_TRUE(about.Shows("user guide:"));
    // On a line of its own, cut into lines of 77 characters (the widest box) when it is longer.
    for (std::size_t from = 0; from < guide.size(); from += 77)
        EXPECT_TRUE(about.Shows(guide.substr(from, 77))) << guide.substr(from, 77);
}

} // namespace
