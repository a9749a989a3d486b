// Number text: the fixed-point formatter (rounding of halves, signs, widths) and the strict
// reader (what is a number, ranges, what is refused).
#include "platform/number_text.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    double value;
    int width;
    int decimals;
    const char* text;
};

TEST(FixedPoint, TableOfCases) {
    const Case cases[] = {
        {0.125, 0, 2, "0.13"},      // exact half: away from zero
        {-0.125, 0, 2, "-0.13"},
        {0.375, 6, 2, "  0.38"},
        {2.675, 0, 2, "2.67"},      // held as 2.67499999...: below the half
        {1.005, 0, 2, "1.00"},      // held as 1.00499999...
        {2.5, 0, 0, "3"},
        {-2.5, 0, 0, "-3"},
        {0.5, 3, 0, "  1"},
        {9.9995, 0, 3, "9.999"},    // held below the half
        {9.96875, 0, 4, "9.9688"},  // exact half
        {99.995, 0, 2, "100.00"},   // held just above the half: carry
        {999.5, 0, 0, "1000"},      // carry through every digit
        {-999.5, 6, 0, " -1000"},
        {0.0, 6, 4, "0.0000"},
        {-0.001, 6, 2, "  0.00"},   // no minus sign on a value that rounds to zero
        {-0.005, 0, 2, "-0.01"},    // 0.005 is held just above the half
        {2.686, 7, 3, "  2.686"},
        {1234.5, 7, 3, "1234.500"}, // wider than the field
        {-12345.678, 6, 2, "-12345.68"},
        {0.15, 6, 4, "0.1500"},
        {1e20, 0, 1, "100000000000000000000.0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFixed(c.value, c.width, c.decimals), c.text)
            << c.value << " width " << c.width << " decimals " << c.decimals;
}

TEST(FixedPoint, AppendAddsToText) {
    std::string text = "at:";
    AppendFixed(text, 0.4029, 6, 2);
    EXPECT_EQ(text, "at:  0.40");
}

TEST(FixedPoint, Integers) {
    EXPECT_EQ(FormatInteger(7), "7");
    EXPECT_EQ(FormatInteger(7, 2), " 7");
    EXPECT_EQ(FormatInteger(-12, 2), "-12");
    EXPECT_EQ(FormatInteger(123, 2), "123");
    for (long value : {0L, 7L, -12L, 4600000L, LONG_MIN, LONG_MAX}) {
        char text[IntegerTextRoom];
        EXPECT_EQ(std::string(text, WriteInteger(text, value)), FormatInteger(value));
    }
}

TEST(StrictReader, Integers) {
    struct Case {
        const char* text;
        bool ok;
        long value;
    } cases[] = {
        {"0", true, 0},        {"42", true, 42},        {"-7", true, -7},     {"+7", true, 7},
        {"007", true, 7},      {"", false, 0},          {"-", false, 0},      {"+", false, 0},
        {" 1", false, 0},      {"1 ", false, 0},        {"1.0", false, 0},    {"1e3", false, 0},
        {"0x10", false, 0},    {"5,0", false, 0},       {"--1", false, 0},    {"1-", false, 0},
        {"99999999999999999999", false, 0}, // beyond a long
    };
    for (const Case& c : cases) {
        long value = 123;
        EXPECT_EQ(ParseInteger(c.text, value), c.ok) << "'" << c.text << "'";
        EXPECT_EQ(value, c.ok ? c.value : 123) << "'" << c.text << "'";
    }
    int small = 0;
    EXPECT_TRUE(ParseInteger("32767", small, -32768, 32767));
    EXPECT_TRUE(ParseInteger("-32768", small, -32768, 32767));
    EXPECT_EQ(small, -32768);
    EXPECT_FALSE(ParseInteger("32768", small, -32768, 32767));
    EXPECT_FALSE(ParseInteger("-32769", small, -32768, 32767));
    EXPECT_FALSE(ParseInteger("4294967296", small)); // beyond an int
}

TEST(StrictReader, Reals) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"2.686", true, 2.686}, {"-3.5", true, -3.5}, {"+3", true, 3},      {".5", true, 0.5},
        {"5.", true, 5},        {"1e3", true, 1000},  {"1E-2", true, 0.01}, {"-0", true, 0},
        {"", false, 0},         {".", false, 0},      {"-.", false, 0},     {"e3", false, 0},
        {"1e", false, 0},       {"1e+", false, 0},    {"5,0", false, 0},    {"0.45x", false, 0},
        {" 1", false, 0},       {"1 ", false, 0},     {"inf", false, 0},    {"nan", false, 0},
        {"0x1p3", false, 0},    {"1e999", false, 0},  {"-1e999", false, 0}, {"1.2.3", false, 0},
    };
    for (const Case& c : cases) {
        double value = 123;
        EXPECT_EQ(ParseReal(c.text, value), c.ok) << "'" << c.text << "'";
        EXPECT_EQ(value, c.ok ? c.value : 123) << "'" << c.text << "'";
    }
}

} // namespace
