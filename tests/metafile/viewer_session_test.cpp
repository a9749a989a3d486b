// orvaview as the user runs it, in scripted headless sessions: the snapshot shows the replayed
// picture, Enter or the close button ends it, errors end it with a message and a status.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "metafile/viewer.h"
#include "platform/graphics.h"
#include "platform/png_writer.h"
#include "tests/support/safe_writing_cases.h"

namespace {

// Starts the orvaview program through a shell and checks what comes back: exit status, output text
// and the PNG left by a scripted snapshot. Tests write a metafile and an event script into a
// folder of their own, Run or Command turns them into a Session, and PngPixels loads the picture
// for comparison. The first test also replays its metafile inside this process, so the framebuffer
// of the graphics layer can be held against the snapshot.
const std::string Program = std::string(ZUBEN_BINARY_DIR) + "/orvaview";
const std::string Init = "INIT 639 479 15\r\n*    9 2 0\r\n*    \r\n";

struct Session {
    // Stays -1 when the pipe cannot be opened or the shell does not exit normally, so a check for
    // status 0 fails then.
    int status = -1;
    std::string output; // standard output and standard error
};

class ViewerSessionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(Program)) << Program << " is not built";
        dir = std::filesystem::temp_directory_path() /
              ("orvaview_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
        gfx::CloseGraph();
    }
    std::string Write(const std::string& name, const std::string& text) {
        std::string path = (dir / name).string();
        // The temporary stream is destroyed at the end of this statement, so the file is closed
        // before its path is handed to a child process.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // Runs orvaview with the arguments and the event script; stdin is empty.
    Session Run(const std::string& arguments, const std::string& script) {
        std::string events = Write("events.txt", script);
        // The shell splits arguments at blanks, so a caller with a path that may hold some has to
        // quote it, as the snapshot test does with its golden file. Standard error joins the pipe
        // because popen reads standard output alone.
        return Command("ZUBEN_EVENTS='" + events + "' '" + Program + "' " + arguments +
                       " </dev/null 2>&1");
    }
    // Runs a shell command line, collecting its output and exit status.
    Session Command(const std::string& command) {
        Session session;
        std::FILE* pipe = ::popen(command.c_str(), "r");
        if (pipe == nullptr) return session;
        char buffer[512];
        size_t n;
        // Reads up to the end of the output before pclose; closing the pipe earlier could kill a
        // program still writing to it.
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            session.output.append(buffer, n);
        int status = ::pclose(pipe);
        // pclose returns a wait status, not the exit status: on Linux an exit with 2 arrives as
        // 512 and has to be unpacked.
        session.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return session;
    }
    std::filesystem::path dir;
};

// The RGB pixels of a PNG file; empty when it cannot be read.
std::vector<std::uint8_t> PngPixels(const std::string& path, int& width, int& height) {
    std::vector<std::uint8_t> rgb;
    width = height = 0;
    if (!pngfile::ReadRgb(path, width, height, rgb)) rgb.clear();
    return rgb;
}

TEST_F(ViewerSessionTest, SnapshotShowsTheSamePictureAsAReplayInProcess) {
    std::string metafile = std::string(ZUBEN_SOURCE_DIR) + "/tests/output/golden/picture.orv";
    std::string png = (dir / "shown.png").string();
    Session s = Run("'" + metafile + "'", "snapshot " + png + "\nkey {Enter}\n");
    EXPECT_EQ(s.status, 0) << s.output;
    EXPECT_EQ(s.output, "");
    int w, h;
    std::vector<std::uint8_t> shown = PngPixels(png, w, h);
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 480);

    ASSERT_EQ(viewer::ViewerReplay(metafile, nullptr).status, viewer::ReplayStatus::Done);
    gfx::FrameView frame;
    gfx::GetVisualFrame(frame);
    EXPECT_TRUE(shown == pngfile::FrameToRgb(frame)) << "the snapshot differs from the replay";
}

TEST_F(ViewerSessionTest, LineLandsOnItsPixelsInTheRecordedColour) {
    std::string metafile = Write("line.orv", Init + "SCOL 4\r\nLINE 10 20 30 20\r\n");
    std::string png = (dir / "shown.png").string();
    Session s = Run(metafile, "snapshot " + png + "\nkey {Enter}\n");
    EXPECT_EQ(s.status, 0) << s.output;
    int w, h;
    std::vector<std::uint8_t> rgb = PngPixels(png, w, h);
    ASSERT_EQ(w, 640);
    // Packs a pixel as 0xRRGGBB from three bytes in row order: (10, 20) in a 640 wide picture
    // starts at byte (20 * 640 + 10) * 3 = 38430.
    auto at = [&](int x, int y) {
        const std::uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
        return (p[0] << 16) | (p[1] << 8) | p[2];
    };
    EXPECT_EQ(at(10, 20), at(30, 20));
    EXPECT_NE(at(10, 20), at(9, 20));
    EXPECT_EQ(at(9, 20), 0x000000);           // black background
    EXPECT_EQ(at(20, 20) & 0x00FFFF, 0x0000); // red: no green, no blue
    EXPECT_GT(at(20, 20) >> 16, 0x80);
}

TEST_F(ViewerSessionTest, WaitsForEnterAfterAFileOfFormatErrorsOnly) {
    std::string metafile = Write("bad.orv", Init + "ABCD 1 2\r\n*    3\r\n");
    std::string png = (dir / "shown.png").string();
    // Other keys do not end the picture; the script's end while it waits is status 3.
    Session waiting = Run(metafile, "key x{Esc}\n");
    EXPECT_EQ(waiting.status, 3);
    EXPECT_NE(waiting.output.find("input script ended"), std::string::npos);
    Session s = Run(metafile, "key {Enter}\n");
    EXPECT_EQ(s.status, 0);
    EXPECT_EQ(s.output, "Format error in ORVA file at line no.4 ID:ABCD\n"
                        "Format error in ORVA file at line no.5 ID:*   \n");
}

TEST_F(ViewerSessionTest, WithoutWindowOrScriptALineOnStandardInputEndsIt) {
    std::string metafile = Write("line.orv", Init + "LINE 0 0 5 5\r\n");
    // One input gives a line, the other ends at once; both have to release the wait. The variable
    // stands after the pipe sign, so it is set for orvaview, whose status is also the one the
    // pipeline returns.
    for (const char* input : {"printf 'x\\n' | ", "true | "}) {
        Session s = Command(std::string(input) + "ZUBEN_HEADLESS=1 '" + Program + "' " + metafile +
                            " 2>&1");
        EXPECT_EQ(s.status, 0) << input << s.output;
        EXPECT_EQ(s.output, "");
    }
}

TEST_F(ViewerSessionTest, ClosingTheWindowEndsTheProgram) {
    std::string metafile = Write("line.orv", Init + "LINE 0 0 5 5\r\n");
    Session s = Run(metafile, "close\n");
    EXPECT_EQ(s.status, 0) << s.output;
}

TEST_F(ViewerSessionTest, ErrorsEndTheProgramWithOneLineAndAStatus) {
    std::string png = (dir / "shown.png").string();
    // The snapshot would be taken once the program waits for events, so a missing PNG shows that
    // it ended before.
    std::string script = "snapshot " + png + "\nkey {Enter}\n";
    std::string unreadable = Write("x.orv", Init + "SCOL 2\r\nLINE 5 five 6 7\r\n");
    std::string noInit = Write("y.orv", "LINE 0 0 5 5\r\n" + Init);
    struct Case {
        std::string arguments;
        std::string message;
    } cases[] = {
        {"", "orvaview: no metafile named. Usage: orvaview FILE\n"},
        {(dir / "missing.orv").string(), "orvaview: cannot open the ORVA file " +
                                             (dir / "missing.orv").string() +
                                             ": No such file or directory\n"},
        {unreadable, "orvaview: Unreadable number in ORVA file at line no.5: five\n"},
        // The graphics interface's own report, as it stands.
        {noInit, "BGI Error: Graphics not initialized (use InitGraph)\n"},
    };
    std::string events = Write("events.txt", script);
    std::string errors = (dir / "errors.txt").string();
    for (const Case& c : cases) {
        // The message goes to standard error alone.
        Session s = Command("ZUBEN_EVENTS='" + events + "' '" + Program + "' " + c.arguments +
                            " </dev/null 2>'" + errors + "'");
        EXPECT_NE(s.status, 0) << c.arguments;
        EXPECT_EQ(s.output, "") << c.arguments;
        EXPECT_EQ(safe_writing_test::ReadAll(errors), c.message);
        EXPECT_FALSE(std::filesystem::exists(png)) << "the program waited for the user";
    }
}

TEST_F(ViewerSessionTest, SnapshotsPassTheCasesOfEveryWriterAndAFailedOneEndsTheProgram) {
    std::string metafile = Write("line.orv", Init + "LINE 0 0 5 5\r\n");
    chmod(dir.c_str(), 0777); // the unprivileged viewer reads the metafile, writes its script
    std::filesystem::create_directory(dir / "cases");
    safe_writing_test::ExpectSafeWriting(
        [&](const std::string& name) {
            // getpid is asked at each call, so a writing case that runs in a forked child gets a
            // script name of its own.
            std::string script = Write("events_" + std::to_string(getpid()) + ".txt",
                                       "snapshot " + name + "\nkey {Enter}\n");
            Session s = Command("ZUBEN_EVENTS='" + script + "' '" + Program + "' " + metafile +
                                " </dev/null 2>&1");
            return s.status == 0;
        },
        (dir / "cases").string());
    // A folder in the place of the PNG makes the write fail whatever rights the user has.
    std::filesystem::create_directory(dir / "taken.png");
    Session s = Run(metafile, "snapshot " + (dir / "taken.png").string() + "\nkey {Enter}\n");
    // 2 is a failed script command; 3 is the status when the script runs out, seen in the format
    // error test.
    EXPECT_EQ(s.status, 2);
    EXPECT_EQ(s.output, "event script " + (dir / "events.txt").string() + ", line 1: snapshot " +
                            (dir / "taken.png").string() + ": cannot write: is a directory\n");
}

} // namespace
