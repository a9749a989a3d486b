// The TIF reader: byte orders and tag types, defaults, strips, the first directory only, the
// refusals and their order, damaged files; and files written by the standard image tools.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "scan/tif_reader.h"
#include "tests/scan/tif_support.h"
#include "tests/support/files.h"

using namespace tiftest;

namespace {

// Opens bytes written to a file; the file is closed again.
Problem Open(const std::string& bytes, TifHeader* header = nullptr) {
    std::string path = testsupport::FreshFolder("zuben_scan") + "/image.tif";
    testsupport::WriteFile(path, bytes);
    TifFile file;
    Problem status = OpenTif(path, file);
    if (header) *header = file.header;
    CloseTif(file);
    return status;
}

void ExpectSamePicture(const Picture& a, const Picture& b) {
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            ASSERT_EQ(a.At(x, y), b.At(x, y)) << "pixel " << x << ", " << y;
}

TEST(TifReader, ByteOrdersTagTypesAndStripsAllGiveThePicture) {
    struct Case {
        const char* what;
        TifSpec spec;
    };
    const Case cases[] = {
        {"little-endian, SHORT sizes, one strip", {}},
        {"big-endian, SHORT sizes", {.intel = false}},
        {"big-endian, LONG sizes", {.intel = false, .shortSizes = false}},
        {"little-endian, LONG sizes", {.shortSizes = false}},
        {"two strips (offsets inside the entry)", {.rowsPerStrip = 12}},
        {"five strips, SHORT offsets", {.rowsPerStrip = 5}},
        {"big-endian, seven strips, LONG offsets",
         {.intel = false, .shortSizes = false, .rowsPerStrip = 3}},
        {"several strips without byte counts", {.rowsPerStrip = 4, .byteCounts = false}},
        {"FillOrder 2", {.fillOrder = 2}},
        {"big-endian FillOrder 2 in strips", {.intel = false, .rowsPerStrip = 6, .fillOrder = 2}},
    };
    Picture picture = Pattern(37, 21);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = testsupport::FreshFolder("zuben_scan") + "/image.tif";
        testsupport::WriteFile(path, MakeTif(picture, c.spec));
        Picture read;
        ASSERT_TRUE(ReadPicture(path, read));
        ExpectSamePicture(read, picture);
    }
}

TEST(TifReader, HeaderFieldsAndTheFormatDefaults) {
    TifHeader h;
    ASSERT_EQ(Open(MakeTif(Pattern(30, 9), {.intel = false}), &h).reason, "");
    EXPECT_FALSE(h.intelOrder);
    EXPECT_EQ(h.imageWidth, 30u);
    EXPECT_EQ(h.imageLength, 9u);
    EXPECT_EQ(h.fillOrder, 1); // no tag
    EXPECT_EQ(h.photometricInterpretation, 1);

    // Neither BitsPerSample nor Compression: both take the format's default of 1.
    ASSERT_EQ(Open(MakeTif(Pattern(8, 2), {.bitsPerSample = 0, .compression = 0}), &h).reason, "");
    EXPECT_EQ(h.bitsPerSample, 1);
    EXPECT_EQ(h.compression, 1);
    EXPECT_TRUE(h.intelOrder);
}

TEST(TifReader, RefusalsComeWithTheirMessagesGreyscaleWinning) {
    struct Case {
        TifSpec spec;
        const char* message;
    };
    const Case cases[] = {
        {{.compression = 5}, "compressed TIF-files not supported"},
        {{.bitsPerSample = 8}, "color or greyscale TIF-files not supported"},
        {{.bitsPerSample = 8, .compression = 5}, "color or greyscale TIF-files not supported"},
    };
    for (const Case& c : cases) {
        Problem status = Open(MakeTif(Pattern(16, 4), c.spec));
        EXPECT_EQ(status.reason, c.message);
    }
    std::string missing = testsupport::FreshFolder("zuben_scan") + "/none.tif";
    TifFile file;
    EXPECT_EQ(OpenTif(missing, file).reason, TifCannotOpen);
    // a directory
    EXPECT_EQ(OpenTif(testsupport::FreshFolder("zuben_scan") + "/", file).reason, TifCannotOpen);
    // A FIFO that nobody writes and a device are refused at once, without waiting for data.
    std::string fifo = testsupport::FreshFolder("zuben_scan") + "/gel.tif";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& name : {fifo, std::string("/dev/zero")}) {
        EXPECT_EQ(OpenTif(name, file).reason, TifNotRegular) << name;
        EXPECT_STREQ(TifNotRegular, "TIF-file is not a regular file");
        CloseTif(file);
    }
}

TEST(TifReader, OnlyTheFirstDirectoryIsRead) {
    // A second directory (a thumbnail, a second page) of another size follows the first.
    TifLayout l;
    std::string bytes = MakeTif(Pattern(24, 6), {}, &l);
    std::string second = MakeTif(Pattern(99, 50), {.bitsPerSample = 8});
    std::size_t next = bytes.size();
    bytes += second.substr(8); // its directory and data, moved
    std::uint32_t at = static_cast<std::uint32_t>(next);
    for (int k = 0; k < 4; ++k)
        bytes[l.entries + 12 * l.entryCount + k] = static_cast<char>(at >> (8 * k) & 0xFF);
    TifHeader h;
    ASSERT_EQ(Open(bytes, &h).reason, "");
    EXPECT_EQ(h.imageWidth, 24u);
    EXPECT_EQ(h.imageLength, 6u);
}

// Puts a 32-bit little-endian value at.
void Poke32(std::string& bytes, std::size_t at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k)
        bytes[at + k] = static_cast<char>(v >> (8 * k) & 0xFF);
}

// The value field of the entry with the tag.
std::size_t FieldOf(const std::string& bytes, const TifLayout& l, unsigned tag) {
    for (std::size_t k = 0; k < l.entryCount; ++k) {
        std::size_t at = l.entries + 12 * k;
        unsigned t =
            static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
        if (t == tag) return at + 8;
    }
    ADD_FAILURE() << "no tag " << tag;
    return 0;
}

TEST(TifReader, DamagedFilesAreToldNeverGuessed) {
    TifLayout l;
    const Picture picture = Pattern(40, 30);
    const std::string whole = MakeTif(picture, {.shortSizes = false, .rowsPerStrip = 7}, &l);
    ASSERT_EQ(Open(whole).reason, "");
    struct Case {
        std::string what;
        std::string bytes;
    };
    std::vector<Case> cases;
    // Cut at every structural boundary, and just inside each structure.
    const std::size_t cuts[] = {0,
                                2,
                                7,
                                l.directory,
                                l.directory + 1,
                                l.entries,
                                l.entries + 12 * 3 + 5,
                                l.entries + 12 * l.entryCount - 1,
                                l.stripLists,
                                l.stripLists + 9,
                                l.pixels - 1,
                                l.pixels,
                                l.pixels + 5 * 7 + 2,
                                l.end - 1};
    for (std::size_t cut : cuts)
        cases.push_back({"cut at " + std::to_string(cut), whole.substr(0, cut)});
    {
        std::string b = whole;
        Poke32(b, 4, static_cast<std::uint32_t>(whole.size() + 100));
        cases.push_back({"directory offset past the end", b});
        Poke32(b, 4, 0xFFFFFFFFu);
        cases.push_back({"directory offset at the 32-bit limit", b});
    }
    {
        std::string b = whole;
        Poke32(b, FieldOf(b, l, 273), static_cast<std::uint32_t>(whole.size() + 1));
        cases.push_back({"strip list past the end", b});
        b = whole;
        Poke32(b, l.stripLists + 4 * 2, static_cast<std::uint32_t>(whole.size() - 10));
        cases.push_back({"third strip running past the end", b});
        b = whole;
        Poke32(b, FieldOf(b, l, 279), 0xFFFFFFF0u);
        cases.push_back({"byte counts past the end", b});
        b = whole;
        Poke32(b, FieldOf(b, l, 273) - 4, 2); // StripOffsets count: 2 of the 5 strips
        cases.push_back({"fewer strip offsets than strips", b});
    }
    cases.push_back({"zero rows", MakeTif(Blank(40, 0))});
    cases.push_back({"zero columns", MakeTif(Blank(0, 5))});
    cases.push_back({"huge entry count", MakeTif(picture, {.entryCountOverride = 65535})});
    {
        // A directory without StripOffsets: its entry renamed to an unknown tag.
        std::string b = whole;
        std::size_t entry = FieldOf(b, l, 273) - 8;
        b[entry] = static_cast<char>(0xF0);
        b[entry + 1] = static_cast<char>(0xFF);
        cases.push_back({"no strip offsets", b});
    }
    for (const Case& c : cases) {
        EXPECT_EQ(Open(c.bytes).reason, "TIF-file is damaged or cut short") << c.what;
    }
}

// A little-endian file of `strips` strips of rowsPerStrip rows of 8 pixels that all point at
// the same rowsPerStrip bytes, claiming `length` rows.
std::string SharedStrips(std::uint32_t strips, std::uint32_t rowsPerStrip, std::uint32_t length) {
    const std::uint32_t entries = 7, lists = 8 + 2 + 12 * entries + 4;
    const std::uint32_t pixels = lists + 8 * strips;
    std::string b(pixels + rowsPerStrip, '\x5A');
    auto put16 = [&b](std::size_t at, unsigned v) {
        b[at] = static_cast<char>(v & 0xFF);
        b[at + 1] = static_cast<char>(v >> 8 & 0xFF);
    };
    b[0] = b[1] = 'I';
    put16(2, 42);
    Poke32(b, 4, 8);
    put16(8, entries);
    const std::uint32_t fields[entries][4] = {
        {256, 4, 1, 8},
        {257, 4, 1, length},
        {258, 3, 1, 1},
        {259, 3, 1, 1},
        {273, 4, strips, lists},
        {278, 4, 1, rowsPerStrip},
        {279, 4, strips, lists + 4 * strips},
    };
    for (std::uint32_t k = 0; k < entries; ++k) {
        put16(10 + 12 * k, fields[k][0]);
        put16(12 + 12 * k, fields[k][1]);
        Poke32(b, 14 + 12 * k, fields[k][2]);
        Poke32(b, 18 + 12 * k, fields[k][3]);
    }
    Poke32(b, 10 + 12 * entries, 0);
    for (std::uint32_t s = 0; s < strips; ++s) {
        Poke32(b, lists + 4 * s, pixels);
        Poke32(b, lists + 4 * (strips + s), rowsPerStrip);
    }
    return b;
}

TEST(TifReader, StripsThatCannotHoldTheRowsTheFileClaimsAreRefused) {
    // Strips may share bytes as long as the file could hold the rows...
    EXPECT_EQ(Open(SharedStrips(3, 4, 12)).reason, "");
    // ...but 65535 strips on the same 65537 bytes claim 2^32 - 1 rows of a 590 KB file.
    EXPECT_EQ(Open(SharedStrips(65535, 65537, 4294967295u)).reason, TifDamaged);
    EXPECT_EQ(Open(SharedStrips(200, 50, 10000)).reason, TifDamaged);
}

TEST(TifReader, ManyStripsAreCheckedInFewReadsAndEveryOneIsChecked) {
    // One row a strip, LONG offsets: 40000 strips, lists read in pieces, not value by value.
    const Picture picture = Pattern(3, 40000);
    TifLayout l;
    const std::string whole = MakeTif(picture, {.shortSizes = false, .rowsPerStrip = 1}, &l);
    std::string path = testsupport::FreshFolder("zuben_scan") + "/tall.tif";
    testsupport::WriteFile(path, whole);
    TifFile file;
    ASSERT_EQ(OpenTif(path, file).reason, "");
    EXPECT_LT(file.reads, 20u);
    CloseTif(file);
    Picture read;
    ASSERT_TRUE(ReadPicture(path, read));
    ASSERT_EQ(read.bits, picture.bits);
    // A bad strip far into the lists is still found: the last strip's offset past the end, a
    // byte count too small in the middle.
    std::string far = whole;
    Poke32(far, l.stripLists + 4 * 39999, static_cast<std::uint32_t>(whole.size()));
    EXPECT_EQ(Open(far).reason, TifDamaged);
    std::string small = whole;
    Poke32(small, l.stripLists + 4 * (40000 + 20000), 0);
    EXPECT_EQ(Open(small).reason, TifDamaged);
}

// ---- Files written by the standard tools ---------------------------------------------------

class ToolFiles : public ::testing::Test {
  protected:
    void SetUp() override { dir = testsupport::FreshFolder("zuben_scan") + "/"; }
    // The picture, written as PBM and turned into a TIF by ImageMagick.
    std::string Convert(const Picture& p) {
        testsupport::WriteFile(dir + "source.pbm", MakePbm(p));
        RunTool({"convert", dir + "source.pbm", "-monochrome", "-compress", "none",
                 dir + "convert.tif"});
        return dir + "convert.tif";
    }
    std::string dir;
};

// ImageMagick writes white as the set bit: a PBM's black pixels come out clear.
Picture Inverted(const Picture& p) {
    Picture q = p;
    for (std::size_t k = 0; k < q.bits.size(); ++k)
        q.bits[k] = !p.bits[k];
    return q;
}

TEST_F(ToolFiles, ImageMagickMonochromeUncompressed) {
    REQUIRE_TOOL("convert");
    for (const Picture& p : {Pattern(45, 37), Pattern(640, 120), Pattern(3, 1)}) {
        SCOPED_TRACE(std::to_string(p.width) + " x " + std::to_string(p.height));
        std::string tif = Convert(p);
        Picture read;
        ASSERT_TRUE(ReadPicture(tif, read));
        ExpectSamePicture(read, Inverted(p));
    }
}

TEST_F(ToolFiles, TiffcpStripsBigEndianAndFillOrder2) {
    REQUIRE_TOOL("convert");
    REQUIRE_TOOL("tiffcp");
    const Picture p = Pattern(61, 53);
    const std::string source = Convert(p);
    struct Case {
        const char* what;
        std::vector<std::string> options;
        bool intel;
        int fillOrder;
    };
    const Case cases[] = {
        {"several strips", {"-r", "4"}, true, 1},
        {"big-endian", {"-B"}, false, 1},
        {"big-endian in strips", {"-B", "-r", "7"}, false, 1},
        {"FillOrder 2", {"-f", "lsb2msb"}, true, 2},
        {"big-endian FillOrder 2 in strips", {"-B", "-f", "lsb2msb", "-r", "5"}, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args{"tiffcp", "-c", "none"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(source);
        args.push_back(dir + "copy.tif");
        std::remove((dir + "copy.tif").c_str());
        RunTool(args);
        TifFile file;
        ASSERT_EQ(OpenTif(dir + "copy.tif", file).reason, "");
        EXPECT_EQ(file.header.intelOrder, c.intel);
        EXPECT_EQ(file.header.fillOrder, c.fillOrder);
        CloseTif(file);
        Picture read;
        ASSERT_TRUE(ReadPicture(dir + "copy.tif", read));
        ExpectSamePicture(read, Inverted(p));
    }
}

TEST_F(ToolFiles, ToolCompressionAndGreyscaleAreRefused) {
    REQUIRE_TOOL("convert");
    const Picture p = Pattern(50, 20);
    testsupport::WriteFile(dir + "source.pbm", MakePbm(p));
    struct Case {
        std::vector<std::string> options;
        const char* message;
    };
    const Case cases[] = {
        {{"-monochrome", "-compress", "Group4"}, "compressed TIF-files not supported"},
        {{"-monochrome", "-compress", "LZW"}, "compressed TIF-files not supported"},
        {{"-type", "Grayscale", "-depth", "8", "-compress", "none"},
         "color or greyscale TIF-files not supported"},
        {{"-type", "TrueColor", "-compress", "none"}, "color or greyscale TIF-files not supported"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"convert", dir + "source.pbm"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(dir + "out.tif");
        RunTool(args);
        TifFile file;
        EXPECT_EQ(OpenTif(dir + "out.tif", file).reason, c.message) << c.options[2];
        CloseTif(file);
    }
}

// The user guide's recipe for a modern gel picture: one command line, bilevel and uncompressed,
// white (the set bit) where the bands are; -negate for dark bands on a light background.
std::vector<std::string> GuideRecipe(const std::string& input, bool darkBands,
                                     const std::string& output) {
    std::vector<std::string> args{"convert",     input + "[0]", "-alpha",     "off",
                                  "-colorspace", "Gray",        "-auto-level"};
    if (darkBands) args.push_back("-negate");
    for (const char* a : {"-threshold", "50%", "-depth", "1", "-compress", "none"})
        args.push_back(a);
    args.push_back(output);
    return args;
}

TEST_F(ToolFiles, TheGuidesRecipeTurnsAGelPhotographIntoAFileThatShows) {
    REQUIRE_TOOL("convert");
    // A gel photograph: two bands on a noisy background.
    const int w = 120, h = 80;
    auto inBand = [](int x, int y) {
        return (y >= 30 && y < 34 && x >= 10 && x < 40) || (y >= 50 && y < 53 && x >= 60 && x < 90);
    };
    struct Case {
        const char* what;
        unsigned maxValue;
        bool colour, darkBands;
        const char* format;
    };
    const Case cases[] = {
        {"8-bit greyscale PNG, dark bands on light", 255, false, true, "png"},
        {"16-bit greyscale TIFF, dark bands on light", 65535, false, true, "tif"},
        {"colour JPEG, light bands on dark", 255, true, false, "jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned> grey;
        const unsigned light = c.maxValue * 8 / 10, dark = c.maxValue * 15 / 100;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                bool band = inBand(x, y);
                unsigned v = band == c.darkBands ? dark : light;
                grey.push_back(v + (x * 37 + y * 11) % 7 * (c.maxValue / 100));
            }
        testsupport::WriteFile(dir + "photo.pnm", MakeGreyPnm(w, h, grey, c.maxValue, c.colour));
        std::string photo = dir + "photo." + c.format;
        RunTool({"convert", dir + "photo.pnm", "-quality", "95", photo});
        RunTool(GuideRecipe(photo, c.darkBands, dir + "gel.tif"));
        Picture read;
        ASSERT_TRUE(ReadPicture(dir + "gel.tif", read));
        ASSERT_EQ(read.width, w);
        ASSERT_EQ(read.height, h);
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                wrong += read.At(x, y) != inBand(x, y);
        EXPECT_EQ(wrong, 0);
    }
}

} // namespace
