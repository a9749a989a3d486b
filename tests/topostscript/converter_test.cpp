// Tests of the ORVAtoPS driver: prompts and their defaults, the message output and "/QUIET",
// files that cannot be opened, a fatal read error, and the program itself on a command line.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/safe_writing_cases.h"
#include "tests/topostscript/postscript_support.h"
#include "topostscript/converter.h"
#include "tests/support/files.h"

using pstest::Capture;
using pstest::ScratchFolder;
using pstest::WriteFile;

namespace {

// Works in a folder of its own for the time of one test.
struct InFolder {
    std::filesystem::path previous = std::filesystem::current_path();
    explicit InFolder(const std::string& folder) { std::filesystem::current_path(folder); }
    ~InFolder() { std::filesystem::current_path(previous); }
};

struct Outcome {
    int code;
    std::string out, errors;
};

Outcome RunProgram(const std::vector<std::string>& arguments, const std::string& answers) {
    std::string input = answers;
    std::FILE* in = fmemopen(input.data(), input.size() + 1, "r"); // +1: never a zero size
    Capture out, errors;
    int code = topostscript::RunOrvaToPs(arguments, in, out.file, errors.file);
    std::fclose(in);
    return {code, out.Read(), errors.Read()};
}

const std::string Sample = pstest::Init() + "SFST 1 2\r\nXXXX\r\nSCOL 4\r\nLINE 0 0 10 0\r\n";

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(Converter, PromptsAndTheDefaultOutputName) {
    std::string folder = ScratchFolder("prompts");
    InFolder here(folder);
    WriteFile("Gel.orv", Sample);
    Outcome run = RunProgram({}, "Gel.orv\r\n\n");
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, "ORVA-conversion program\n"
                       "ORVA-file to convert : Enter name for output : "
                       "FILLSTYLE-patterns not supported\n"
                       "Format error in ORVA file at line no.5 ID:XXXX\n");
    EXPECT_EQ(run.errors, "");
    std::string ps = testsupport::ReadFile("ORVA.PS");
    EXPECT_EQ(ps.substr(0, 6), "%!PS\r\n"); // a text file: CR LF line ends
    EXPECT_NE(ps.find("%%Title: conversion of ORVA-file Gel.orv\r\n"), std::string::npos);
    EXPECT_NE(ps.find("\n  1.0  0.0  0.0   10.0  479.0    0.0  479.0 LINE\r\nrestore showpage\r\n"),
              std::string::npos);
    EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{"Gel.orv", "ORVA.PS"}));
}

TEST(Converter, QuietSilencesMessagesButNotPrompts) {
    std::string folder = ScratchFolder("quiet");
    InFolder here(folder);
    WriteFile("gel.orv", Sample);
    Outcome run = RunProgram({"/quiet"}, "gel.orv\nout.ps\n");
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, "ORVA-file to convert : Enter name for output : ");
    run = RunProgram({"/IN=gel.orv", "/QUIET"}, "other.ps\n");
    EXPECT_EQ(run.out, "Enter name for output : ");
    EXPECT_EQ(testsupport::ReadFile("other.ps"), testsupport::ReadFile("out.ps"));
    run = RunProgram({"/IN=gel.orv", "/OUT=third.ps", "/QUIET"}, "");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(testsupport::ReadFile("third.ps"), testsupport::ReadFile("out.ps"));
}

TEST(Converter, EmptyInputGivesOnlyTheTrailer) {
    std::string folder = ScratchFolder("empty");
    WriteFile(folder + "/empty.orv", "");
    Outcome run = RunProgram({"/IN=" + folder + "/empty.orv", "/OUT=" + folder + "/empty.ps"}, "");
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(testsupport::ReadFile(folder + "/empty.ps"), "restore showpage\r\n");
}

TEST(Converter, MissingInputLeavesNoOutput) {
    std::string folder = ScratchFolder("missing");
    Outcome run = RunProgram({"/IN=" + folder + "/none.orv/OUT=" + folder + "/none.ps"}, "");
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.errors, "orvatops: cannot open input file \"" + folder +
                              "/none.orv\": No such file or directory\n");
    EXPECT_TRUE(FilesIn(folder).empty());
    // Asked for, the output name is not even prompted for.
    run = RunProgram({}, folder + "/none.orv\n");
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out, "ORVA-conversion program\nORVA-file to convert : ");
}

TEST(Converter, OutputThatCannotBeCreated) {
    std::string folder = ScratchFolder("nowhere");
    WriteFile(folder + "/gel.orv", Sample);
    Outcome run =
        RunProgram({"/IN=" + folder + "/gel.orv", "/OUT=" + folder + "/no/such/dir/x.ps"}, "");
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.errors.rfind(
                  "orvatops: cannot create output file \"" + folder + "/no/such/dir/x.ps\": ", 0),
              0u)
        << run.errors;
    run = RunProgram({"/IN=" + folder + "/gel.orv", "/OUT=" + folder}, "");
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{"gel.orv"}));
}

TEST(Converter, UnreadableNumberStopsAndKeepsTheOldOutput) {
    std::string folder = ScratchFolder("unreadable");
    WriteFile(folder + "/bad.orv", pstest::Init() + "SCOL 4\r\nLINE 0 0 ten 0\r\nSCOL 1\r\n");
    WriteFile(folder + "/bad.ps", "previous picture\n");
    Outcome run = RunProgram({"/IN=" + folder + "/bad.orv", "/OUT=" + folder + "/bad.ps"}, "");
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.errors, "orvatops: Unreadable number in ORVA file at line no.5: ten\n");
    EXPECT_EQ(testsupport::ReadFile(folder + "/bad.ps"), "previous picture\n");
    EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{"bad.orv", "bad.ps"}));
}

TEST(Converter, DevicesAreWrittenDirectlyAndWriteFailuresAreTold) {
    std::string folder = ScratchFolder("devices");
    WriteFile(folder + "/gel.orv", Sample);
    Outcome run = RunProgram({"/IN=" + folder + "/gel.orv", "/OUT=/dev/null", "/QUIET"}, "");
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.errors, "");
    run = RunProgram({"/IN=" + folder + "/gel.orv", "/OUT=/dev/full", "/QUIET"}, "");
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.errors,
              "orvatops: cannot write output file \"/dev/full\": no space left on device\n");
}

TEST(Converter, OutputsPassTheCasesOfEveryWriter) {
    std::string folder = ScratchFolder("cases");
    WriteFile(folder + "/gel.orv", Sample);
    std::filesystem::create_directory(folder + "/out");
    safe_writing_test::ExpectSafeWriting(
        [&](const std::string& name) {
            return RunProgram({"/IN=" + folder + "/gel.orv", "/OUT=" + name, "/QUIET"}, "").code ==
                   0;
        },
        folder + "/out");
}

TEST(Converter, AnOutputThatIsTheInputIsRefused) {
    std::string folder = ScratchFolder("same");
    WriteFile(folder + "/gel.orv", Sample);
    std::filesystem::create_hard_link(folder + "/gel.orv", folder + "/hard.orv");
    std::filesystem::create_symlink("gel.orv", folder + "/soft.orv");
    InFolder here(folder);
    for (const std::string& output :
         {std::string("gel.orv"), std::string("./gel.orv"), folder + "/gel.orv",
          std::string("hard.orv"), std::string("soft.orv"),
          "../" + std::filesystem::path(folder).filename().string() + "/gel.orv"}) {
        SCOPED_TRACE(output);
        Outcome run = RunProgram({"/IN=gel.orv", "/QUIET"}, output + "\n");
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(run.errors,
                  "orvatops: output file \"" + output + "\" is the input file; nothing written\n");
        EXPECT_EQ(testsupport::ReadFile("gel.orv"), Sample);
    }
    EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{"gel.orv", "hard.orv", "soft.orv"}));
}

TEST(Converter, AFailedConversionInAReadOnlyFolderLeavesTheOldOutputWhole) {
    // No temporary name can be made beside the output: the PostScript is completed elsewhere,
    // and a conversion that fails does not touch the old file.
    std::string folder = ScratchFolder("readonly");
    std::filesystem::create_directory(folder + "/ro");
    std::filesystem::create_directory(folder + "/scratch");
    WriteFile(folder + "/ro/bad.orv", pstest::Init() + "SCOL 4\r\nLINE 0 0 ten 0\r\n");
    WriteFile(folder + "/ro/good.orv", Sample);
    WriteFile(folder + "/ro/out.ps", "previous picture\n");
    chmod((folder + "/ro/out.ps").c_str(), 0666);
    chmod((folder + "/scratch").c_str(), 0777);
    chmod(folder.c_str(), 0777);
    chmod((folder + "/ro").c_str(), 0555);
    auto convert = [&](const std::string& input) {
        return safe_writing_test::AsUnprivileged([&] {
            setenv("TMPDIR", (folder + "/scratch").c_str(), 1);
            return RunProgram({"/IN=" + folder + "/ro/" + input, "/OUT=" + folder + "/ro/out.ps",
                               "/QUIET"},
                              "")
                .code;
        });
    };
    EXPECT_EQ(convert("bad.orv"), 1);
    EXPECT_EQ(testsupport::ReadFile(folder + "/ro/out.ps"), "previous picture\n");
    EXPECT_EQ(convert("good.orv"), 0);
    EXPECT_EQ(testsupport::ReadFile(folder + "/ro/out.ps").substr(0, 6), "%!PS\r\n");
    EXPECT_EQ(FilesIn(folder + "/ro"), (std::vector<std::string>{"bad.orv", "good.orv", "out.ps"}));
    EXPECT_TRUE(FilesIn(folder + "/scratch").empty());
    chmod((folder + "/ro").c_str(), 0755);
}

TEST(Converter, AnInterruptedProgramLeavesNoTemporaryFile) {
    std::string program = std::string(ZUBEN_BINARY_DIR) + "/orvatops";
    std::string folder = ScratchFolder("interrupted");
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        std::string input = folder + "/in.orv";
        ASSERT_EQ(mkfifo(input.c_str(), 0666), 0);
        WriteFile(folder + "/out.ps", "previous picture\n");
        pid_t child = fork();
        if (child == 0) {
            for (int s : {SIGINT, SIGTERM, SIGHUP})
                std::signal(s, SIG_DFL);
            execl(program.c_str(), program.c_str(), ("/IN=" + input).c_str(),
                  ("/OUT=" + folder + "/out.ps").c_str(), "/QUIET", static_cast<char*>(nullptr));
            _exit(127);
        }
        // The program reads its input from the FIFO and waits there, with part of the picture
        // in its temporary file.
        int fd = -1;
        for (int wait = 0; wait < testsupport::HangMs / 10 && fd < 0; ++wait) {
            fd = open(input.c_str(), O_WRONLY | O_NONBLOCK); // fails until the program reads
            if (fd < 0) usleep(10000);
        }
        ASSERT_GE(fd, 0) << "orvatops did not open its input";
        fcntl(fd, F_SETFL, 0);
        std::FILE* feed = fdopen(fd, "w");
        std::fputs(Sample.c_str(), feed);
        std::fflush(feed);
        bool temporary = false;
        for (int wait = 0; wait < testsupport::HangMs / 10 && !temporary; ++wait) {
            temporary = FilesIn(folder).size() == 3;
            if (!temporary) usleep(10000);
        }
        EXPECT_TRUE(temporary);
        kill(child, signal);
        int status = 0;
        waitpid(child, &status, 0);
        std::fclose(feed);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{"in.orv", "out.ps"}));
        EXPECT_EQ(testsupport::ReadFile(folder + "/out.ps"), "previous picture\n");
        std::filesystem::remove(input);
    }
}

TEST(Converter, ReplacesAnExistingOutput) {
    std::string folder = ScratchFolder("replace");
    WriteFile(folder + "/gel.orv", "");
    WriteFile(folder + "/gel.ps", "previous picture, longer than the new one\n");
    Outcome run = RunProgram({"/IN=" + folder + "/gel.orv", "/OUT=" + folder + "/gel.ps"}, "");
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(testsupport::ReadFile(folder + "/gel.ps"), "restore showpage\r\n");
}

TEST(Converter, TheProgramOnItsCommandLine) {
    std::string program = std::string(ZUBEN_BINARY_DIR) + "/orvatops";
    ASSERT_TRUE(std::filesystem::exists(program)) << program;
    std::string folder = ScratchFolder("program");
    std::filesystem::create_directories(folder + "/InDir/sub");
    WriteFile(folder + "/InDir/sub/Gel.ORV", Sample);
    std::string command = "cd '" + folder + "' && '" + program + "' '/in=" + folder +
                          "/InDir/sub/Gel.ORV/out=sub/Gel.eps/eps' /Quiet </dev/null >out.txt 2>&1";
    std::filesystem::create_directories(folder + "/sub");
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(testsupport::ReadFile(folder + "/out.txt"), "");
    EXPECT_EQ(testsupport::ReadFile(folder + "/sub/Gel.eps").substr(0, 25),
              "%!PS-Adobe-2.0 EPSF-2.0\r\n");
    command =
        "cd '" + folder + "' && '" + program + "' /IN=missing.orv /OUT=x.ps </dev/null 2>err.txt";
    int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
    EXPECT_EQ(testsupport::ReadFile(folder + "/err.txt"),
              "orvatops: cannot open input file \"missing.orv\": No such file or directory\n");
    EXPECT_FALSE(std::filesystem::exists(folder + "/x.ps"));
}

} // namespace
