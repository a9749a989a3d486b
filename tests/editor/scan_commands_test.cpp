// The scanned-gel procedure driven by scripted mouse and keys: reference lines, marker bands
// and the lanes' fragments sized through the spline; the refusals (steep lines, clicks where
// the lines meet, too few bands), the 30-fragment limit, and files that cannot be shown.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "editor/program_state.h"
#include "editor/scan_commands.h"
#include "model/configuration.h"
#include "model/tables.h"
#include "model/work.h"
#include "platform/event_script.h"
#include "scan/calibration.h"
#include "model/work_file.h"
#include "tests/editor/screen_support.h"
#include "tests/scan/tif_support.h"
#include "tests/support/menu_entries.h"
#include "tests/support/zuben_session.h"
#include "tests/support/scripted_screen.h"
#include "toolkit/file_chooser.h"
#include "image/image_writer.h"
#include "image/ladders.h"
#include "image/synthetic_gel.h"
#include "tests/support/files.h"

namespace {

constexpr int ScanBackground = 1, ScanBorder = 2, ScanHighlight = 3, ScanStandard = 14;

std::string Drag(int x1, int y1, int x2, int y2) {
    return "move " + std::to_string(x1) + " " + std::to_string(y1) + "\ndown left\nmove " +
           std::to_string((x1 + x2) / 2) + " " + std::to_string((y1 + y2) / 2 + 3) + "\nmove " +
           std::to_string(x2) + " " + std::to_string(y2) + "\nup left\n";
}

std::string Left(int x, int y) {
    return "click left " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

const std::string Right = "click right\n";

// The lines every session draws: the top one tilted, the lower one straight.
const ReferenceLines Lines{{40, 60, 560, 70}, {40, 380, 560, 380}};
const std::string DrawLines = Drag(40, 60, 560, 70) + Drag(560, 380, 40, 380);

// The size that marker bands clicked at x = 200 (row, size) give for a click at (x, y) between
// the session's reference lines.
double Expected(int x, int y, const std::vector<std::pair<int, double>>& knots) {
    Calibration c;
    double last = NoBandYet, r = 0;
    for (auto [ky, size] : knots) {
        EXPECT_TRUE(RelativeDistance(Lines, 200, ky, r));
        AcceptMarkerBand(c, r, size, last);
    }
    SplineSetup(c);
    EXPECT_TRUE(RelativeDistance(Lines, x, y, r));
    return CalibratedSize(r, c);
}

class ScanGelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        screen_test::StartEditorScreen();
        zuben.settings.config.c_scan = {ScanBackground, ScanBorder, ScanHighlight, ScanStandard};
        screen_test::ExampleWork();
        zuben.map.work.laneCount = 2;
        zuben.map.work.lanes[1].name = "E";
        zuben.map.work.lanes[2].name = "EB";
        zuben.tables.markers = MarkerTable{};
        zuben.tables.markers.count = 1;
        Marker& m = zuben.tables.markers.markers[1];
        m.name = "ladder";
        for (double b : {2.0, 5.0, 10.0}) // smallest first: asked for from the top down
            m.bands[++m.bandCount] = b;
        dir = testsupport::FreshFolder("zuben_scan") + "/";
        tif = dir + "gel.tif";
        testsupport::WriteFile(tif, tiftest::MakeTif(tiftest::Pattern(600, 400)));
    }
    void TearDown() override {
        EXPECT_EQ(events::Remaining(), 0) << "the procedure ended before its input was used up";
        EXPECT_EQ(CurrentWindowStack().count, 0);
        events::Clear();
    }
    // "ladder", the one marker of the fixture's table, chosen in "choose a marker".
    static std::string Ladder() {
        return zubentest::EntryKey(
            zubentest::MenuEntry(MarkerMenu(zuben.tables.markers), "ladder"));
    }
    // Runs the procedure on the script; false when it reported a failure.
    bool Run(const std::string& script, std::string& message) {
        stack_test::Script(script);
        return !ScanGel(zuben.map.work, tif, message);
    }
    std::string dir, tif;
};

TEST_F(ScanGelTest, FromTheLinesToEveryLanesFragments) {
    Work& work = zuben.map.work;
    work.lanes[2].observedCount = 1;
    work.lanes[2].observed[1] = 7.5; // typed before: the clicked ones come after it
    std::string message;
    ASSERT_TRUE(Run(DrawLines + Ladder() + Left(200, 120) + Left(200, 210) +
                        Left(200, 330) +                          // marker bands 10, 5, 2
                        Left(100, 160) + Left(200, 210) + Right + // lane E
                        Left(450, 300) + Left(450, 300) + Left(300, 40) + Right + // lane EB
                        "key x\n",                                                // return box
                    message));
    EXPECT_EQ(work.markerIndex, 1);
    const std::vector<std::pair<int, double>> knots{{120, 10}, {210, 5}, {330, 2}};
    ASSERT_EQ(work.lanes[1].observedCount, 2);
    EXPECT_NEAR(work.lanes[1].observed[1], Expected(100, 160, knots), 1e-9);
    EXPECT_NEAR(work.lanes[1].observed[2], 5.0, 1e-9); // on a band of the marker
    ASSERT_EQ(work.lanes[2].observedCount, 4);
    EXPECT_EQ(work.lanes[2].observed[1], 7.5);
    EXPECT_NEAR(work.lanes[2].observed[2], Expected(450, 300, knots), 1e-9);
    EXPECT_EQ(work.lanes[2].observed[3], work.lanes[2].observed[2]); // same spot, same size
    EXPECT_GT(work.lanes[2].observed[4], 10.0); // above the top band: extrapolated
    // The reference lines and the band marks stay in the highlight colour.
    EXPECT_EQ(screen_test::Pixel(300, 65), ScanHighlight);
    EXPECT_EQ(screen_test::Pixel(300, 380), ScanHighlight);
    EXPECT_EQ(screen_test::CountInRow(209, 195, 205, ScanHighlight), 11);
}

TEST_F(ScanGelTest, ASteepLineAndAClickWhereTheLinesMeetAreAskedForAgain) {
    const Work& work = zuben.map.work;
    // Lines that meet at (440, 220): the top one falls, the lower one rises.
    const std::string lines = Drag(100, 300, 110, 60) + // steeper than 45 degrees
                              Drag(40, 60, 240, 140) + Drag(40, 380, 240, 300);
    const int meetX = 440, meetY = 220;
    testing::internal::CaptureStdout();
    std::string message;
    ASSERT_TRUE(Run(lines + Ladder() + Left(meetX, meetY) + Left(100, 100) + Right +
                        Left(100, 300) + Left(meetX, meetY) + Left(100, 200) + Right + Right +
                        "key x\n",
                    message));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::count(out.begin(), out.end(), '\a'), 2);
    ASSERT_EQ(work.lanes[1].observedCount, 1);
    // At x = 100 the top line is at 84, the lower one at 356.
    const double r10 = (100 - 84) / 272.0, r2 = (300 - 84) / 272.0, r = (200 - 84) / 272.0;
    EXPECT_NEAR(std::log(work.lanes[1].observed[1]),
                std::log(10.0) + (r - r10) / (r2 - r10) * (std::log(2.0) - std::log(10.0)), 1e-9);
    EXPECT_EQ(work.lanes[2].observedCount, 0);
}

TEST_F(ScanGelTest, FewerThanTwoBandsLeaveTheLanesAsTheyAre) {
    Work& work = zuben.map.work;
    work.lanes[1].observedCount = 1;
    work.lanes[1].observed[1] = 3.3;
    struct Case {
        const char* what;
        std::string bands;
    };
    const Case cases[] = {
        {"one band clicked", Left(200, 120) + Right + Right},
        {"none clicked", Right + Right + Right},
        // A band above the one before it is not used.
        {"the second above the first", Left(200, 300) + Left(200, 120) + Right},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string message;
        // The message box is closed by a key; no lane prompt follows.
        ASSERT_TRUE(Run(DrawLines + Ladder() + c.bands + "key x\n", message));
        EXPECT_EQ(events::Remaining(), 0);
        EXPECT_EQ(work.lanes[1].observedCount, 1);
        EXPECT_EQ(work.lanes[1].observed[1], 3.3);
        EXPECT_EQ(work.lanes[2].observedCount, 0);
    }
}

TEST_F(ScanGelTest, ALaneTakesThirtyFragmentsAtMost) {
    Work& work = zuben.map.work;
    work.lanes[1].observedCount = 28;
    for (int k = 1; k <= 28; ++k)
        work.lanes[1].observed[k] = 40 - k;
    work.lanes[2].observedCount = 30;
    std::string message;
    // Lane 1 ends after its second click, lane 2 at its first, without a right click.
    ASSERT_TRUE(Run(DrawLines + Ladder() + Left(200, 120) + Left(200, 210) + Left(200, 330) +
                        Left(100, 150) + Left(100, 250) + Left(100, 200) + "key x\n",
                    message));
    EXPECT_EQ(work.lanes[1].observedCount, 30);
    EXPECT_EQ(work.lanes[1].observed[28], 12);
    EXPECT_GT(work.lanes[1].observed[29], work.lanes[1].observed[30]);
    EXPECT_EQ(work.lanes[2].observedCount, 30);
}

TEST_F(ScanGelTest, FilesThatCannotBeShownAreReportedAndChangeNothing) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    };
    const tiftest::Picture p = tiftest::Pattern(64, 40);
    const std::string good = tiftest::MakeTif(p);
    const Case cases[] = {
        {"cut short", good.substr(0, good.size() - 3), "TIF-file is damaged or cut short"},
        // A compression that neither the TIF reader nor libtiff knows (JPEG 2000); one that
        // libtiff knows is shown as a photo.
        {"compressed", tiftest::MakeTif(p, {.compression = 34712}),
         "compressed TIF-files not supported"},
        {"greyscale", tiftest::MakeTif(p, {.bitsPerSample = 8}),
         "color or greyscale TIF-files not supported"},
        {"not a TIF at all", "ZUBEN work:\r\n", "TIF-file is damaged or cut short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::WriteFile(tif, c.bytes);
        std::string message;
        EXPECT_FALSE(Run("", message));
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(zuben.map.work.lanes[1].observedCount, 0);
    }
    std::string message;
    stack_test::Script("");
    EXPECT_TRUE(ScanGel(zuben.map.work, dir + "missing.tif", message));
    EXPECT_EQ(message, "TIF-file cannot be opened");
    // A FIFO that nobody writes is refused at once: an open that waited would never return.
    ASSERT_EQ(mkfifo((dir + "fifo.tif").c_str(), 0600), 0);
    EXPECT_TRUE(ScanGel(zuben.map.work, dir + "fifo.tif", message));
    EXPECT_EQ(message, "TIF-file is not a regular file");
}

TEST_F(ScanGelTest, APromptThatCannotOpenEndsTheProcedureWithTheLanesUnchanged) {
    // A full window stack: the first prompt cannot open; its error is told with the bell.
    MenuDefinition menu = stack_test::Menu("M", 2, 2, 4);
    for (int k = 1; k <= MaxStackItems; ++k)
        ASSERT_EQ(OpenMenuItem(20 + 10 * k, 20, menu, zuben.settings.config.c_2_lev), k);
    testing::internal::CaptureStdout();
    std::string message;
    EXPECT_TRUE(Run("", message));
    EXPECT_NE(testing::internal::GetCapturedStdout().find('\a'), std::string::npos);
    EXPECT_EQ(zuben.map.work.lanes[1].observedCount, 0);
    ResetWindowStack();
}

// ---- Sessions of build/zuben ---------------------------------------------------------------

using zubentest::Choose;

class ZubenScanSession : public ::testing::Test {
  protected:
    // The run folder with pBR322 cut to its first two lanes as the last work, and gel.tif.
    void Prepare(const std::string& name, const std::string& tifBytes) {
        session = std::make_unique<zubentest::ZubenSession>(name);
        session->UseRunFolder();
        Work w;
        ASSERT_EQ(ParseWork(zubentest::FileContent(zubentest::ExampleFile("pbr322.map")), w).reason,
                  "");
        w.laneCount = 2;
        lastWork = FormatWork(w);
        session->Write("zuben.map", lastWork);
        session->Write("gel.tif", tifBytes);
    }
    // From the main loop: "new map", "add fragments on gel", "scanned TIF-file", gel.tif.
    std::string ChooseTheGel() const {
        DirectoryListing listing;
        EXPECT_TRUE(ReadDirectoryListing(session->Folder() + "/", ScanGelFiles, listing));
        int entry = 0;
        for (int k = 1; k <= listing.entryCount; ++k)
            if (listing.names[k] == "gel.tif") entry = k;
        EXPECT_GT(entry, 0);
        return "key g\n" + Choose(zubentest::global::NewMap) +
               Choose(zubentest::choose::AddFragmentsOnGel) +
               Choose(zubentest::choose::ScannedFile) + Choose(entry);
    }
    // The saved work.
    Work Saved() const {
        Work w;
        EXPECT_EQ(ParseWork(session->Read("zuben.map"), w).reason, "");
        return w;
    }
    std::unique_ptr<zubentest::ZubenSession> session;
    std::string lastWork; // the work file the session resumes
};

// The sizes of a lane largest first, as the redrawn gel leaves them.
std::vector<double> Sorted(std::vector<double> sizes) {
    std::sort(sizes.rbegin(), sizes.rend());
    return sizes;
}

void ExpectFragments(const Lane& lane, const std::vector<double>& expected) {
    ASSERT_EQ(lane.observedCount, static_cast<int>(expected.size())) << lane.name;
    for (int k = 1; k <= lane.observedCount; ++k)
        EXPECT_NEAR(lane.observed[k], expected[k - 1], 0.0005) << lane.name << " " << k;
}

TEST_F(ZubenScanSession, FromAddFragmentsOnGelToTheSavedWork) {
    Prepare("scan_to_saved", tiftest::MakeTif(tiftest::Pattern(600, 400)));
    // lambda/Hind asks for 23.13 down to 0.125: three are clicked, the others skipped.
    const std::string marker = Choose(zubentest::MarkerEntry("lambda/Hind")) + Left(200, 100) +
                               Right + Left(200, 200) + Right + Right + Left(200, 330) + Right +
                               Right;
    const std::string lanes = Left(120, 150) + Left(130, 260) + Right + Left(400, 230) + Right;
    zubentest::ZubenRun run =
        session->Run(zubentest::ResumeLastWork + ChooseTheGel() + "snapshot image.png\n" +
                     DrawLines + marker + lanes + "key x\n" + zubentest::ExitYes);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::pair<int, double>> knots{{100, 23.13}, {200, 6.557}, {330, 2.027}};
    Work saved = Saved();
    ASSERT_EQ(saved.laneCount, 2);
    ExpectFragments(saved.lanes[1],
                    Sorted({4.361, Expected(120, 150, knots), Expected(130, 260, knots)}));
    ExpectFragments(saved.lanes[2], Sorted({4.361, Expected(400, 230, knots)}));
    // The picture was shown on the cleared scan screen, set bits in the standard colour.
    zubentest::Picture image = session->Snapshot("image.png");
    ASSERT_TRUE(image.Loaded());
    const tiftest::Picture p = tiftest::Pattern(600, 400);
    int wrong = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 500; ++x)
            wrong += (image.At(6 + x, 6 + y) == image.At(1, 1)) == p.At(x, y);
    EXPECT_EQ(wrong, 0);
}

TEST_F(ZubenScanSession, AFileThatCannotBeShownIsToldOverTheRedrawnScreen) {
    const std::string whole = tiftest::MakeTif(tiftest::Pattern(200, 100));
    Prepare("scan_damaged", whole.substr(0, whole.size() / 2));
    session->Write("before.png", ""); // the chooser lists the snapshot below beside gel.tif
    zubentest::ZubenRun run =
        session->Run(zubentest::ResumeLastWork + "snapshot before.png\n" + ChooseTheGel() +
                     "snapshot told.png\nkey x\n" + "snapshot after.png\n" + zubentest::ExitYes);
    ASSERT_EQ(run.status, 0) << run.err;
    zubentest::Picture before = session->Snapshot("before.png"),
                       told = session->Snapshot("told.png"), after = session->Snapshot("after.png");
    EXPECT_EQ(zubentest::Differences(before, after), 0) << "the gel and map are drawn again";
    EXPECT_GT(zubentest::Differences(before, told), 0) << "the message box is shown";
    EXPECT_EQ(session->Read("zuben.map"), lastWork);
}

// A greyscale photo of dark bands on a light gel, as a gel imager saves it: a lambda/HindIII
// ladder in lane 1 (the marker table's first marker), then two digests, 8-bit LZW TIFF.
struct Photo {
    SyntheticGelSpec spec;
    SyntheticGel gel;
    std::string bytes;
};

Photo MakePhoto() {
    Photo p;
    p.spec.width = 900;
    p.spec.height = 600;
    p.spec.bits = 8;
    p.spec.brightBands = false;
    p.spec.dust = 10;
    p.spec.lanes = {LadderLane(*FindLadder("lambda-hindiii"), 500), DigestLane({7.0, 4.0, 1.0}, 12, 400),
                    DigestLane({5.0}, 5, 200)};
    p.gel = MakeSyntheticGel(p.spec);
    TiffOptions o;
    o.bits = 8;
    o.compression = 5; // LZW
    EXPECT_FALSE(EncodeTiff(p.gel.image, o, p.bytes));
    return p;
}

// Where a pixel of the 900 x 600 photo lands on the 640 x 480 scan screen (627 x 425 shown).
int ScreenX(double x) {
    return 6 + static_cast<int>(x * 627 / 900);
}
int ScreenY(double y) {
    return 6 + static_cast<int>(y * 425 / 600);
}

TEST_F(ZubenScanSession, AGreyscalePhotoIsShownDitheredAndTwoBandsArePicked) {
    const Photo photo = MakePhoto();
    Prepare("scan_photo", photo.bytes);
    const std::vector<SyntheticBand>& bands = photo.gel.bands;
    auto click = [&](const SyntheticBand& b) { return Left(ScreenX(b.x), ScreenY(b.y)); };
    // The marker's bands are asked for from 23.13 kB down to 0.125 kB: the ladder lane's bands
    // in the order they were drawn.
    std::string marker = Choose(zubentest::MarkerEntry("lambda/Hind"));
    for (int k = 0; k < 8; ++k) marker += click(bands[k]);
    // Lane 1 of the work: the photo's 7 and 4 kB bands; lane 2: none.
    const std::string lanes = click(bands[8]) + click(bands[9]) + Right + Right;
    const std::string lines = Drag(10, 30, 620, 30) + Drag(10, 400, 620, 400);
    zubentest::ZubenRun run = session->Run(zubentest::ResumeLastWork + ChooseTheGel() + "snapshot photo.png\n" +
                                           lines + marker + lanes + "key x\n" + zubentest::ExitYes);
    ASSERT_EQ(run.status, 0) << run.err;
    const Work saved = Saved();
    ASSERT_EQ(saved.lanes[1].observedCount, 3); // the one it had, and the two picked
    std::vector<double> picked(saved.lanes[1].observed + 1, saved.lanes[1].observed + 4);
    std::sort(picked.rbegin(), picked.rend());
    EXPECT_NEAR(picked[0] / 7.0, 1, 0.05);
    EXPECT_NEAR(picked[2] / 4.0, 1, 0.05);
    EXPECT_EQ(saved.lanes[2].observedCount, 1);
    // The photo was shown with its dark bands as set pixels (standard colour, the colour no
    // pixel of the cleared screen has): many across a band of the ladder, few on the gel
    // between bands.
    zubentest::Picture shot = session->Snapshot("photo.png");
    ASSERT_TRUE(shot.Loaded());
    const std::uint32_t background = shot.At(1, 1);
    auto setPixels = [&](int y) {
        int set = 0;
        const int x0 = ScreenX(photo.gel.lanes[0].xMiddle - 0.3 * photo.gel.lanes[0].width);
        const int x1 = ScreenX(photo.gel.lanes[0].xMiddle + 0.3 * photo.gel.lanes[0].width);
        for (int x = x0; x <= x1; ++x) set += shot.At(x, y) != background;
        return std::pair{set, x1 - x0 + 1};
    };
    auto [onBand, across] = setPixels(ScreenY(bands[3].y)); // 4.361 kB
    EXPECT_GT(onBand, across / 4);
    auto [between, across2] = setPixels((ScreenY(bands[5].y) + ScreenY(bands[6].y)) / 2); // 0.564 .. 2.027 kB
    EXPECT_LT(between, across2 / 10);
}

} // namespace
