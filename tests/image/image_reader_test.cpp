// The image readers: every kind of file of the three formats gives the picture written into
// it; damaged, cut short, unsupported and bomb files are refused with their reason, a bomb
// before its pixels take memory.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <tiffio.h>
#include <unistd.h>
#include <zlib.h>

#include <cstring>
#include <fstream>

#include "image/image_reader.h"
#include "image/image_writer.h"
#include "tests/image/gel_support.h"
#include "tests/support/files.h"

namespace {

using geltest::Decode;
using geltest::LargestDifference;
using geltest::Pattern;

// The picture as a file of 8 bits a sample keeps: each value rounded down to a multiple of 257.
GreyImage AsEightBits(GreyImage image) {
    // The picture is taken by value, so the caller's stays whole. A value of 1000 becomes 3 * 257
    // = 771, and 65535 = 255 * 257 stays. The loss is at most 256, which is the tolerance given to
    // the 8-bit TIFF cases.
    for (std::uint16_t& v : image.pixels) v = static_cast<std::uint16_t>(v / 257 * 257);
    return image;
}

// Sends each grey through TintedRgb and back through Luminance, since a tinted file is to be
// compared with what its colours are worth as grey and not with the value they were made from.
GreyImage Tinted(GreyImage image) {
    for (std::uint16_t& v : image.pixels) {
        std::uint16_t rgb[3];
        TintedRgb(v, rgb);
        v = Luminance(rgb[0], rgb[1], rgb[2]);
    }
    return image;
}

struct TiffCase {
    const char* name;
    TiffOptions options;
    int tolerance; // largest difference allowed from the picture written (8 bits: up to 256)
    // Chooses what the file is compared with: Tinted(picture) when set, else the picture itself.
    bool tinted = false;
};

TEST(ImageReader, EveryKindOfTiffGivesThePictureWrittenIntoIt) {
    const GreyImage picture = Pattern(61, 37); // odd sizes: partial tiles and strips
    // Sets only depth, colour and compression. Planes, tiles, strips, byte order and pages keep
    // their defaults here and are changed on single cases below.
    auto options = [](int bits, TiffColour colour, int compression) {
        TiffOptions o;
        o.bits = bits;
        o.colour = colour;
        o.compression = compression;
        return o;
    };
    std::vector<TiffCase> cases = {
        {"16-bit grey", options(16, TiffColour::Grey, COMPRESSION_NONE), 0},
        {"16-bit grey, LZW", options(16, TiffColour::Grey, COMPRESSION_LZW), 0},
        {"16-bit grey, deflate", options(16, TiffColour::Grey, COMPRESSION_ADOBE_DEFLATE), 0},
        {"8-bit grey, PackBits", options(8, TiffColour::Grey, COMPRESSION_PACKBITS), 256},
        {"16-bit min-is-white", options(16, TiffColour::Inverted, COMPRESSION_LZW), 0},
        {"16-bit RGB", options(16, TiffColour::Rgb, COMPRESSION_NONE), 0},
        {"8-bit palette", options(8, TiffColour::Palette, COMPRESSION_LZW), 256},
        {"16-bit tinted RGB", options(16, TiffColour::Tinted, COMPRESSION_LZW), 1, true},
    };
    TiffCase planar{"16-bit RGB, one plane a colour", options(16, TiffColour::Rgb, COMPRESSION_LZW), 2};
    planar.options.planar = true;
    TiffCase tiles{"16-bit grey in 16 x 16 tiles", options(16, TiffColour::Grey, COMPRESSION_LZW), 0};
    // 61 x 37 pixels need 4 x 3 tiles: the last column of tiles holds 13 pixels of picture across
    // (61 - 48) and the last row 5 down (37 - 32), the rest being padding that must not reach the
    // picture.
    tiles.options.tileSize = 16;
    TiffCase strips{"8-bit grey, 7 rows a strip, big-endian", options(8, TiffColour::Grey, COMPRESSION_NONE), 256};
    // 37 rows make five strips of 7 and a last one of 2.
    strips.options.rowsPerStrip = 7;
    // Samples of 8 bits have no byte order, so this case tries the swapping of the header and
    // directory fields, not of the pixels.
    strips.options.bigEndian = true;
    TiffCase pages{"two pages: the first is read", options(16, TiffColour::Grey, COMPRESSION_NONE), 0};
    pages.options.pages = 2;
    // The cases are copied here, so their options must be complete before this line.
    cases.insert(cases.end(), {planar, tiles, strips, pages});
    for (const TiffCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes;
        // The encoders return a problem that tests true on failure, so false means the bytes were
        // written.
        ASSERT_FALSE(EncodeTiff(picture, c.options, bytes));
        const GreyImage read = Decode(bytes);
        EXPECT_EQ(read.format, "TIFF");
        EXPECT_LE(LargestDifference(read, c.tinted ? Tinted(picture) : picture), c.tolerance);
        // Only grey and min-is-white files count as grey sources; RGB, palette and tinted ones
        // must be reported as colour.
        EXPECT_EQ(read.sourceColour, c.options.colour != TiffColour::Grey && c.options.colour != TiffColour::Inverted);
    }
}

TEST(ImageReader, PngOfEightAndSixteenBitsAndRgbGiveThePicture) {
    const GreyImage picture = Pattern(50, 31);
    std::string bytes;
    ASSERT_FALSE(EncodeGreyPng(picture, 16, bytes));
    EXPECT_EQ(LargestDifference(Decode(bytes), picture), 0);
    ASSERT_FALSE(EncodeGreyPng(picture, 8, bytes));
    GreyImage eight = Decode(bytes);
    EXPECT_EQ(LargestDifference(eight, AsEightBits(picture)), 0);
    EXPECT_EQ(eight.sourceBits, 8);
    std::vector<std::uint8_t> rgb;
    // Writes each grey as three equal bytes; v / 257 is at most 255, so it fits. 1000 gives 3, 3,
    // 3, which must read back as 771, just as AsEightBits has it.
    for (std::uint16_t v : picture.pixels) rgb.insert(rgb.end(), 3, static_cast<std::uint8_t>(v / 257));
    ASSERT_FALSE(EncodePng(picture.width, picture.height, PngKind::Rgb8, rgb.data(), bytes));
    GreyImage colour = Decode(bytes);
    EXPECT_EQ(LargestDifference(colour, AsEightBits(picture)), 0);
    // The flag tells the kind of file, not its content: every pixel here is grey, yet an RGB file
    // counts as colour.
    EXPECT_TRUE(colour.sourceColour);
}

// The kinds of PNG and TIFF our writers do not make, made by ImageMagick from a 16-bit PNG.
TEST(ImageReader, InterlacedPalettedAlphaAndBilevelFilesMadeByImageMagick) {
    // The skip returns from the function it stands in, so this must be in the test body itself,
    // ahead of the work that needs the tool.
    REQUIRE_IMAGE_TOOL("convert");
    testsupport::TemporaryFolder folder;
    // Sixteen grey levels, so that a palette holds them all.
    GreyImage picture = Pattern(40, 30);
    // 4369 is 65535 / 15 and also 17 * 257, so each level survives 8 bits exactly: 10000 becomes 2
    // * 4369 = 8738 = 34 * 257. That is why the 8-bit PNG cases can ask for a difference of 0.
    for (std::uint16_t& v : picture.pixels) v = static_cast<std::uint16_t>(v / 4369 * 4369);
    std::string bytes;
    ASSERT_FALSE(EncodeGreyPng(picture, 16, bytes));
    const std::string source = folder.Write("source.png", bytes);
    struct Case {
        const char* name;
        std::vector<std::string> options;
        const char* out;
        int tolerance;
    };
    const Case cases[] = {
        {"interlaced 16-bit PNG", {"-interlace", "PNG"}, "interlaced.png", 0},
        {"8-bit paletted PNG", {"+dither", "-depth", "8", "-type", "Palette"}, "palette.png", 0},
        {"grey and alpha PNG", {"-alpha", "set", "-depth", "8"}, "alpha.png", 0},
        {"interlaced JPEG", {"-interlace", "JPEG", "-quality", "95"}, "progressive.jpg", 8 * 257},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"convert", source};
        // The order matters to convert: the source is read first, the options then act on it, and
        // the extension of the last name picks the format written.
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(folder.File(c.out));
        ASSERT_TRUE(geltest::RunTool(args));
        GreyImage read;
        ASSERT_FALSE(ReadImage(folder.File(c.out), read));
        EXPECT_LE(LargestDifference(read, picture), c.tolerance);
    }
    // A bilevel (1-bit) TIFF, as ZUBEN's scanned gels: set bits white.
    ASSERT_TRUE(geltest::RunTool({"convert", source, "-threshold", "50%", "-depth", "1", "-compress", "none",
                                  folder.File("bilevel.tif")}));
    // One bit has only two values, so a pixel must read as 0 or as the full 65535, never as 1.
    GreyImage bilevel;
    ASSERT_FALSE(ReadImage(folder.File("bilevel.tif"), bilevel));
    ASSERT_EQ(bilevel.width, 40);
    EXPECT_EQ(bilevel.At(0, 0), 0);      // the dark corner
    EXPECT_EQ(bilevel.At(39, 29), 65535); // the bright end of the ramps
}

TEST(ImageReader, JpegGreyAndColourComeCloseToThePicture) {
    const GreyImage picture = Pattern(64, 40);
    for (bool colour : {false, true})
        for (bool progressive : {false, true}) {
            SCOPED_TRACE(std::string(colour ? "colour" : "grey") + (progressive ? ", progressive" : ""));
            JpegOptions o;
            o.quality = 95;
            o.colour = colour;
            o.progressive = progressive;
            std::string bytes;
            ASSERT_FALSE(EncodeJpeg(picture, o, bytes));
            GreyImage read = Decode(bytes);
            EXPECT_EQ(read.format, "JPEG");
            // The sharp marks ring; the ramps stay within a few levels.
            double total = 0;
            // The colour JPEG is compared with the tinted picture turned back to grey, as the
            // tinted TIFF is.
            const GreyImage expected = colour ? Tinted(picture) : picture;
            // The 16-bit values are promoted to int before the subtraction, so a negative
            // difference does not wrap round.
            for (std::size_t i = 0; i < read.pixels.size(); ++i) total += std::abs(read.pixels[i] - expected.pixels[i]);
            // The limit is on the mean, so a few strongly ringing pixels may pass: for 64 x 40 =
            // 2560 pixels the differences may add up to just under 2560 * 771 = 1973760.
            EXPECT_LT(total / read.pixels.size(), 3 * 257.0);
        }
}

// The position of the 4-byte value of the first directory entry of a tag in a little-endian
// TIFF (the tag must be there).
std::size_t TiffEntry(const std::string& bytes, std::uint16_t tag) {
    // Bytes 4 to 7 of a TIFF hold the offset of its first directory. memcpy reads them in the
    // machine's own order, so the machine must be little-endian like the file; it also allows
    // offsets that are not aligned.
    std::uint32_t ifd;
    std::memcpy(&ifd, bytes.data() + 4, 4);
    std::uint16_t count;
    std::memcpy(&count, bytes.data() + ifd, 2);
    for (std::uint16_t i = 0; i < count; ++i) {
        // A directory is a 2-byte count followed by entries of 12 bytes: tag (2), type (2), count
        // (4) and value (4). With the directory at 8, the second entry starts at 8 + 2 + 12 = 22
        // and its value is at 30.
        std::size_t at = ifd + 2 + 12u * i;
        std::uint16_t t;
        std::memcpy(&t, bytes.data() + at, 2);
        if (t == tag) return at + 8;
    }
    ADD_FAILURE() << "no tag " << tag;
    return 0;
}

// A TIFF of a few pixels whose header claims width x height.
std::string TiffClaiming(std::uint32_t width, std::uint32_t height) {
    TiffOptions o;
    o.compression = COMPRESSION_LZW;
    o.rowsPerStrip = 8;
    std::string bytes;
    EXPECT_FALSE(EncodeTiff(Pattern(8, 8), o, bytes));
    // ImageWidth and ImageLength are written as LONG or SHORT: both fit a 32-bit field.
    for (auto [tag, value] : {std::pair<std::uint16_t, std::uint32_t>{256, width}, {257, height}}) {
        std::size_t at = TiffEntry(bytes, tag);
        std::uint16_t type;
        // TiffEntry gives the position of the value, 8 bytes into the entry; the type is 2 bytes
        // into it, hence 6 back.
        std::memcpy(&type, bytes.data() + at - 6, 2);
        // Type 3 is SHORT, whose value takes the first two bytes of the field. The cast keeps 16
        // bits, so a claim above 65535 would be cut here.
        if (type == 3) {
            std::uint16_t v = static_cast<std::uint16_t>(value);
            std::memcpy(bytes.data() + at, &v, 2);
        } else {
            std::memcpy(bytes.data() + at, &value, 4);
        }
    }
    return bytes;
}

// Builds one PNG chunk: length, type, data and CRC, with both numbers in big-endian order. The
// length counts the data alone, while the CRC covers type and data. The CRC has to be right, or a
// reader could refuse the file as damaged before it weighs the claimed size.
std::string Chunk(const char* type, const std::string& data) {
    std::string chunk;
    std::uint32_t n = static_cast<std::uint32_t>(data.size());
    // The highest byte goes first: the 13 bytes of an IHDR give 00 00 00 0d.
    for (int s = 24; s >= 0; s -= 8) chunk += static_cast<char>(n >> s);
    std::string body = std::string(type, 4) + data;
    chunk += body;
    std::uint32_t crc = static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
    for (int s = 24; s >= 0; s -= 8) chunk += static_cast<char>(crc >> s);
    return chunk;
}

// A PNG of one IDAT of a few bytes whose header claims width x height of 16-bit grey.
std::string PngClaiming(std::uint32_t width, std::uint32_t height) {
    std::string ihdr;
    for (std::uint32_t v : {width, height})
        for (int s = 24; s >= 0; s -= 8) ihdr += static_cast<char>(v >> s);
    // The length 5 must be given, because the literal holds zero bytes and would otherwise end
    // after the first character. With the two sizes this makes the 13 bytes an IHDR must have.
    ihdr += std::string("\x10\x00\x00\x00\x00", 5); // 16 bits, grey, deflate, no filter, no interlace
    const std::string data = "\x78\x9c\x63\x00\x00\x00\x01\x00\x01"; // a deflate stream of one zero
    return std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", ihdr) + Chunk("IDAT", data) + Chunk("IEND", "");
}

// A JPEG whose frame header claims width x height.
std::string JpegClaiming(std::uint16_t width, std::uint16_t height) {
    std::string bytes;
    EXPECT_FALSE(EncodeJpeg(Pattern(16, 16), {}, bytes));
    // FF C0 marks the frame header of a baseline JPEG. A progressive file has FF C2 instead, so
    // the picture must be encoded with progressive off.
    std::size_t sof = bytes.find("\xff\xc0");
    EXPECT_NE(sof, std::string::npos);
    // After the marker come the length (2 bytes) and the precision (1), so the height starts at 5
    // and the width follows at 7, both big-endian: 60000 is written as EA 60.
    bytes[sof + 5] = static_cast<char>(height >> 8);
    bytes[sof + 6] = static_cast<char>(height);
    bytes[sof + 7] = static_cast<char>(width >> 8);
    bytes[sof + 8] = static_cast<char>(width);
    return bytes;
}

struct RefusalCase {
    // More than a label: the memory test runs just the cases whose name contains "claiming", so a
    // renamed case can drop out of it unnoticed.
    const char* name;
    std::string bytes;
    ProblemCode code;
    const char* reason; // a part of the reason
};

// Decodes from memory and keeps only the problem; the picture is dropped. Without a second
// argument the default limits of ImageLimits apply.
Problem DecodeBytes(const std::string& bytes, const ImageLimits& limits = {}) {
    GreyImage image;
    return DecodeImage(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), image, limits);
}

std::vector<RefusalCase> RefusalCases() {
    const GreyImage picture = Pattern(64, 48);
    std::string tiff, png, jpeg;
    TiffOptions lzw;
    lzw.compression = COMPRESSION_LZW;
    EXPECT_FALSE(EncodeTiff(picture, lzw, tiff));
    EXPECT_FALSE(EncodeGreyPng(picture, 16, png));
    EXPECT_FALSE(EncodeJpeg(picture, {}, jpeg));
    std::string badCrc = png;
    // The type takes four bytes, so this changes the seventh byte of the chunk's data. XOR with a
    // value other than 0 is sure to change it, and the stored CRC no longer fits.
    badCrc[png.find("IDAT") + 10] ^= 0x55;
    // The first four bytes are kept so that the file is still taken for a JPEG and is refused as a
    // damaged one, not as an unknown format.
    std::string jpegGarbage = jpeg.substr(0, 4) + std::string(200, '\x33');
    // The claims test two separate checks. The larger ones break the size limits and give
    // TooLarge. 6000 x 6000 at 2 bytes a pixel is 72 MB, which those limits allow, so it must be
    // refused as Invalid because the file is far too small to hold that much.
    return {
        {"an empty file", "", ProblemCode::NoHeader, "empty"},
        {"a text", "hello, world", ProblemCode::NoHeader, "not a TIFF, PNG or JPEG"},
        {"a TIFF whose directory lies beyond its end", std::string("II*\0\xff\xff\0\0", 8), ProblemCode::Invalid, "TIFF"},
        {"a TIFF cut short in its pixels", tiff.substr(0, tiff.size() / 3), ProblemCode::Invalid, "TIFF"},
        {"a PNG cut short", png.substr(0, png.size() / 2), ProblemCode::Invalid, "PNG is damaged"},
        {"a PNG with a damaged chunk", badCrc, ProblemCode::Invalid, "PNG is damaged"},
        {"a JPEG cut short", jpeg.substr(0, jpeg.size() / 2), ProblemCode::Invalid, "JPEG is damaged"},
        {"a JPEG of noise", jpegGarbage, ProblemCode::Invalid, "JPEG is damaged"},
        {"a PNG of no pixels", PngClaiming(0, 10), ProblemCode::Invalid, "PNG"},
        {"a PNG claiming 30000 x 30000", PngClaiming(30000, 30000), ProblemCode::TooLarge, "30000 x 30000"},
        {"a JPEG claiming 60000 x 60000", JpegClaiming(60000, 60000), ProblemCode::TooLarge, "60000 x 60000"},
        {"a TIFF claiming 20000 x 20000", TiffClaiming(20000, 20000), ProblemCode::TooLarge, "20000 x 20000"},
        {"a small TIFF claiming 6000 x 6000 (72 MB)", TiffClaiming(6000, 6000), ProblemCode::Invalid, "no compression packs"},
        {"a small PNG claiming 6000 x 6000 (72 MB)", PngClaiming(6000, 6000), ProblemCode::Invalid, "no compression packs"},
    };
}

TEST(ImageReader, DamagedCutShortAndBombFilesAreRefusedWithTheirReason) {
    for (const RefusalCase& c : RefusalCases()) {
        SCOPED_TRACE(c.name);
        Problem p = DecodeBytes(c.bytes);
        EXPECT_EQ(p.code, c.code) << p.reason;
        // Only a part of the reason is looked for, so the wording around it may change freely.
        EXPECT_NE(p.reason.find(c.reason), std::string::npos) << p.reason;
    }
}

// The bombs are refused from their headers: a child process allowed 48 MB more than it holds
// (the bombs claim 72 MB and more) is refused them as bombs, not for memory. Address-space
// limits do not suit AddressSanitizer's shadow memory, so there the test is left out.
TEST(ImageReader, BombsAreRefusedBeforeTheirPixelsTakeMemory) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "address-space limits do not work with AddressSanitizer";
#else
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
    // Clang reports the sanitizer through __has_feature. The test for it is nested because a
    // compiler without that macro could not parse the call on one line with defined().
    GTEST_SKIP() << "address-space limits do not work with AddressSanitizer";
#endif
#endif
    // Built before the fork, so that the files already count in the memory the child starts with
    // and none has to be encoded under the limit.
    const std::vector<RefusalCase> cases = RefusalCases();
    // A child is used because the limit holds for a whole process, and a lowered hard limit cannot
    // in general be raised again for the tests that follow.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::ifstream status("/proc/self/status");
        long vm = 0;
        // The line reads like "VmSize:   123456 kB": stol skips the spaces and stops at the unit,
        // and 1024 turns the figure into bytes.
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmSize:", 0) == 0) vm = std::stol(line.substr(7)) * 1024;
        rlimit limit{static_cast<rlim_t>(vm + (48l << 20)), static_cast<rlim_t>(vm + (48l << 20))};
        setrlimit(RLIMIT_AS, &limit);
        // A failed expectation in the child would not reach the parent's results, so the child
        // counts the wrong answers and hands the count over as its exit status. Five cases are
        // tried, well within the 8 bits a status keeps.
        int wrong = 0;
        for (const RefusalCase& c : cases)
            if (std::string(c.name).find("claiming") != std::string::npos) {
                Problem p = DecodeBytes(c.bytes);
                if (p.code != c.code) ++wrong;
            }
        // Leaves without running exit handlers or flushing the output buffers copied from the
        // parent, which could print their text twice.
        _exit(wrong);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child ended by a signal, as after an uncaught exception, has no exit status to read, so
    // this must hold before WEXITSTATUS is used.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "bombs not refused as bombs within the memory limit";
#endif
}

TEST(ImageReader, LimitsAreThoseGiven) {
    std::string png;
    ASSERT_FALSE(EncodeGreyPng(Pattern(100, 80), 8, png));
    ImageLimits small;
    // The picture has 100 * 80 = 8000 pixels, more than the 5000 allowed.
    small.maxPixels = 5000;
    EXPECT_EQ(DecodeBytes(png, small).code, ProblemCode::TooLarge);
    // Now the pixel count is exactly at its limit, so it must be the side, 100 against 90, that
    // causes the refusal.
    small.maxPixels = 8000;
    small.maxSide = 90;
    EXPECT_EQ(DecodeBytes(png, small).code, ProblemCode::TooLarge);
    // Both limits are now met exactly and the picture is accepted: a limit is the largest value
    // allowed.
    small.maxSide = 100;
    EXPECT_FALSE(DecodeBytes(png, small));
}

TEST(ImageReader, AFileThatCannotBeReadSaysWhy) {
    testsupport::TemporaryFolder folder;
    GreyImage image;
    EXPECT_EQ(ReadImage(folder.File("missing.png"), image).code, ProblemCode::NotFound);
    EXPECT_EQ(ReadImage(folder.Path(), image).code, ProblemCode::IsDirectory);
    const std::string text = folder.Write("notes.tif", "not a picture\n");
    Problem p = ReadImage(text, image);
    EXPECT_EQ(p.code, ProblemCode::NoHeader);
    // The same picture went through all three failed reads, so this holds only if none of them
    // left a size in it.
    EXPECT_EQ(image.width, 0) << "the picture is left as it was";
}

} // namespace
