// The process helper: how a program ended, what it read, arguments passed untouched.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/process.h"
#include "tests/support/display_process.h"
#include "tests/support/files.h"

namespace {

TEST(Process, HowItEndedIsTold) {
    struct Case {
        std::vector<std::string> arguments;
        std::string problem;
    } cases[] = {
        {{"true"}, ""},
        {{"false"}, "false failed with status 1"},
        {{"sh", "-c", "exit 127"}, "sh failed with status 127"}, // an exit status, not "not found"
        {{"sh", "-c", "kill -9 $$"}, "sh was stopped by signal 9"},
        {{"no-such-program-here"}, "no-such-program-here could not be started"},
        {{"/"}, "/ could not be started"},
    };
    for (const Case& c : cases) {
        process::Options quiet;
        quiet.quiet = true;
        EXPECT_EQ(process::Problem(c.arguments[0], process::Run(c.arguments, quiet)), c.problem)
            << c.arguments.back();
    }
}

TEST(Process, ArgumentsReachTheProgramUntouchedAndNoShellReadsThem) {
    std::remove("process_args.out");
    std::string tricky = "a  b;$(touch process_injected) `x` '\"*";
    process::Outcome outcome = process::Run(
        {"sh", "-c", "printf '%s|%s' \"$1\" \"$2\" > process_args.out", "sh", tricky, ""});
    EXPECT_TRUE(outcome.started && outcome.exited && outcome.status == 0);
    EXPECT_EQ(testsupport::ReadFile("process_args.out"), tricky + "|");
    std::ifstream injected("process_injected");
    EXPECT_FALSE(injected.good());
}

TEST(Process, InputIsDeliveredWholeOrTheShortfallTold) {
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    process::Options options;
    options.input = &text;
    process::Outcome whole = process::Run({"sh", "-c", "cat > process_input.out"}, options);
    EXPECT_EQ(process::Problem("cat", whole), "");
    EXPECT_EQ(testsupport::ReadFile("process_input.out"), text);
    // A reader that stops early: told, and no SIGPIPE ends us.
    process::Outcome early = process::Run({"head", "-c", "1"}, options);
    EXPECT_TRUE(early.started);
    EXPECT_FALSE(early.inputTaken);
    EXPECT_EQ(process::Problem("head", early), "head did not read its whole input");
}

TEST(Process, WithoutInputTheProgramReadsNothing) {
    process::Outcome outcome = process::Run({"sh", "-c", "test -z \"$(cat)\""});
    EXPECT_EQ(process::Problem("sh", outcome), "");
}

TEST(Process, ProgramsAreFoundAlongPath) {
    EXPECT_NE(process::FindProgram("sh"), "");
    EXPECT_EQ(process::FindProgram("no-such-program-here"), "");
    EXPECT_EQ(process::FindProgram("/bin/sh"), "/bin/sh");
    EXPECT_EQ(process::FindProgram("/etc"), ""); // a directory is no program
}

} // namespace
