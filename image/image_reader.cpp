// The entry of the image readers: the format from the first bytes, the whole file through the
// suite's one file reader, and the size checks every decoder makes before it allocates.
#include "image/image_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

#include "image/decoders.h"
#include "platform/file_reading.h"

namespace {

bool StartsWith(const std::uint8_t* data, std::size_t size, std::string_view magic) {
    return size >= magic.size() && std::memcmp(data, magic.data(), magic.size()) == 0;
}

std::string Megabytes(std::uint64_t bytes) {
    return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MB";
}

// The bits a 16-bit file's samples really have: an 8-bit camera's frame exported at 16 bits
// (each level times 257, or shifted by 8) or a 12-bit camera's in the top bits of 16 uses only
// every 257th, 256th or 16th level. The noise below that step is lost, and the analysis must
// not take the picture for a smooth one. The step is the usual gap between neighbouring levels
// in use, each gap weighed by the pixels of its upper level (the gaps of a real 16-bit picture's
// sparse bright tail weigh little against its dense background).
int BitsInUse(const GreyImage& image) {
    std::vector<std::uint32_t> histogram(65536, 0);
    for (std::uint16_t v : image.pixels) ++histogram[v];
    std::vector<std::uint32_t> pixelsAtGap(65536, 0); // pixels: at most MaxImagePixels
    std::uint64_t total = 0;
    int previous = -1;
    for (int v = 0; v < 65536; ++v) {
        if (histogram[v] == 0) continue;
        if (previous >= 0) {
            pixelsAtGap[v - previous] += histogram[v];
            total += histogram[v];
        }
        previous = v;
    }
    if (total == 0) return 16; // one level: nothing to tell
    std::uint64_t seen = 0;
    int gap = 1;
    while (seen + pixelsAtGap[gap] < (total + 1) / 2) seen += pixelsAtGap[gap++];
    const int bits = static_cast<int>(std::lround(std::log2(65535.0 / gap + 1)));
    return std::clamp(bits, 1, 16);
}

} // namespace

Problem CheckImageSize(std::uint64_t width, std::uint64_t height, std::uint64_t storedBytes,
                       std::size_t fileBytes, const ImageLimits& limits) {
    const std::string dimensions = std::to_string(width) + " x " + std::to_string(height);
    if (width == 0 || height == 0)
        return Fail(ProblemCode::Invalid, "the image is " + dimensions + " pixels: it has none");
    if (width > limits.maxSide || height > limits.maxSide || width * height > limits.maxPixels)
        return Fail(ProblemCode::TooLarge,
                    "the image is " + dimensions + " pixels; at most " +
                        std::to_string(limits.maxPixels / 1000000) +
                        " million pixels and " + std::to_string(limits.maxSide) +
                        " a side are taken");
    if (storedBytes > static_cast<std::uint64_t>(fileBytes) * MaxExpansion + ExpansionAllowance)
        return Fail(ProblemCode::Invalid,
                    "the header claims " + dimensions + " pixels (" + Megabytes(storedBytes) +
                        " of pixel data) in a file of " + std::to_string(fileBytes) +
                        " bytes: no compression packs that much, the file is damaged");
    return {};
}

Problem AllocateImage(GreyImage& image, int width, int height) {
    try {
        image.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    } catch (const std::bad_alloc&) {
        return Fail(ProblemCode::OutOfMemory,
                    "not enough memory for " + std::to_string(width) + " x " +
                        std::to_string(height) + " pixels");
    }
    image.width = width;
    image.height = height;
    return {};
}

ImageFormat DetectImageFormat(const std::uint8_t* data, std::size_t size) {
    using namespace std::string_view_literals;
    if (StartsWith(data, size, "II*\0"sv) || StartsWith(data, size, "MM\0*"sv) ||
        StartsWith(data, size, "II+\0"sv) || StartsWith(data, size, "MM\0+"sv))
        return ImageFormat::Tiff;
    if (StartsWith(data, size, "\x89PNG\r\n\x1a\n"sv)) return ImageFormat::Png;
    if (StartsWith(data, size, "\xff\xd8\xff"sv)) return ImageFormat::Jpeg;
    return ImageFormat::None;
}

Problem DecodeImage(const std::uint8_t* data, std::size_t size, GreyImage& into,
                    const ImageLimits& limits) {
    GreyImage image;
    Problem problem;
    switch (DetectImageFormat(data, size)) {
    case ImageFormat::Tiff:
        problem = DecodeTiff(data, size, image, limits);
        break;
    case ImageFormat::Png:
        problem = DecodePng(data, size, image, limits);
        break;
    case ImageFormat::Jpeg:
        problem = DecodeJpeg(data, size, image, limits);
        break;
    case ImageFormat::None:
        return Fail(ProblemCode::NoHeader, size == 0 ? "the file is empty" : "not a TIFF, PNG or JPEG image");
    }
    if (problem) return problem;
    if (image.sourceBits == 16) image.sourceBits = BitsInUse(image);
    into = std::move(image);
    return {};
}

Problem ReadImage(const std::string& path, GreyImage& into, const ImageLimits& limits, ImageFormat* format) {
    if (format) *format = ImageFormat::None;
    std::string bytes;
    if (Problem problem = files::ReadWholeFile(path, bytes, MaxImageFileBytes)) {
        if (problem.code == ProblemCode::TooLarge)
            problem.reason = "is larger than the " + Megabytes(MaxImageFileBytes) + " an image file may have";
        return problem;
    }
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    if (format) *format = DetectImageFormat(data, bytes.size());
    return DecodeImage(data, bytes.size(), into, limits);
}
