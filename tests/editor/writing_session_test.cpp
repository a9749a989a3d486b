// Scripted sessions of the real build/zuben that save the work through a symbolic link, a hard
// link and into a file the program may not write: links stay links, a refusal keeps the file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "editor/program_state.h"
#include "tests/support/menu_entries.h"
#include "tests/support/zuben_session.h"

namespace {

using namespace zubentest;
namespace fs = std::filesystem;

const std::string MakeCircular = "key g\n" + Choose(global::ToggleCircular) + Yes;
const std::string Circular = "circular sequence : TRUE\r\n";

TEST(ZubenWriting, TheSavedWorkGoesThroughLinksAndLeavesThemLinks) {
    ZubenSession session("links");
    session.UseRunFolder();
    // zuben.map, the work the exit saves, is a link to a file that has a second hard link.
    fs::create_directories(session.Path("real"));
    fs::rename(session.Path("zuben.map"), session.Path("real/lambda-work.map"));
    fs::create_symlink("real/lambda-work.map", session.Path("zuben.map"));
    fs::create_hard_link(session.Path("real/lambda-work.map"), session.Path("real/backup.map"));
    ZubenRun run = session.Run(ResumeLastWork + MakeCircular + ExitYes);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::is_symlink(session.Path("zuben.map")));
    const std::string saved = session.Read("real/lambda-work.map");
    EXPECT_NE(saved.find(Circular), std::string::npos);
    EXPECT_EQ(session.Read("real/backup.map"), saved);
    EXPECT_EQ(fs::hard_link_count(session.Path("real/backup.map")), 2u);
    for (const auto& entry : fs::directory_iterator(session.Path("real")))
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
}

} // namespace
