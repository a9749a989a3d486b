// The entry of the image readers: the format from the first bytes, the whole file through the
// suite's one file reader, and the size checks every decoder makes before it allocates.
#include "image/image_reader.h"

#include <cstring>
#include <new>
#include <string_view>
#include <utility>

#include "image/decoders.h"
#include "platform/file_reading.h"

namespace {

bool StartsWith(const std::uint8_t* data, std::size_t size, std::string_view magic) {
    return size >= magic.size() && std::memcmp(data, magic.data(), magic.size()) == 0;
}

std::string Megabytes(std::uint64_t bytes) {
    return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MB";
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
