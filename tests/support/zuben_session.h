// Scripted sessions of the real build/zuben for the command tests: a folder of its own for each
// session, the bundled examples copied in, the script and the typed standard input, and what
// the program left behind (exit status, output, files, snapshots).
//
//   ZubenSession session("save_round_trip");
//   session.UseRunFolder();                       // what `make run` starts in: lambda resumed
//   ZubenRun run = session.Run(ResumeLastWork + "click right 300 200\n" + ...);
//   EXPECT_EQ(run.status, 0);
//   Picture picture = session.Snapshot("menu.png");
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/files.h"

namespace zubentest {

// Chooses entry N of the menu on top by typing its number.
std::string Choose(int entry);
// The menus' entries, the answers of the start question (ResumeLastWork, StartNewWork) and
// ExitYes: tests/support/menu_entries.h.

struct ZubenRun {
    int status = -1; // exit status; 128 + signal when killed; -1 when it hung (then killed)
    std::string out; // standard output
    std::string err; // standard error
};

// A framebuffer snapshot as RGB.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
    bool Loaded() const { return width > 0; }
    // 0x00RRGGBB of pixel (x, y).
    std::uint32_t At(int x, int y) const;
    // Where text stands written in the 8 x 8 font, readably: every pixel of a character's cell
    // that the font sets in one colour, every other pixel of the cells in one other colour (a
    // plain background, nothing else crossing it). Searched within x1..x2, y1..y2 (the cells'
    // top-left corners); the first place found, top to bottom and left to right.
    struct Place {
        bool found = false;
        int x = 0, y = 0;            // top-left corner of the first cell
        std::uint32_t colour = 0;    // of the text
        std::uint32_t background = 0;
    };
    Place Find(const std::string& text, int x1 = 0, int y1 = 0, int x2 = 1 << 20,
               int y2 = 1 << 20) const;
    bool Shows(const std::string& text) const { return Find(text).found; }
};

// Pixels in which two snapshots differ (every pixel of the larger when their sizes differ).
long Differences(const Picture& a, const Picture& b);

class ZubenSession {
  public:
    // A fresh, empty folder named after the test under the current directory.
    explicit ZubenSession(const std::string& name);

    const std::string& Folder() const { return folder_; }
    std::string Path(const std::string& file) const;
    void Write(const std::string& file, const std::string& text) const;
    std::string Read(const std::string& file) const;
    bool Exists(const std::string& file) const;
    // Copies a file of the examples folder of the source tree in (under its own name, or as).
    void CopyExample(const std::string& example, const std::string& as = "") const;
    // Fills the folder as `make run` does: tables, maps, configuration, lambda as zuben.map.
    void UseRunFolder() const;
    // Runs this program instead of build/zuben (an installed one).
    void UseProgram(const std::string& program) { program_ = program; }

    // Runs build/zuben in the folder with the script (ZUBEN_EVENTS) and input as its standard
    // input, waits for its end (a hung program is killed after timeoutMs). The user's XDG
    // folders are the folder's xdg-config and xdg-data (not there unless a test makes them), so
    // that no configuration of the account running the tests is found.
    // env: NAME=VALUE sets, NAME alone unsets.
    ZubenRun Run(const std::string& script, const std::string& input = "",
                 const std::vector<std::string>& arguments = {},
                 const std::vector<std::string>& env = {}, int timeoutMs = testsupport::HangMs) const;

    // The same, started without waiting, for tests that send signals; Finish waits.
    pid_t Start(const std::string& script, const std::string& input = "",
                const std::vector<std::string>& arguments = {},
                const std::vector<std::string>& env = {}) const;
    ZubenRun Finish(pid_t pid, int timeoutMs = testsupport::HangMs) const;

    // Run, with build/zuben on a terminal of its own (a pseudo-terminal made by script(1)); its
    // output is what the terminal showed. False when there is no script(1) to do that.
    bool RunOnTerminal(const std::string& script, const std::vector<std::string>& env,
                       ZubenRun& run) const;

    // A snapshot the script wrote ("snapshot NAME.png" names a file in the folder).
    Picture Snapshot(const std::string& file) const;

  private:
    pid_t StartProgram(const std::vector<std::string>& command, const std::string& script,
                       const std::string& input, const std::vector<std::string>& env) const;
    std::string folder_;
    std::string program_; // empty: build/zuben
};

// The path of a file of the examples folder of the source tree.
std::string ExampleFile(const std::string& name);
// The whole content of a file, byte for byte; "" when it cannot be read.
std::string FileContent(const std::string& path);

} // namespace zubentest
