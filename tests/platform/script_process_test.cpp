// Scripted sessions as processes: the test program run with ZUBEN_EVENTS, its output, its exit
// status and its snapshots.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/png_writer.h"
#include "tests/support/display_process.h"
#include "tests/support/files.h"

namespace {

struct ProbeRun {
    int status = -1;
    std::vector<std::string> out;
    std::string err;
};

// The test program in the given mode with the script (none when empty), headless.
ProbeRun RunProbe(const std::string& mode, const std::string& script, const std::string& tag) {
    std::vector<std::string> env = {"ZUBEN_HEADLESS", "ZUBEN_EVENTS", "DISPLAY"};
    if (!script.empty()) {
        testsupport::WriteFile(tag + ".events", script);
        env.push_back("ZUBEN_EVENTS=" + tag + ".events");
    } else {
        env.push_back("ZUBEN_HEADLESS=1");
    }
    proc::Child child = proc::Start({DISPLAY_PROBE, mode}, env, tag + ".err");
    ProbeRun run;
    run.status = proc::Finish(child, run.out);
    run.err = testsupport::ReadFile(tag + ".err");
    return run;
}

using Lines = std::vector<std::string>;

TEST(ScriptProcess, BadLineEndsWithItsMessage) {
    ProbeRun run = RunProbe("wait-enter", "key a\n# fine\njump 1 2\nkey {Enter}\n", "bad_line");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "event script bad_line.events, line 3: unknown event \"jump\"\n");
    EXPECT_EQ(run.out, Lines{}); // before anything was drawn or read
}

TEST(ScriptProcess, MissingScriptEndsWithItsMessage) {
    std::vector<std::string> env = {"ZUBEN_HEADLESS", "ZUBEN_EVENTS=no_such.events"};
    proc::Child child = proc::Start({DISPLAY_PROBE, "wait-enter"}, env, "missing.err");
    std::vector<std::string> out;
    EXPECT_EQ(proc::Finish(child, out), 2);
    EXPECT_EQ(testsupport::ReadFile("missing.err"), "event script no_such.events: not found\n");
}

TEST(ScriptProcess, UsedUpScriptEndsWithStatus3) {
    ProbeRun run = RunProbe("wait-enter", "key x\n", "used_up");
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.out, (Lines{"ready", "key 120"}));
    EXPECT_EQ(run.err, "input script ended\n");
}

TEST(ScriptProcess, HeadlessWithoutScriptNeverWaits) {
    for (const char* mode : {"wait-enter", "events"}) {
        ProbeRun run = RunProbe(mode, "", std::string("no_script_") + mode);
        EXPECT_EQ(run.status, 3) << mode;
        EXPECT_EQ(run.out, Lines{"ready"}) << mode;
        EXPECT_EQ(run.err, "input script ended\n") << mode;
    }
}

TEST(ScriptProcess, NoDisplayMeansNoGraphics) {
    // Neither headless nor a display to open a window on: InitGraph fails.
    std::vector<std::string> env = {"ZUBEN_HEADLESS", "ZUBEN_EVENTS", "DISPLAY", "WAYLAND_DISPLAY",
                                    "SDL_VIDEODRIVER"};
    proc::Child child = proc::Start({DISPLAY_PROBE, "wait-enter"}, env, "no_display.err");
    std::vector<std::string> out;
    EXPECT_EQ(proc::Finish(child, out), 1);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].rfind("InitGraph: -", 0), 0u) << out[0];
    EXPECT_EQ(testsupport::ReadFile("no_display.err"),
              "display: no window can be opened: no display (DISPLAY is not set)\n");
}

TEST(ScriptProcess, TextModeAndBackInAScript) {
    ProbeRun run = RunProbe("wait-enter", "key h\nkey x\nkey {Enter}\n", "text_mode");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              (Lines{"ready", "key 104", "text mode", "key 120", "graphics mode", "key 13"}));
}

TEST(ScriptProcess, SameScriptSameSession) {
    // Clicks and keys reach a polling program in the script's order, every time.
    std::string script = "click left 10 20\nkey aB{Del}\nmove 5 5\nclick right 639 479\n"
                         "down left\ndown right\nup left\nup right\nclick left 700 -3\n"
                         "key {Enter}\n";
    Lines expected = {"ready",          "down 1 10 20",   "key 97",         "key 66",
                      "key 0",          "key 83",         "down 2 639 479", "down 1 639 479",
                      "down 3 639 479", "down 2 639 479", "down 1 639 0",   "key 13"};
    for (int round = 0; round < 2; ++round) {
        ProbeRun run = RunProbe("events", script, "same_session");
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, expected);
    }
}

TEST(ScriptProcess, CloseRequestOrEndSignalEndsEveryWaitAsEsc) {
    // Waiting in ReadKey, or polling the mouse as a menu does: the request comes in on the
    // program's own thread, then every wait ends as on Esc (the script's Enter is never reached).
    struct Case {
        const char* mode;
        const char* event;
        const char* told;
    } cases[] = {
        {"wait-enter", "close", "close requested"},
        {"events", "close", "close requested"},
        {"wait-enter", "signal TERM", "close requested by signal 15"},
        {"events", "signal INT", "close requested by signal 2"},
        {"events", "signal HUP", "close requested by signal 1"},
    };
    for (const Case& c : cases) {
        ProbeRun run = RunProbe(c.mode, std::string("key a\n") + c.event + "\nkey {Enter}\n",
                                "close_request");
        EXPECT_EQ(run.status, 0) << c.mode << " " << c.event << ": " << run.err;
        EXPECT_EQ(run.out, (Lines{"ready", "key 97", c.told, "key 27"}))
            << c.mode << " " << c.event;
    }
}

TEST(ScriptProcess, SnapshotShowsThePictureInItsColours) {
    std::remove("session_snapshot.png");
    ProbeRun run =
        RunProbe("wait-enter", "snapshot session_snapshot.png\nkey {Enter}\n", "snapshot");
    EXPECT_EQ(run.status, 0) << run.err;
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgb;
    ASSERT_TRUE(pngfile::ReadRgb("session_snapshot.png", w, h, rgb));
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 480);
    auto at = [&](int x, int y) {
        size_t i = 3 * (static_cast<size_t>(y) * w + x);
        return (unsigned{rgb[i]} << 16) | (unsigned{rgb[i + 1]} << 8) | rgb[i + 2];
    };
    // The default colours: black, red (4), light red (12), yellow (14), white (15).
    EXPECT_EQ(at(20, 30), 0x000000u);
    EXPECT_EQ(at(4 * 40 + 20, 30), 0xAA0000u);
    EXPECT_EQ(at(15 * 40 + 20, 30), 0xFFFFFFu);
    EXPECT_EQ(at(300, 100), 0xFFFFFFu); // rectangle
    EXPECT_EQ(at(539, 379), 0xFFFF55u); // end of the line drawn over its corner
    EXPECT_EQ(at(210, 320), 0xFF5555u); // bar
    EXPECT_EQ(at(639, 479), 0x5555FFu); // light blue pixel in the corner
    EXPECT_EQ(at(300, 200), 0x000000u);
}

TEST(ScriptProcess, FailedSnapshotEndsTheSessionWithItsReason) {
    ProbeRun run = RunProbe("wait-enter", "snapshot no/such/dir/x.png\nkey {Enter}\n", "snap_fail");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "event script snap_fail.events, line 1: snapshot no/such/dir/x.png: "
                       "cannot write: no such file or directory\n");
    EXPECT_EQ(run.out, Lines{"ready"}); // the Enter after it never came
}

} // namespace
