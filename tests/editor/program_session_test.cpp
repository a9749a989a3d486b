// Scripted sessions of the real build/zuben: start-up with and without a configuration, the
// resumed work, saving and loading, the exit, the close button and end signals, a failed save,
// the exact-border rule of the main loop, and the shell.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/program_state.h"
#include "tests/editor/command_support.h"
#include "tests/support/menu_entries.h"
#include "tests/support/zuben_session.h"

namespace {

using namespace zubentest;

// What the first run writes before it reads the BGI path.
const std::string FirstRunText = "-------------------------- ZUBEN -----------------------\n"
                                 "\n"
                                 "The file ZUBEN.CFG is nowhere in your directory path,\n"
                                 "so it is assumed you run ZUBEN for the first time.\n"
                                 "\n"
                                 "The program will start with its default configuration now,\n"
                                 "You should save the configuration as soon as possible\n"
                                 "after changing it according to your taste.\n"
                                 "Although using ZUBEN is rather intuitive, you should have\n"
                                 "a look at the manual because there are some hidden features\n"
                                 "of this program you might miss otherwise.\n"
                                 "\n"
                                 "ZUBEN works completely in graphics mode and can be used \n"
                                 "only if a mouse driver (MS-mouse) has already been installed.\n"
                                 "This version is independent of your graphics adapter and uses\n"
                                 "the auto-detection facility of Borland(TM) BGI-drivers.\n"
                                 "for starting the program, you must enter the path, where these\n"
                                 "drivers can be found. If you do not own such drivers, you can\n"
                                 "obtain run-time versions of ZUBEN for any common graphics\n"
                                 "adapter (see the manual for details)\n"
                                 "Enter your BGI-path now (e.g. c:\\t5\\ or the like\n"
                                 "PATH : ";

// A PATH that holds no configuration file; the tables are in the session folder.
std::vector<std::string> EmptyPath(const ZubenSession& session) {
    session.CopyExample("zuben.enz");
    session.CopyExample("zuben.mrk");
    std::filesystem::create_directories(session.Path("empty"));
    return {"PATH=" + session.Path("empty")};
}

std::string CircularLine(bool circular) {
    return std::string("circular sequence : ") + (circular ? "TRUE" : "FALSE") + "\r\n";
}

bool Holds(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The global menu by key, then "toggle circular" answered yes (its default is the work's linear
// no): the work changes in memory.
const std::string MakeCircular = "key g\n" + Choose(global::ToggleCircular) + Yes;

// Sets the work-file path of the session's configuration file.
void SetWorkFilePath(const ZubenSession& session, const std::string& file,
                     const std::string& path) {
    std::string configuration = session.Read(file);
    const std::string key = "     workfile path: ";
    std::size_t at = configuration.find(key) + key.size();
    configuration.replace(at, configuration.find('\r', at) - at, path);
    session.Write(file, configuration);
}

TEST(ZubenStart, FirstRunTextThenEndOfInputCountsAsAnEmptyAnswer) {
    ZubenSession session("first_run");
    // No configuration anywhere and no answer on standard input: the program still comes up.
    ZubenRun run =
        session.Run(ResumeLastWork + "key {Esc}\n" + ExitYes, "", {}, EmptyPath(session));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.substr(0, FirstRunText.size()), FirstRunText);
    EXPECT_TRUE(session.Exists("zuben.map")) << "the confirmed exit saves the work";
}

TEST(ZubenStart, BgiPathIsOneLineAndTheRestOfTheInputIsLeft) {
    ZubenSession session("bgi_line");
    ZubenRun run = session.Run(ResumeLastWork + "key {Esc}\n" + ExitYes, "c:\\t5\\\nmore\n", {},
                               EmptyPath(session));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.substr(0, FirstRunText.size()), FirstRunText);
}

TEST(ZubenStart, RejectedConfigurationIsToldAsALineBeforeTheWindow) {
    ZubenSession session("rejected_configuration");
    session.Write("zuben.cfg", "This is no configuration\r\n");
    // The second reading, in graphics mode, tells it again in a message box.
    ZubenRun run = session.Run("key {Esc}\n" + ResumeLastWork + "key {Esc}\n" + ExitYes, "", {},
                               EmptyPath(session));
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string told = "invalid configuration file: " + session.Path("zuben.cfg") + "\n";
    EXPECT_EQ(run.out.substr(0, told.size() + FirstRunText.size()), told + FirstRunText);
}

TEST(ZubenStart, ConfigurationIsFoundThroughPathUnderTheNameOfTheArguments) {
    struct Case {
        std::vector<std::string> arguments;
        const char* file;
    } cases[] = {
        {{}, "zuben.cfg"},
        {{"mycfg"}, "mycfg.cfg"},
        {{"my.conf"}, "my.conf"},
        {{"one", "two"}, "zuben.cfg"},
    };
    int n = 0;
    for (const Case& c : cases) {
        ZubenSession session("path_" + std::to_string(++n));
        session.UseRunFolder();
        // The configuration lives only in a directory of PATH; its work-file path names the
        // folder "work", which holds the last work (pBR322); the current directory holds none.
        for (const char* folder : {"bin", "elsewhere", "work"})
            std::filesystem::create_directories(session.Path(folder));
        SetWorkFilePath(session, "zuben.cfg", "work/");
        std::filesystem::rename(session.Path("zuben.cfg"),
                                session.Path(std::string("bin/") + c.file));
        std::filesystem::remove(session.Path("zuben.map"));
        session.Write("work/zuben.map", FileContent(ExampleFile("pbr322.map")));
        ZubenRun run =
            session.Run(ResumeLastWork + MakeCircular + ExitYes, "", c.arguments,
                        {"PATH=" + session.Path("elsewhere") + ":" + session.Path("bin")});
        EXPECT_EQ(run.status, 0) << c.file << ": " << run.err;
        EXPECT_FALSE(Holds(run.out, "ZUBEN.CFG is nowhere")) << c.file;
        // Resumed from and saved to the work-file path of that configuration.
        const std::string saved = session.Read("work/zuben.map");
        EXPECT_TRUE(Holds(saved, "pBR322")) << c.file;
        EXPECT_TRUE(Holds(saved, CircularLine(false))) << c.file << ": the circle was opened";
        EXPECT_FALSE(session.Exists("zuben.map")) << c.file;
    }
}

TEST(ZubenWork, ResumedWorkIsSavedByTheExitByteForByte) {
    ZubenSession session("resume");
    session.UseRunFolder();
    ZubenRun run = session.Run(ResumeLastWork + ExitYes);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "\a") << "the exit rings the bell";
    EXPECT_EQ(session.Read("zuben.map"), FileContent(ExampleFile("lambda.map")));
}

TEST(ZubenWork, SaveWorkThenLoadSavedWorkRoundTrip) {
    ZubenSession session("round_trip");
    session.UseRunFolder();
    // Only two work files in the folder, so the file chooser lists them in a known order.
    for (const char* other : {"lambda-perturbed.map", "pbr322-perturbed.map", "pbr322.map"})
        std::filesystem::remove(session.Path(other));
    std::filesystem::rename(session.Path("lambda.map"), session.Path("a.map"));
    session.Write("zuben.map", FileContent(ExampleFile("pbr322.map")));
    // Resume pBR322, save it as "copy" (".map" added); then load a.map (lambda) and save it as
    // "back.map". The chooser lists ".", "..", a.map, copy.map, zuben.map.
    const std::string script =
        ResumeLastWork + "key g\n" + Choose(global::SaveWork) + "key copy{Enter}\nkey x\n" +
        Choose(global::LoadSavedWork) + "snapshot chooser.png\n" + Choose(3) + "key g\n" +
        Choose(global::SaveWork) + "key back.map{Enter}\nkey x\n" + Choose(global::QuitThisMenu) +
        ExitYes;
    ZubenRun run = session.Run(script);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(session.Read("copy.map"), FileContent(ExampleFile("pbr322.map")));
    EXPECT_EQ(session.Read("back.map"), FileContent(ExampleFile("lambda.map")));
    EXPECT_EQ(session.Read("zuben.map"), FileContent(ExampleFile("lambda.map")));
}

TEST(ZubenWork, RefusedWorkFileIsToldAndTheWorkStays) {
    ZubenSession session("refused_load");
    session.UseRunFolder();
    for (const char* other :
         {"lambda-perturbed.map", "pbr322-perturbed.map", "pbr322.map", "lambda.map"})
        std::filesystem::remove(session.Path(other));
    session.Write("a.map", "ZUBEN work:         \r\nname              : cut short\r\n");
    // The chooser lists ".", "..", a.map, zuben.map.
    const std::string script = ResumeLastWork + "snapshot before.png\nkey g\n" +
                               Choose(global::LoadSavedWork) + Choose(3) +
                               "snapshot told.png\nkey {Esc}\nsnapshot after.png\n" + ExitYes;
    ZubenRun run = session.Run(script);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(session.Read("zuben.map"), FileContent(ExampleFile("lambda.map")));
    EXPECT_EQ(run.out, "\a\a") << "the refusal and the exit ring the bell";
    Picture before = session.Snapshot("before.png"), told = session.Snapshot("told.png"),
            after = session.Snapshot("after.png");
    ASSERT_TRUE(before.Loaded() && told.Loaded() && after.Loaded());
    EXPECT_GT(Differences(told, before), 0) << "a message box is shown";
    EXPECT_EQ(Differences(after, before), 0) << "the same work is drawn again";
    // At the screen centre, 30 characters wide; the reason ("file ends inside the map
    // settings") shortened after a word to fit its line.
    std::string box = "invalid work-file";
    box.resize(30, ' ');
    box += "file ends inside the map...";
    EXPECT_TRUE(
        command_test::WithConfiguration(session.Read("zuben.cfg"), [&](std::string& why) {
            return command_test::ShowsCentredMessage(session.Path("told.png"), box, 30,
                                                     zuben.settings.config.c_message, why);
        }));
}

TEST(ZubenExit, RefusedLastWorkIsKeptUntilTheWorkChanges) {
    // A damaged zuben.map refused at start-up can still be mended by hand: leaving the defaults
    // untouched does not save them over it; once the work changes, the way out saves it.
    const std::string damaged = "ZUBEN work:         \r\nname              : half a map\r\n";
    struct Case {
        std::string events;
        bool overwritten;
    } cases[] = {
        {ExitYes, false},
        {"close\n", false},
        {MakeCircular + Choose(global::ExitProgram) + Yes, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        ZubenSession session("refused_last_work_" + std::to_string(++n));
        session.UseRunFolder();
        session.Write("zuben.map", damaged);
        ZubenRun run = session.Run(ResumeLastWork + "key {Esc}\n" + c.events);
        EXPECT_EQ(run.status, 0) << n << ": " << run.err;
        EXPECT_EQ(session.Read("zuben.map") != damaged, c.overwritten) << n;
    }
}

TEST(ZubenExit, AnsweredNoSavesAndGoesOnAnsweredYesSavesAndEnds) {
    ZubenSession session("exit_no");
    session.UseRunFolder();
    // "no": the work is saved and the menu stays open ("quit this menu" is still chosen from
    // it); the script then runs out while the program waits (status 3).
    ZubenRun no = session.Run(ResumeLastWork + MakeCircular + Choose(global::ExitProgram) + No +
                              "snapshot open.png\n" + Choose(global::QuitThisMenu));
    EXPECT_EQ(no.status, 3) << no.err;
    EXPECT_TRUE(Holds(session.Read("zuben.map"), CircularLine(true)));
    // "yes": the circle resumed is opened again, saved, and the program ends with 0.
    ZubenRun yes = session.Run(ResumeLastWork + MakeCircular + Choose(global::ExitProgram) + Yes);
    EXPECT_EQ(yes.status, 0) << yes.err;
    EXPECT_TRUE(Holds(session.Read("zuben.map"), CircularLine(false)));
}

TEST(ZubenExit, CloseButtonAndEndSignalsSaveTheWorkAsItStands) {
    // Each at rest in the main loop and inside a dialog (the "save work" name field).
    int n = 0;
    for (const char* event : {"close", "signal TERM", "signal INT", "signal HUP"}) {
        for (bool inDialog : {false, true}) {
            ZubenSession session("end_" + std::to_string(++n));
            session.UseRunFolder();
            std::string script = ResumeLastWork + MakeCircular + Choose(global::QuitThisMenu);
            if (inDialog) script += "key g\n" + Choose(global::SaveWork) + "key abc\n";
            script += std::string(event) + "\n" + ExitYes;
            ZubenRun run = session.Run(script);
            EXPECT_EQ(run.status, 0) << event << ": " << run.err;
            EXPECT_TRUE(Holds(session.Read("zuben.map"), CircularLine(true))) << event;
            EXPECT_FALSE(session.Exists("abc.map")) << event;
        }
    }
}

TEST(ZubenExit, SignalDuringADragSavesTheWorkAndEnds) {
    ZubenSession session("signal_in_drag");
    session.UseRunFolder();
    // MAP menu, "move cut", the first BamHI cut (0.1135: column 31 + 29 + 0.1135 x 518), then
    // the pointer drags it along the map when the signal comes. The cut being dragged is not
    // placed yet: the work is saved with it where it was.
    const std::string script = ResumeLastWork + "snapshot before.png\nkey m\n" +
                               Choose(map::MoveCut) +
                               "click left 118 383\nmove 200 383\nmove 210 383\n" +
                               "snapshot drag.png\nsignal TERM\n" + ExitYes;
    ZubenRun run = session.Run(script);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(session.Read("zuben.map"), FileContent(ExampleFile("lambda.map")));
    Picture before = session.Snapshot("before.png"), drag = session.Snapshot("drag.png");
    ASSERT_TRUE(before.Loaded() && drag.Loaded());
    EXPECT_GT(Differences(drag, before), 0) << "the drag was under way";
}

TEST(ZubenExit, CloseBeforeTheStartQuestionIsAnsweredKeepsTheLastWork) {
    ZubenSession session("close_at_start");
    session.UseRunFolder();
    ZubenRun run = session.Run("close\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(session.Read("zuben.map"), FileContent(ExampleFile("lambda.map")));
}

// A folder whose files can neither be created nor changed, not even by root (the immutable
// attribute), for as long as the guard lives.
class LockedFolder {
  public:
    explicit LockedFolder(const std::string& path) : path_(path) {
        for (const auto& entry : std::filesystem::directory_iterator(path))
            Lock(entry.path().string());
        Lock(path);
        const std::string probe = path + "/probe";
        FILE* file = std::fopen(probe.c_str(), "w");
        FILE* old = std::fopen((path + "/zuben.map").c_str(), "r+");
        locked_ = file == nullptr && old == nullptr;
        if (file != nullptr) std::fclose(file);
        if (old != nullptr) std::fclose(old);
        std::remove(probe.c_str());
    }
    ~LockedFolder() {
        Unlock(path_);
        for (const auto& entry : std::filesystem::directory_iterator(path_))
            Unlock(entry.path().string());
    }
    bool Locked() const { return locked_; }

  private:
    static void Lock(const std::string& path) {
        if (geteuid() == 0)
            std::system(("chattr +i '" + path + "' 2>/dev/null").c_str());
        else
            chmod(path.c_str(), std::filesystem::is_directory(path) ? 0555 : 0444);
    }
    static void Unlock(const std::string& path) {
        if (geteuid() == 0) std::system(("chattr -i '" + path + "' 2>/dev/null").c_str());
        chmod(path.c_str(), std::filesystem::is_directory(path) ? 0755 : 0644);
    }
    std::string path_;
    bool locked_ = false;
};

// The run folder with the work-file path "locked/" holding the last work (lambda); the folder
// to lock. (Relative: a work-file path is cut at 67 characters.)
std::string UseLockedWorkFolder(const ZubenSession& session) {
    session.UseRunFolder();
    SetWorkFilePath(session, "zuben.cfg", "locked/");
    std::filesystem::create_directories(session.Path("locked"));
    session.Write("locked/zuben.map", FileContent(ExampleFile("lambda.map")));
    return session.Path("locked");
}

TEST(ZubenExit, FailedSaveIsToldTheOldFileStaysAndTheProgramGoesOn) {
    ZubenSession session("failed_save");
    LockedFolder locked(UseLockedWorkFolder(session));
    if (!locked.Locked()) GTEST_SKIP() << "no folder can be made unwritable here";
    // The exit answered yes fails to save: told, and the menu stays open, so the work can still
    // be saved elsewhere; then the close button fails the same way and the program goes on.
    const std::string script = ResumeLastWork + MakeCircular + Choose(global::ExitProgram) + Yes +
                               "snapshot told.png\nkey {Esc}\n" + Choose(global::SaveWork) +
                               "key elsewhere{Enter}\n" + Choose(global::QuitThisMenu) +
                               "close\nsnapshot closed.png\n" + "key {Esc}\n";
    ZubenRun run = session.Run(script);
    EXPECT_EQ(run.status, 3) << "still running when the script ran out: " << run.err;
    EXPECT_EQ(session.Read("locked/zuben.map"), FileContent(ExampleFile("lambda.map")));
    EXPECT_TRUE(Holds(session.Read("elsewhere.map"), CircularLine(true)));
    EXPECT_TRUE(Holds(run.err, "the work could not be saved in locked/zuben.map"));
    // Each failure is told in a box over what was there.
    Picture told = session.Snapshot("told.png"), closed = session.Snapshot("closed.png");
    ASSERT_TRUE(told.Loaded() && closed.Loaded());
    EXPECT_GT(Differences(told, closed), 0);
}

// A work-file folder that is not there is told as soon as the work is resumed or started, in a
// box at the question's place, not only by the save that fails on the way out.
TEST(ZubenStart, MissingWorkFolderIsToldAtOnce) {
    struct Case {
        const char* name;
        std::string start;
        std::string told;
    } cases[] = {
        {"resume", ResumeLastWork,
         "the work-file folder missing/ does not exist: there is no last work to resume, and "
         "the work cannot be saved there"},
        {"new", StartNewWork, "the work-file folder missing/ does not exist: the work cannot be "
                              "saved there"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZubenSession session(std::string("missing_work_folder_") + c.name);
        session.UseRunFolder();
        SetWorkFilePath(session, "zuben.cfg", "missing/");
        ZubenRun run = session.Run(c.start + "snapshot told.png\nkey x\n");
        EXPECT_EQ(run.status, 3) << run.err;
        EXPECT_TRUE(
            command_test::WithConfiguration(session.Read("zuben.cfg"), [&](std::string& why) {
                return command_test::ShowsCentredMessage(session.Path("told.png"), c.told, 50,
                                                         zuben.settings.config.c_message, why);
            }));
    }
}

TEST(ZubenExit, EndAskedAgainWhileAFailedSaveIsToldEndsUnsaved) {
    ZubenSession session("failed_save_twice");
    LockedFolder locked(UseLockedWorkFolder(session));
    if (!locked.Locked()) GTEST_SKIP() << "no folder can be made unwritable here";
    // SIGTERM: the save fails and is told; a second SIGTERM while the box is shown ends it.
    ZubenRun run = session.Run(ResumeLastWork + MakeCircular + "signal TERM\nsignal TERM\n");
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_TRUE(Holds(run.err, "zuben: ended without saving the work"));
    EXPECT_EQ(session.Read("locked/zuben.map"), FileContent(ExampleFile("lambda.map")));
}

TEST(ZubenMainLoop, ClickOnABorderLineDoesNothingOnePixelInsideOpensTheMenu) {
    // 640 x 480: GelArea (31, 23, 607, 287), MapArea (31, 311, 607, 455).
    struct Case {
        int x, y;
        bool opens;
    } cases[] = {
        {31, 312, false},  {32, 312, true},   {100, 311, false}, {100, 312, true},
        {607, 400, false}, {606, 454, true},  {100, 455, false}, {31, 100, false},
        {32, 100, true},   {100, 23, false},  {100, 24, true},   {607, 100, false},
        {100, 287, false}, {100, 299, false},
    };
    ZubenSession session("borders");
    session.UseRunFolder();
    std::string script = ResumeLastWork + "snapshot base.png\n";
    int n = 0;
    for (const Case& c : cases) {
        script += "click left " + std::to_string(c.x) + " " + std::to_string(c.y) +
                  "\nsnapshot click" + std::to_string(++n) + ".png\nkey {Esc}\n";
    }
    ZubenRun run = session.Run(script + ExitYes);
    EXPECT_EQ(run.status, 0) << run.err;
    Picture base = session.Snapshot("base.png");
    ASSERT_TRUE(base.Loaded());
    n = 0;
    for (const Case& c : cases) {
        Picture shot = session.Snapshot("click" + std::to_string(++n) + ".png");
        ASSERT_TRUE(shot.Loaded());
        EXPECT_EQ(Differences(shot, base) > 0, c.opens) << "click at " << c.x << ", " << c.y;
    }
}

TEST(ZubenMainLoop, KeysStandInForTheClicks) {
    ZubenSession session("keys");
    session.UseRunFolder();
    // "m": a left click one pixel inside the map area; "g": a right click where the pointer is,
    // also over the gel; "l": the lane name is asked first.
    const std::string script = ResumeLastWork + "move 200 100\nsnapshot base.png\n" +
                               "key m\nsnapshot m.png\nkey {Esc}\n" +
                               "click left 32 312\nsnapshot click.png\nkey {Esc}\n" +
                               "move 200 100\nkey G\nsnapshot g.png\nkey {Esc}\n" +
                               "click right 200 100\nsnapshot right.png\nkey {Esc}\n" +
                               "key l\nsnapshot l.png\nkey {Esc}\nkey {Esc}\n" + ExitYes;
    ZubenRun run = session.Run(script);
    EXPECT_EQ(run.status, 0) << run.err;
    Picture base = session.Snapshot("base.png");
    ASSERT_TRUE(base.Loaded());
    EXPECT_EQ(Differences(session.Snapshot("m.png"), session.Snapshot("click.png")), 0);
    EXPECT_EQ(Differences(session.Snapshot("g.png"), session.Snapshot("right.png")), 0);
    EXPECT_GT(Differences(session.Snapshot("g.png"), base), 0);
    EXPECT_GT(Differences(session.Snapshot("l.png"), base), 0);
}

TEST(ZubenMainLoop, KeyLFindsTheLaneByItsNameInAnyCase) {
    ZubenSession session("key_l");
    session.UseRunFolder();
    // Lane 1 is named "AB", lane 2 "cd" (in small letters).
    std::string work = session.Read("zuben.map");
    for (auto [from, to] : {std::pair<std::string, std::string>{": EcoRI\r\n", ": AB\r\n"},
                            {": HindIII\r\n", ": cd\r\n"}})
        work.replace(work.find("lane              " + from), 18 + from.size(),
                     "lane              " + to);
    session.Write("zuben.map", work);
    const char* answers[] = {"ab", "AB", "cd", "xy"};
    std::string script = ResumeLastWork;
    for (const char* answer : answers)
        script += std::string("key l\nkey ") + answer + "{Enter}\nsnapshot " + answer +
                  ".png\nkey {Esc}\n";
    ZubenRun run = session.Run(script + ExitYes);
    EXPECT_EQ(run.status, 0) << run.err;
    Picture ab = session.Snapshot("ab.png"), AB = session.Snapshot("AB.png"),
            cd = session.Snapshot("cd.png"), xy = session.Snapshot("xy.png");
    ASSERT_TRUE(ab.Loaded() && AB.Loaded() && cd.Loaded() && xy.Loaded());
    EXPECT_EQ(Differences(ab, AB), 0) << "both find lane AB";
    EXPECT_GT(Differences(cd, xy), 0) << "\"cd\" finds lane cd, \"xy\" names no lane";
    EXPECT_GT(Differences(ab, cd), 0) << "two lanes' menus";
    EXPECT_TRUE(xy.Shows("use global menu for changing the marker"));
    EXPECT_FALSE(cd.Shows("use global menu for changing the marker"));
}

TEST(ZubenGlobalMenu, AboutShowsTwoBoxesAndTheMenuStaysOpen) {
    ZubenSession session("about");
    session.UseRunFolder();
    ZubenRun run = session.Run(ResumeLastWork + "key g\nsnapshot menu.png\n" +
                               Choose(global::AboutZuben) + "snapshot first.png\nkey x\n" +
                               "snapshot second.png\nkey x\nsnapshot back.png\n" +
                               Choose(global::QuitThisMenu) + ExitYes);
    EXPECT_EQ(run.status, 0) << run.err;
    Picture menu = session.Snapshot("menu.png"), first = session.Snapshot("first.png"),
            second = session.Snapshot("second.png"), back = session.Snapshot("back.png");
    ASSERT_TRUE(menu.Loaded() && first.Loaded() && second.Loaded() && back.Loaded());
    EXPECT_GT(Differences(first, menu), 0);
    EXPECT_GT(Differences(second, first), 0);
    EXPECT_EQ(Differences(back, menu), 0);
}

TEST(ZubenGlobalMenu, SpawnWithoutTerminalStartsTheTerminalEmulatorElseTellsSo) {
    ZubenSession session("spawn");
    session.UseRunFolder();
    std::filesystem::create_directories(session.Path("bin"));
    const std::string script = ResumeLastWork + "key g\n" + Choose(global::SpawnToDos);
    // No terminal and no emulator: a message box says so.
    ZubenRun none = session.Run(script + "snapshot told.png\nkey {Esc}\n" + ExitYes, "", {},
                                {"PATH=" + session.Path("bin")});
    EXPECT_EQ(none.status, 0) << none.err;
    EXPECT_FALSE(session.Exists("emulator_ran"));
    // An emulator on PATH is started and waited for.
    session.Write("bin/x-terminal-emulator", "#!/bin/sh\necho ran > emulator_ran\n");
    chmod(session.Path("bin/x-terminal-emulator").c_str(), 0755);
    ZubenRun with =
        session.Run(script + ExitYes, "", {}, {"PATH=" + session.Path("bin") + ":/usr/bin:/bin"});
    EXPECT_EQ(with.status, 0) << with.err;
    EXPECT_TRUE(session.Exists("emulator_ran"));
}

TEST(ZubenGlobalMenu, SpawnOnATerminalRunsTheUsersShellThere) {
    ZubenSession session("spawn_terminal");
    session.UseRunFolder();
    session.Write("shell", "#!/bin/sh\ntty > shell_ran\n");
    chmod(session.Path("shell").c_str(), 0755);
    // The shell runs on ZUBEN's terminal; afterwards the program goes on and ends normally.
    ZubenRun run;
    const std::string script = ResumeLastWork + "key g\n" + Choose(global::SpawnToDos) + ExitYes;
    if (!session.RunOnTerminal(script, {"SHELL=" + session.Path("shell")}, run))
        GTEST_SKIP() << "no script(1) to give ZUBEN a terminal";
    EXPECT_EQ(run.status, 0) << "back from the shell, then the exit: " << run.out;
    EXPECT_EQ(session.Read("shell_ran").rfind("/dev/", 0), 0u) << "on the terminal";
}

} // namespace
