// PNG through libpng's row interface, read from memory: palettes and low bit depths expanded,
// alpha left out, 16-bit samples kept as they are. A non-interlaced file is read one row at a
// time; an interlaced one needs its whole picture in the file's own form first (counted
// against the same limits). libpng reports errors by longjmp: the function that calls setjmp
// holds no object with a destructor, and everything it fills lives in its caller.
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "image/decoders.h"

namespace {

// Largest ancillary chunk (text, ICC profile) libpng may unpack.
constexpr png_alloc_size_t MaxPngChunk = 8u << 20;

struct PngSource {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t position = 0;
    std::string error;
};

void ReadBytes(png_structp png, png_bytep out, png_size_t count) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (count > source->size - source->position) png_error(png, "the file is cut short");
    std::memcpy(out, source->data + source->position, count);
    source->position += count;
}

void OnError(png_structp png, png_const_charp message) {
    auto* source = static_cast<PngSource*>(png_get_error_ptr(png));
    if (source->error.empty()) source->error = message;
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// What the decoding needs beyond the picture: libpng's structures and the row buffers.
struct PngJob {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<png_byte> rows;          // one row, or the whole picture when interlaced
    std::vector<png_bytep> rowPointers;  // into rows, when interlaced
    Problem problem;                     // set before a refusal that is not libpng's
    ~PngJob() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

bool TakeRows(PngJob& job, std::size_t rowBytes, std::size_t count) {
    try {
        job.rows.assign(rowBytes * count, 0);
        if (count > 1) {
            job.rowPointers.resize(count);
            for (std::size_t i = 0; i < count; ++i) job.rowPointers[i] = job.rows.data() + i * rowBytes;
        }
    } catch (const std::bad_alloc&) {
        job.problem = Fail(ProblemCode::OutOfMemory, "not enough memory for the PNG's rows");
        return false;
    }
    return true;
}

// One row of 1 or 3 samples of 8 or 16 bits (alpha already left out) as grey.
void ConvertRow(const png_byte* in, std::uint16_t* out, int width, int channels, int bits) {
    auto sample = [&](std::size_t i) -> std::uint32_t {
        return bits == 16 ? (std::uint32_t{in[2 * i]} << 8) | in[2 * i + 1] : in[i] * 257u;
    };
    for (int x = 0; x < width; ++x) {
        std::size_t i = static_cast<std::size_t>(x) * static_cast<std::size_t>(channels);
        out[x] = channels >= 3 ? Luminance(sample(i), sample(i + 1), sample(i + 2))
                               : static_cast<std::uint16_t>(sample(i));
    }
}

// The decoding proper; false when libpng or a check refused the file.
bool Run(PngJob& job, PngSource& source, GreyImage& image, const ImageLimits& limits) {
    if (setjmp(png_jmpbuf(job.png))) return false;
    png_structp png = job.png;
    png_infop info = job.info;
    png_set_read_fn(png, &source, ReadBytes);
    // The sides are checked below, with the pixel count, to say why a picture is refused.
    png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    png_set_chunk_malloc_max(png, MaxPngChunk);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const int colourType = png_get_color_type(png, info);
    const int depth = png_get_bit_depth(png, info);
    const std::uint64_t rowBytes = (std::uint64_t{width} * png_get_channels(png, info) * depth + 7) / 8;
    job.problem = CheckImageSize(width, height, rowBytes * height, source.size, limits);
    if (job.problem) return false;
    image.format = "PNG";
    image.sourceBits = depth == 16 ? 16 : 8;
    image.sourceColour = (colourType & PNG_COLOR_MASK_COLOR) != 0;

    if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colourType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    png_set_strip_alpha(png);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const int channels = png_get_channels(png, info);
    const int bits = png_get_bit_depth(png, info);
    const std::size_t bytes = png_get_rowbytes(png, info);

    job.problem = AllocateImage(image, static_cast<int>(width), static_cast<int>(height));
    if (job.problem) return false;
    if (passes == 1) {
        if (!TakeRows(job, bytes, 1)) return false;
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, job.rows.data(), nullptr);
            ConvertRow(job.rows.data(), image.Row(static_cast<int>(y)), image.width, channels, bits);
        }
    } else {
        if (!TakeRows(job, bytes, height)) return false;
        png_read_image(png, job.rowPointers.data());
        for (png_uint_32 y = 0; y < height; ++y)
            ConvertRow(job.rowPointers[y], image.Row(static_cast<int>(y)), image.width, channels, bits);
    }
    return true;
}

} // namespace

Problem DecodePng(const std::uint8_t* data, std::size_t size, GreyImage& into,
                  const ImageLimits& limits) {
    PngSource source{data, size, 0, {}};
    PngJob job;
    job.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, OnError, OnWarning);
    if (job.png) job.info = png_create_info_struct(job.png);
    if (!job.png || !job.info)
        return Fail(ProblemCode::OutOfMemory, "not enough memory to open the PNG");
    GreyImage image;
    if (!Run(job, source, image, limits)) {
        if (job.problem) return job.problem;
        return Fail(ProblemCode::Invalid, "PNG is damaged: " + source.error);
    }
    into = std::move(image);
    return {};
}
