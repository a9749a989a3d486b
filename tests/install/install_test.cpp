// The install: `make install DESTDIR=...` puts every file where a Linux user and the desktop look
// for it, and the validators find nothing wrong in the desktop entry, the AppStream metadata and
// the man pages; the Debian package, unpacked into a folder of its own (never installed), runs
// every program from there with the tables and examples it brought.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/png_writer.h"
#include "platform/process.h"
#include "tests/support/files.h"
#include "tests/support/menu_entries.h"
#include "tests/support/zuben_session.h"

namespace {

const std::string Build = ZUBEN_BINARY_DIR;
const std::string Source = ZUBEN_SOURCE_DIR;
const char* const Programs[] = {"zuben",    "zuben-batch", "orvaview",
                                "orvatops", "orvafig",     "zu_print"};

struct Ran {
    int status = -1;
    std::string out, err;
};

// Runs a command in the folder with its output and errors kept (through files there). Its home
// is a folder of the test's own, so that no program run here reads or writes the home of the
// account running the tests.
Ran RunIn(const testsupport::TemporaryFolder& folder, const std::vector<std::string>& command,
          const std::string& input = "", const std::vector<std::string>& env = {}) {
    std::string line = "-u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME='" + folder.File("home") + "' ";
    for (const std::string& e : env)
        line += e + " ";
    for (const std::string& word : command)
        line += "'" + word + "' ";
    line += "<'" + folder.Write("in.txt", input) + "' >'" + folder.File("out.txt") + "' 2>'" +
            folder.File("err.txt") + "'";
    const int status = std::system(("cd '" + folder.Path() + "' && env " + line).c_str());
    Ran ran;
    ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    ran.out = testsupport::ReadFile(folder.File("out.txt"));
    ran.err = testsupport::ReadFile(folder.File("err.txt"));
    return ran;
}

bool Executable(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0111) == 0111;
}

bool RegularFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The build's install under PREFIX /usr/local, below a DESTDIR of the folder's own.
std::string InstallInto(const testsupport::TemporaryFolder& folder) {
    const std::string destdir = folder.File("destdir");
    Ran ran = RunIn(folder, {"cmake", "--install", Build, "--prefix", "/usr/local"}, "",
                    {"DESTDIR=" + destdir});
    EXPECT_EQ(ran.status, 0) << ran.err;
    return destdir + "/usr/local";
}

// Whether the snapshot of the session shows the lambda screen that the build tree's ZUBEN shows
// in the folder `make run` prepares (the bundled tables and configuration).
::testing::AssertionResult ShowsTheLambdaScreen(const zubentest::ZubenSession& session,
                                                const std::string& snapshot) {
    zubentest::ZubenSession built(std::filesystem::path(session.Folder()).filename().string() +
                                  "_built");
    built.UseRunFolder();
    zubentest::ZubenRun shown =
        built.Run(zubentest::ResumeLastWork + "snapshot lambda.png\n" + zubentest::ExitYes);
    if (shown.status != 0) return ::testing::AssertionFailure() << "build tree: " << shown.err;
    const zubentest::Picture picture = session.Snapshot(snapshot);
    if (!picture.Loaded()) return ::testing::AssertionFailure() << "no snapshot " << snapshot;
    const long differing = zubentest::Differences(picture, built.Snapshot("lambda.png"));
    if (differing != 0) return ::testing::AssertionFailure() << differing << " pixels differ";
    return ::testing::AssertionSuccess();
}

// The first run of an installed ZUBEN in an empty home: the first-run text, the user's
// configuration made from the installed defaults, a working screen with the installed tables,
// and the lambda example one menu away ("resume last work" lists the examples). The lambda
// screen is the one ZUBEN of the build tree shows in the folder `make run` prepares.
void ExpectFirstRunInAnEmptyHome(const std::string& zuben, const std::string& data,
                                 const std::string& name) {
    zubentest::ZubenSession session(name);
    session.UseProgram(zuben);
    const std::string home = session.Path("home");
    ASSERT_EQ(std::system(("mkdir -p '" + home + "'").c_str()), 0);
    const std::vector<std::string> env = {"HOME=" + home, "XDG_CONFIG_HOME", "XDG_DATA_HOME"};
    // "resume last work": there is none, so the file list, whose fourth entry is lambda.map.
    const std::string lambda =
        zubentest::ResumeLastWork + "key 4{Enter}\n" + "snapshot lambda.png\n";
    zubentest::ZubenRun first = session.Run(lambda + zubentest::ExitYes, "\n", {}, env);
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_NE(first.out.find("so it is assumed you run ZUBEN for the first time."),
              std::string::npos)
        << first.out;
    const std::string cfg = home + "/.config/zuben/zuben.cfg", work = home + "/.local/share/zuben/";
    EXPECT_NE(first.out.find("Your configuration is kept in " + cfg), std::string::npos)
        << first.out;
    const std::string settings = testsupport::ReadFile(cfg);
    EXPECT_NE(settings.find("      marker table: " + data + "zuben.mrk\r\n"), std::string::npos)
        << settings;
    EXPECT_NE(settings.find("     workfile path: " + work + "\r\n"), std::string::npos) << settings;
    // The way out saved the lambda work it showed.
    EXPECT_NE(testsupport::ReadFile(work + "zuben.map").find("bacteriophage lambda"),
              std::string::npos);
    EXPECT_TRUE(ShowsTheLambdaScreen(session, "lambda.png"));
    // The next run finds the configuration and asks nothing.
    zubentest::ZubenRun next =
        session.Run(zubentest::ResumeLastWork + zubentest::ExitYes, "", {}, env);
    EXPECT_EQ(next.status, 0) << next.err;
    EXPECT_EQ(next.out.find("first time"), std::string::npos) << next.out;
}

TEST(Install, PutsEveryFileWhereItBelongs) {
    testsupport::TemporaryFolder folder("install");
    const std::string prefix = InstallInto(folder);
    for (const char* program : Programs) {
        EXPECT_TRUE(Executable(prefix + "/bin/" + program)) << program;
        EXPECT_TRUE(RegularFile(prefix + "/share/man/man1/" + program + ".1.gz")) << program;
    }
    for (const char* file :
         {"share/zuben/zuben.enz", "share/zuben/zuben.mrk", "share/zuben/zuben.cfg",
          "share/zuben/examples/lambda.map", "share/zuben/examples/pbr322.map",
          "share/doc/zuben/README.md", "share/doc/zuben/docs/zuben.md", "share/doc/zuben/copyright",
          "share/doc/zuben/changelog.gz", "share/applications/org.zuben.zuben.desktop",
          "share/metainfo/org.zuben.zuben.metainfo.xml",
          "share/icons/hicolor/scalable/apps/org.zuben.zuben.svg"})
        EXPECT_TRUE(RegularFile(prefix + "/" + file)) << file;
    // The icon in the usual sizes, each a PNG of its size drawn by the figure code.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        const std::string side = std::to_string(size);
        int width = 0, height = 0;
        std::vector<std::uint8_t> rgb;
        EXPECT_TRUE(pngfile::ReadRgb(prefix + "/share/icons/hicolor/" + side + "x" + side +
                                         "/apps/org.zuben.zuben.png",
                                     width, height, rgb))
            << side;
        EXPECT_EQ(width, size);
        EXPECT_EQ(height, size);
    }
}

TEST(Install, TheInstalledZubenStartsInAnEmptyHome) {
    testsupport::TemporaryFolder folder("first_run");
    const std::string prefix = InstallInto(folder);
    ExpectFirstRunInAnEmptyHome(prefix + "/bin/zuben", prefix + "/share/zuben/", "first_run");
}

// A configuration that names its tables without a folder, in a folder without them: the
// installed ZUBEN takes its own tables, shows the lambda screen of `make run`, and names the
// user guide installed with it.
TEST(Install, ATableNamedWithoutAFolderIsTheInstalledOne) {
    testsupport::TemporaryFolder folder("bare_tables");
    const std::string prefix = InstallInto(folder);
    zubentest::ZubenSession session("bare_tables");
    session.UseProgram(prefix + "/bin/zuben");
    session.Write("zuben.cfg", testsupport::ReadFile(Source + "/scripts/run/zuben.cfg"));
    session.CopyExample("lambda.map", "zuben.map");
    // "about ZUBEN" names the guide installed with it.
    zubentest::ZubenRun run = session.Run(
        zubentest::ResumeLastWork + "snapshot lambda.png\nkey g\n" +
        zubentest::Choose(zubentest::global::AboutZuben) + "snapshot about.png\nkey x\nkey x\n" +
        zubentest::Choose(zubentest::global::QuitThisMenu) + zubentest::ExitYes);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(ShowsTheLambdaScreen(session, "lambda.png"));
    const std::string guide = prefix + "/share/doc/zuben/docs/zuben.md";
    ASSERT_TRUE(RegularFile(guide));
    const zubentest::Picture about = session.Snapshot("about.png");
    for (std::size_t from = 0; from < guide.size(); from += 77) // the box's lines
        EXPECT_TRUE(about.Shows(guide.substr(from, 77))) << guide.substr(from, 77);
}

TEST(Install, TheValidatorsFindNothingWrong) {
    testsupport::TemporaryFolder folder("validators");
    const std::string prefix = InstallInto(folder);
    Ran desktop = RunIn(
        folder, {"desktop-file-validate", prefix + "/share/applications/org.zuben.zuben.desktop"});
    EXPECT_EQ(desktop.status, 0) << desktop.out << desktop.err;
    EXPECT_EQ(desktop.out + desktop.err, "");
    Ran appstream = RunIn(folder, {"appstreamcli", "validate", "--no-net", "--pedantic",
                                   prefix + "/share/metainfo/org.zuben.zuben.metainfo.xml"});
    EXPECT_EQ(appstream.status, 0) << appstream.out << appstream.err;
    EXPECT_NE(appstream.out.find("Validation was successful."), std::string::npos) << appstream.out;
    EXPECT_EQ(appstream.out.find("pedantic"), std::string::npos) << appstream.out;
    for (const char* program : Programs) {
        Ran page = RunIn(folder,
                         {"man", "--warnings", "-E", "UTF-8", "-l",
                          prefix + "/share/man/man1/" + program + ".1.gz"},
                         "", {"LC_ALL=C.UTF-8", "MANWIDTH=80", "MANPAGER=cat", "PAGER=cat"});
        EXPECT_EQ(page.status, 0) << program << ": " << page.err;
        EXPECT_EQ(page.err, "") << program;
        EXPECT_NE(page.out.find("NAME"), std::string::npos) << program;
    }
}

// The package made by CPack from this build, unpacked with dpkg-deb into a root of its own: one
// test, since making the package takes a few seconds.
TEST(Package, UnpackedItRunsEveryProgramWithWhatItBrought) {
    testsupport::TemporaryFolder folder("package");
    Ran made = RunIn(folder,
                     {"cpack", "--config", Build + "/CPackConfig.cmake", "-B", folder.File("out")});
    ASSERT_EQ(made.status, 0) << made.out << made.err;
    Ran listed = RunIn(folder, {"sh", "-c", "ls \"$PWD\"/out/zuben_*.deb"});
    const std::string deb = listed.out.substr(0, listed.out.find('\n'));
    ASSERT_FALSE(deb.empty());
    const std::string root = folder.File("root");
    Ran unpacked = RunIn(folder, {"dpkg-deb", "-x", deb, root});
    ASSERT_EQ(unpacked.status, 0) << unpacked.err;
    auto Bin = [&](const std::string& program) { return root + "/usr/bin/" + program; };
    testsupport::TemporaryFolder work("run");

    Ran control = RunIn(work, {"dpkg-deb", "-f", deb, "Package", "Version", "Depends"});
    EXPECT_NE(control.out.find("Package: zuben"), std::string::npos) << control.out;
    // The libraries the programs link (dpkg-shlibdeps found them) and those they open when
    // first needed: SDL for a window, cairo and fontconfig for figures, libtiff and libjpeg for
    // gel photos.
    for (const char* library : {"libc6", "libcairo2", "libfontconfig1", "libsdl2-2.0-0",
                                "libpng16-16", "libtiff6", "libjpeg62-turbo"})
        EXPECT_NE(control.out.find(library), std::string::npos) << library << ": " << control.out;
    for (const char* program : Programs)
        EXPECT_TRUE(Executable(Bin(program))) << program;

    ExpectFirstRunInAnEmptyHome(Bin("zuben"), root + "/usr/share/zuben/", "package_first_run");
    for (const char* program : {"zuben", "zuben-batch", "orvaview", "orvatops", "orvafig"}) {
        Ran version = RunIn(work, {Bin(program), "--version"});
        EXPECT_EQ(version.status, 0) << program << ": " << version.err;
        EXPECT_EQ(version.out, std::string(program) + " 1.0.0\n") << program;
    }
    const std::string examples = root + "/usr/share/zuben/examples/";
    // zuben-batch with the examples it brought, the marker table found among its own tables.
    Ran digest = RunIn(work, {Bin("zuben-batch"), "digest", examples + "pbr322.map"});
    EXPECT_EQ(digest.status, 0) << digest.err;
    EXPECT_EQ(digest.out.rfind("EcoRI: 4.361\n", 0), 0u) << digest.out;
    Ran gel =
        RunIn(work, {Bin("zuben-batch"), "figure", examples + "pbr322.map", "gel.png", "--gel"});
    EXPECT_EQ(gel.status, 0) << gel.err;
    EXPECT_EQ(gel.err, "") << "the installed marker table is found";
    // A screen of ZUBEN's recorded as a metafile: shown, printed and drawn as a figure.
    const std::string screen = Source + "/tests/figure/fixtures/lambda-screen.orv";
    Ran ps = RunIn(work, {Bin("orvatops"), "/QUIET", "/IN=" + screen, "/OUT=screen.ps"});
    EXPECT_EQ(ps.status, 0) << ps.err;
    EXPECT_EQ(testsupport::ReadFile(work.File("screen.ps")).rfind("%!PS", 0), 0u);
    Ran figure = RunIn(work, {Bin("orvafig"), screen, "screen.pdf"});
    EXPECT_EQ(figure.status, 0) << figure.err;
    EXPECT_EQ(testsupport::ReadFile(work.File("screen.pdf")).rfind("%PDF", 0), 0u);
    work.Write("view.events", "snapshot shown.png\nkey {Enter}\n");
    Ran view =
        RunIn(work, {Bin("orvaview"), screen}, "", {"ZUBEN_EVENTS=" + work.File("view.events")});
    EXPECT_EQ(view.status, 0) << view.err;
    EXPECT_TRUE(RegularFile(work.File("shown.png")));
    // zu_print finds the orvatops beside it on PATH.
    Ran print = RunIn(work, {Bin("zu_print"), screen, "print.eps"}, "",
                      {"PATH=" + root + "/usr/bin:/usr/bin:/bin"});
    EXPECT_EQ(print.status, 0) << print.err;
    EXPECT_EQ(testsupport::ReadFile(work.File("print.eps")).rfind("%!PS-Adobe-2.0 EPSF-2.0", 0),
              0u);
}

} // namespace
