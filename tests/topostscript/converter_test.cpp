// Tests of the ORVAtoPS driver: prompts and their defaults, the message output and "/QUIET",
// files that cannot be opened, a fatal read error, and the program itself on a command line.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "tests/topostscript/postscript_support.h"
#include "topostscript/converter.h"

using pstest::Capture;
using pstest::ReadFile;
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
    std::string ps = ReadFile("ORVA.PS");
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
    EXPECT_EQ(ReadFile("other.ps"), ReadFile("out.ps"));
    run = RunProgram({"/IN=gel.orv", "/OUT=third.ps", "/QUIET"}, "");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ReadFile("third.ps"), ReadFile("out.ps"));
}

TEST(Converter, EmptyInputGivesOnlyTheTrailer) {
    std::string folder = ScratchFolder("empty");
    WriteFile(folder + "/empty.orv", "");
    Outcome run = RunProgram({"/IN=" + folder + "/empty.orv", "/OUT=" + folder + "/empty.ps"}, "");
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ReadFile(folder + "/empty.ps"), "restore showpage\r\n");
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
    EXPECT_EQ(ReadFile(folder + "/bad.ps"), "previous picture\n");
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
    EXPECT_EQ(run.errors, "orvatops: cannot write output file \"/dev/full\"\n");
}

TEST(Converter, ReplacesAnExistingOutput) {
    std::string folder = ScratchFolder("replace");
    WriteFile(folder + "/gel.orv", "");
    WriteFile(folder + "/gel.ps", "previous picture, longer than the new one\n");
    Outcome run = RunProgram({"/IN=" + folder + "/gel.orv", "/OUT=" + folder + "/gel.ps"}, "");
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(ReadFile(folder + "/gel.ps"), "restore showpage\r\n");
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
    EXPECT_EQ(ReadFile(folder + "/out.txt"), "");
    EXPECT_EQ(ReadFile(folder + "/sub/Gel.eps").substr(0, 25), "%!PS-Adobe-2.0 EPSF-2.0\r\n");
    command =
        "cd '" + folder + "' && '" + program + "' /IN=missing.orv /OUT=x.ps </dev/null 2>err.txt";
    int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
    EXPECT_EQ(ReadFile(folder + "/err.txt"),
              "orvatops: cannot open input file \"missing.orv\": No such file or directory\n");
    EXPECT_FALSE(std::filesystem::exists(folder + "/x.ps"));
}

} // namespace
