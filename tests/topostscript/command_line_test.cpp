// Tests of the ORVAtoPS command line: switches in either case, joined arguments, colour-mode
// precedence, the threshold, and file names that keep their case and their "/".
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "topostscript/command_line.h"

using topostscript::ColourMode;
using topostscript::ConverterSettings;
using topostscript::ParseCommandLine;

namespace {

// Feeds argument lists to ParseCommandLine and checks the settings it returns for page, colour,
// threshold and file names. Switches are recognised in either case, whether they come as separate
// arguments or run together in one. Where switches compete, a fixed order or the first occurrence
// decides, depending on the switch. Each call returns its own settings, so the cases do not affect
// each other.
TEST(CommandLine, DefaultsWithoutArguments) {
    ConverterSettings s = ParseCommandLine({});
    EXPECT_FALSE(s.portraitPage);
    EXPECT_FALSE(s.epsOutput);
    EXPECT_FALSE(s.quiet);
    EXPECT_EQ(s.colourMode, ColourMode::Plain);
    EXPECT_DOUBLE_EQ(s.threshold, 0.5);
    EXPECT_FALSE(s.hasInput);
    EXPECT_FALSE(s.hasOutput);
}

TEST(CommandLine, FlagsInEitherCase) {
    ConverterSettings s = ParseCommandLine({"/port", "/Eps", "/QUIET"});
    EXPECT_TRUE(s.portraitPage);
    EXPECT_TRUE(s.epsOutput);
    EXPECT_TRUE(s.quiet);
    s = ParseCommandLine({"/eps/quiet"});
    EXPECT_FALSE(s.portraitPage);
    EXPECT_TRUE(s.epsOutput);
    EXPECT_TRUE(s.quiet);
}

TEST(CommandLine, ColourModes) {
    struct Case {
        std::vector<std::string> arguments;
        ColourMode expected;
    };
    // The choice follows a fixed test order and not the position on the command line: MONO beats
    // an earlier GRAY, and REVBW beats an earlier REVGRAY. An unknown value such as GREEN leaves
    // the mode at Plain.
    const Case cases[] = {
        {{"/COL=REVBW"}, ColourMode::RevBW},
        {{"/col=revall"}, ColourMode::RevAll},
        {{"/COL=MONO"}, ColourMode::Mono},
        {{"/COL=REVMONO"}, ColourMode::RevMono}, // not MONO
        {{"/COL=GRAY"}, ColourMode::Gray},
        {{"/Col=RevGray"}, ColourMode::RevGray},        // not GRAY
        {{"/COL=GRAY", "/COL=MONO"}, ColourMode::Mono}, // earlier in the test order wins
        {{"/COL=REVGRAY/COL=REVBW"}, ColourMode::RevBW},
        {{"/COL=GREEN"}, ColourMode::Plain},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseCommandLine(c.arguments).colourMode, c.expected) << c.arguments[0];
    }
}

TEST(CommandLine, Threshold) {
    struct Case {
        std::vector<std::string> arguments;
        double threshold;
        bool eps;
    };
    // The number may follow a blank, may lack its leading zero and ends where the next switch
    // begins. A value that is missing or not a number gives 0.0, not the default 0.5, and of two
    // thresholds the first counts.
    const Case cases[] = {
        {{"/THRESHOLD=0.3/EPS"}, 0.3, true},
        {{"/threshold=.4"}, 0.4, false},
        {{"/THRESHOLD= 0.7"}, 0.7, false},
        {{"/THRESHOLD=0.3", "/EPS"}, 0.3, true},
        {{"/THRESHOLD=", "0.4"}, 0.4, false}, // the arguments are joined: "/THRESHOLD=0.4"
        {{"/threshold=0", ".6", "/eps"}, 0.6, true},
        {{"/THRESHOLD=abc"}, 0.0, false},
        {{"/THRESHOLD="}, 0.0, false},
        {{"/THRESHOLD=0.2", "/THRESHOLD=0.9"}, 0.2, false},
    };
    for (const Case& c : cases) {
        ConverterSettings s = ParseCommandLine(c.arguments);
        EXPECT_DOUBLE_EQ(s.threshold, c.threshold) << c.arguments[0];
        EXPECT_EQ(s.epsOutput, c.eps) << c.arguments[0];
    }
}

TEST(CommandLine, FileNamesKeepTheirCaseAndTheirSlashes) {
    struct Case {
        std::vector<std::string> arguments;
        std::string input, output;
        bool eps, portrait;
    };
    // A slash ends a name only where a switch really starts there. "/EPSILON.orv" merely begins
    // like "/EPS" and stays in the name, and the directory in "/tmp/eps/y.ps" leaves epsOutput
    // false.
    const Case cases[] = {
        {{"/in=Gel.orv/out=Gel.PS"}, "Gel.orv", "Gel.PS", false, false},
        {{"/IN=a.orv", "/OUT=b.ps"}, "a.orv", "b.ps", false, false},
        {{"/IN=/home/me/gel.orv", "/OUT=out/gel.ps"},
         "/home/me/gel.orv",
         "out/gel.ps",
         false,
         false},
        {{"/IN=/home/me/gel.orv/OUT=out/gel.ps/EPS"},
         "/home/me/gel.orv",
         "out/gel.ps",
         true,
         false},
        {{"/IN=/data/port/x.orv", "/out=/tmp/eps/y.ps", "/port"},
         "/data/port/x.orv",
         "/tmp/eps/y.ps",
         false,
         true},
        {{"/IN=x/EPSILON.orv"}, "x/EPSILON.orv", "", false, false},
        {{"/IN=a.orv /OUT=b.ps"}, "a.orv", "b.ps", false, false}, // a blank ends a name
        {{"/IN=a.orv/COL=MONO/THRESHOLD=0.4/OUT=c.ps"}, "a.orv", "c.ps", false, false},
        {{"/IN=", "x.orv"}, "", "", false, false}, // a name ends with its argument
    };
    for (const Case& c : cases) {
        ConverterSettings s = ParseCommandLine(c.arguments);
        // The switch alone sets hasInput, even when the name after "/IN=" is empty.
        EXPECT_TRUE(s.hasInput) << c.arguments[0];
        EXPECT_EQ(s.inputName, c.input) << c.arguments[0];
        EXPECT_EQ(s.hasOutput, !c.output.empty()) << c.arguments[0];
        EXPECT_EQ(s.outputName, c.output) << c.arguments[0];
        EXPECT_EQ(s.epsOutput, c.eps) << c.arguments[0];
        EXPECT_EQ(s.portraitPage, c.portrait) << c.arguments[0];
    }
    // The switches between the two names must take effect as well as end the input name.
    EXPECT_EQ(ParseCommandLine({"/IN=a.orv/COL=MONO/THRESHOLD=0.4/OUT=c.ps"}).colourMode,
              ColourMode::Mono);
    // Of two input names the first is kept.
    EXPECT_EQ(ParseCommandLine({"/IN=one.orv", "/IN=two.orv"}).inputName, "one.orv");
}

} // namespace
