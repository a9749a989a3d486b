// Fixtures of the scanned-gel tests (see tif_support.h).
#include "tests/scan/tif_support.h"

#include <unistd.h>

#include <filesystem>

#include "platform/process.h"
#include "scan/tif_reader.h"

namespace tiftest {

Picture Blank(int width, int height) {
    Picture p;
    p.width = width;
    p.height = height;
    p.bits.assign(static_cast<std::size_t>(width) * height, false);
    return p;
}

Picture Pattern(int width, int height) {
    Picture p = Blank(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            p.Set(x, y, (x * 7 + y * 3 + x * y) % 5 < 2);
    return p;
}

namespace {

struct Bytes {
    bool intel;
    std::string data;
    void Put16(std::size_t at, unsigned v) {
        if (intel) {
            data[at] = static_cast<char>(v & 0xFF);
            data[at + 1] = static_cast<char>(v >> 8 & 0xFF);
        } else {
            data[at] = static_cast<char>(v >> 8 & 0xFF);
            data[at + 1] = static_cast<char>(v & 0xFF);
        }
    }
    void Put32(std::size_t at, std::uint32_t v) {
        for (int k = 0; k < 4; ++k)
            data[at + k] = static_cast<char>(v >> (intel ? 8 * k : 8 * (3 - k)) & 0xFF);
    }
};

struct Tag {
    unsigned tag, type;
    std::uint32_t count;
    std::vector<std::uint32_t> values;
};

unsigned SizeOf(unsigned type) {
    return type == 3 ? 2 : 4;
}

} // namespace

std::string MakeTif(const Picture& picture, const TifSpec& spec, TifLayout* layout) {
    const std::uint32_t bytesPerRow = picture.width > 0 ? (picture.width - 1) / 8 + 1 : 0;
    const int height = picture.height;
    const int perStrip = spec.rowsPerStrip > 0 && spec.rowsPerStrip < height ? spec.rowsPerStrip
                         : height > 0                                        ? height
                                                                             : 1;
    const int strips = height > 0 ? (height + perStrip - 1) / perStrip : 1;
    const unsigned sizeType = spec.shortSizes ? 3 : 4;

    std::vector<std::uint32_t> offsets(strips), counts(strips);
    std::vector<Tag> tags;
    tags.push_back({256, sizeType, 1, {static_cast<std::uint32_t>(picture.width)}});
    tags.push_back({257, sizeType, 1, {static_cast<std::uint32_t>(height)}});
    if (spec.bitsPerSample)
        tags.push_back({258, 3, 1, {static_cast<std::uint32_t>(spec.bitsPerSample)}});
    if (spec.compression)
        tags.push_back({259, 3, 1, {static_cast<std::uint32_t>(spec.compression)}});
    tags.push_back({262, 3, 1, {1}});
    if (spec.fillOrder) tags.push_back({266, 3, 1, {static_cast<std::uint32_t>(spec.fillOrder)}});
    tags.push_back({273, sizeType, static_cast<std::uint32_t>(strips), {}});
    std::size_t offsetsTag = tags.size() - 1;
    if (spec.rowsPerStrip > 0)
        tags.push_back({278, sizeType, 1, {static_cast<std::uint32_t>(spec.rowsPerStrip)}});
    std::size_t countsTag = 0;
    if (spec.byteCounts) {
        tags.push_back({279, 4, static_cast<std::uint32_t>(strips), {}});
        countsTag = tags.size() - 1;
    }

    TifLayout l;
    l.directory = 8;
    l.entries = 10;
    l.entryCount = tags.size();
    l.stripLists = l.entries + 12 * tags.size() + 4;
    std::size_t listBytes = 0;
    for (const Tag& t : tags)
        if ((t.tag == 273 || t.tag == 279) && t.count * SizeOf(t.type) > 4)
            listBytes += t.count * SizeOf(t.type);
    l.pixels = l.stripLists + listBytes;
    for (int s = 0; s < strips; ++s) {
        int rows = std::min(perStrip, height - s * perStrip);
        offsets[s] = static_cast<std::uint32_t>(l.pixels + static_cast<std::size_t>(s) * perStrip *
                                                               bytesPerRow);
        counts[s] = static_cast<std::uint32_t>(std::max(rows, 0) * bytesPerRow);
    }
    tags[offsetsTag].values = offsets;
    if (spec.byteCounts) tags[countsTag].values = counts;
    l.end = l.pixels + static_cast<std::size_t>(height > 0 ? height : 0) * bytesPerRow;

    Bytes b{spec.intel, std::string(l.end, '\0')};
    b.data[0] = b.data[1] = spec.intel ? 'I' : 'M';
    b.Put16(2, 42);
    b.Put32(4, static_cast<std::uint32_t>(l.directory));
    b.Put16(l.directory, spec.entryCountOverride >= 0
                             ? static_cast<unsigned>(spec.entryCountOverride)
                             : static_cast<unsigned>(tags.size()));
    std::size_t list = l.stripLists;
    for (std::size_t k = 0; k < tags.size(); ++k) {
        const Tag& t = tags[k];
        std::size_t at = l.entries + 12 * k;
        b.Put16(at, t.tag);
        b.Put16(at + 2, t.type);
        b.Put32(at + 4, t.count);
        unsigned size = SizeOf(t.type);
        std::size_t where = at + 8;
        if (t.count * size > 4) {
            b.Put32(at + 8, static_cast<std::uint32_t>(list));
            where = list;
            list += t.count * size;
        }
        for (std::size_t v = 0; v < t.values.size(); ++v)
            size == 2 ? b.Put16(where + 2 * v, t.values[v]) : b.Put32(where + 4 * v, t.values[v]);
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (picture.At(x, y)) {
                std::size_t at = l.pixels + static_cast<std::size_t>(y) * bytesPerRow + x / 8;
                int mask = spec.fillOrder == 2 ? 1 << (x % 8) : 0x80 >> (x % 8);
                b.data[at] = static_cast<char>(static_cast<unsigned char>(b.data[at]) | mask);
            }
    if (layout) *layout = l;
    return b.data;
}

std::string MakePbm(const Picture& picture) {
    std::string out =
        "P4\n" + std::to_string(picture.width) + " " + std::to_string(picture.height) + "\n";
    int bytesPerRow = (picture.width + 7) / 8;
    for (int y = 0; y < picture.height; ++y) {
        std::string row(bytesPerRow, '\0');
        for (int x = 0; x < picture.width; ++x)
            if (picture.At(x, y)) row[x / 8] = static_cast<char>(row[x / 8] | 0x80 >> (x % 8));
        out += row;
    }
    return out;
}

std::string MakeGreyPnm(int width, int height, const std::vector<unsigned>& values,
                        unsigned maxValue, bool colour) {
    std::string out = std::string(colour ? "P6\n" : "P5\n") + std::to_string(width) + " " +
                      std::to_string(height) + "\n" + std::to_string(maxValue) + "\n";
    for (unsigned v : values)
        for (int channel = 0; channel < (colour ? 3 : 1); ++channel) {
            if (maxValue > 255) out += static_cast<char>(v >> 8 & 0xFF);
            out += static_cast<char>(v & 0xFF);
        }
    return out;
}

bool HaveTool(const std::string& name) {
    return !process::FindProgram(name).empty();
}

void RunTool(const std::vector<std::string>& arguments) {
    process::Options options;
    options.quiet = true;
    process::Outcome outcome = process::Run(arguments, options);
    std::string problem = process::Problem(arguments[0], outcome);
    std::string line;
    for (const std::string& a : arguments)
        line += a + " ";
    ASSERT_TRUE(problem.empty()) << line << ": " << problem;
}

::testing::AssertionResult ReadPicture(const std::string& path, Picture& picture) {
    TifFile file;
    Problem status = OpenTif(path, file);
    if (status) {
        CloseTif(file);
        return ::testing::AssertionFailure() << path << ": " << status.reason;
    }
    const TifHeader& h = file.header;
    picture = Blank(static_cast<int>(h.imageWidth), static_cast<int>(h.imageLength));
    std::vector<std::uint8_t> row(file.bytesPerRow);
    for (std::uint32_t j = 1; j <= h.imageLength; ++j) {
        if (!ReadTifRow(file, j, row.data())) {
            CloseTif(file);
            return ::testing::AssertionFailure() << path << ": row " << j << " cannot be read";
        }
        for (std::uint32_t x = 0; x < h.imageWidth; ++x)
            picture.Set(static_cast<int>(x), static_cast<int>(j - 1),
                        TifBit(row.data(), x, h.fillOrder));
    }
    CloseTif(file);
    return ::testing::AssertionSuccess();
}

} // namespace tiftest
