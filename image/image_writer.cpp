// The image writers: PNG by libpng's simplified interface, TIFF by libtiff into a growing
// buffer, JPEG by libjpeg-turbo into memory. Each refuses an empty picture.
#include "image/image_writer.h"

#include <png.h>
#include <tiffio.h>

#include <algorithm>
#include <csetjmp>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

#include "image/image_libraries.h"

namespace {

Problem Empty() {
    return Fail(ProblemCode::Invalid, "the picture has no pixels");
}

// A TIFF being written: the bytes so far and libtiff's position in them.
struct TiffBuffer {
    // Grows as libtiff writes and outlives the TIFF handle, so the finished file can be moved out
    // after the handle is closed.
    std::string bytes;
    std::uint64_t position = 0;
    // Holds the first message libtiff gives; it is added to the reason of the Problem returned
    // when a step fails.
    std::string error;
};

// libtiff reads its own output back when it links a further directory to the ones before. A read
// at or past the end gives 0 bytes, and one that runs over the end is cut to what is there: with
// 100 bytes and position 90, a request for 20 gives 10.
tmsize_t ReadBack(thandle_t handle, void* buffer, tmsize_t count) {
    auto* file = static_cast<TiffBuffer*>(handle);
    if (count <= 0 || file->position >= file->bytes.size()) return 0;
    std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(count),
                                          file->bytes.size() - file->position);
    std::memcpy(buffer, file->bytes.data() + file->position, n);
    file->position += n;
    return static_cast<tmsize_t>(n);
}

tmsize_t WriteAt(thandle_t handle, void* buffer, tmsize_t count) {
    auto* file = static_cast<TiffBuffer*>(handle);
    if (count <= 0) return 0;
    std::size_t end = file->position + static_cast<std::size_t>(count);
    // libtiff may have moved past the end before writing; resize fills that gap with zero bytes. A
    // write inside the existing bytes, such as an offset patched in later, leaves the length as it
    // is.
    if (end > file->bytes.size()) file->bytes.resize(end, '\0');
    std::memcpy(file->bytes.data() + file->position, buffer, static_cast<std::size_t>(count));
    file->position = end;
    return count;
}

// Only moves the position; the buffer grows when WriteAt is next called.
toff_t SeekIn(thandle_t handle, toff_t offset, int whence) {
    auto* file = static_cast<TiffBuffer*>(handle);
    std::uint64_t base = whence == SEEK_CUR   ? file->position
                         : whence == SEEK_END ? file->bytes.size()
                                              : 0;
    // The offset is unsigned, so a step backwards arrives as a huge number and the sum wraps round
    // to the right place: base 100 with an offset of -4 gives 96.
    file->position = base + offset;
    return file->position;
}

// There is nothing to release here: the buffer belongs to EncodeTiff, which takes the bytes after
// closing.
int CloseBuffer(thandle_t) {
    return 0;
}

toff_t BufferSize(thandle_t handle) {
    return static_cast<TiffBuffer*>(handle)->bytes.size();
}

// Returning 0 says that the file cannot be mapped, so libtiff uses the read callback instead.
int NoMap(thandle_t, void**, toff_t*) {
    return 0;
}

void NoUnmap(thandle_t, void*, toff_t) {}

int NoteError(TIFF*, void* user, const char*, const char* format, va_list arguments) {
    auto* file = static_cast<TiffBuffer*>(user);
    // Later messages are often consequences of the first, so only the first is kept. Text beyond
    // 511 characters is cut by vsnprintf.
    if (file->error.empty()) {
        char text[512];
        std::vsnprintf(text, sizeof text, format, arguments);
        file->error = text;
    }
    // A value other than 0 tells libtiff that the message is dealt with and must not go on to the
    // global handler.
    return 1;
}

int Quiet(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

// The samples of one row (or one plane's row) of the picture as the options store them.
void FillRow(const GreyImage& image, int y, const TiffOptions& options, int plane, bool inverted,
             std::vector<std::uint8_t>& row) {
    // A planar row holds one colour only, so it has one sample a pixel even for a colour picture;
    // a chunky row holds the three side by side.
    const int spp = (options.colour == TiffColour::Rgb || options.colour == TiffColour::Tinted) &&
                            !options.planar
                        ? 3
                        : 1;
    const int bits = options.colour == TiffColour::Palette ? 8 : options.bits;
    // Sized for exactly one row: 100 pixels of chunky RGB at 16 bits take 100 * 3 * 2 = 600 bytes,
    // a planar row of the same picture 200.
    row.assign(static_cast<std::size_t>(image.width) * spp * (bits / 8), 0);
    for (int x = 0; x < image.width; ++x) {
        std::uint16_t v = image.At(x, y);
        if (inverted) v = static_cast<std::uint16_t>(65535 - v);
        std::uint16_t samples[3] = {v, v, v};
        if (options.colour == TiffColour::Tinted) TintedRgb(v, samples);
        // Paired with the min-is-white tag set in WriteDirectory, the turned value shows the same
        // grey as the picture. On an inverted page v has been turned once already, so the
        // picture's own value is stored and shows as its negative.
        if (options.colour == TiffColour::Inverted) samples[0] = static_cast<std::uint16_t>(65535 - v);
        for (int c = 0; c < spp; ++c) {
            // For planar colour the plane picks the sample and c stays 0. The grey kinds have a
            // single plane, so plane is 0 there and both forms pick samples[0].
            std::uint16_t s = options.planar ? samples[plane] : samples[c];
            std::size_t i = static_cast<std::size_t>(x) * spp + c;
            // 16-bit samples go in as the machine's own byte order, and libtiff swaps them when
            // the file's order differs. For 8 bits, 65535 / 257 gives 255 and 0 stays 0, so the
            // full range is kept.
            if (bits == 16)
                std::memcpy(row.data() + 2 * i, &s, 2);
            else
                row[i] = static_cast<std::uint8_t>(s / 257);
        }
    }
}

// Writes one page: the tags first, since libtiff lays out strips and tiles from them, then the
// pixels, then the directory. Every tag is set anew for each page, because libtiff starts the next
// directory empty.
Problem WriteDirectory(TIFF* tiff, TiffBuffer& file, const GreyImage& image,
                       const TiffOptions& options, bool inverted) {
    const bool colour = options.colour == TiffColour::Rgb || options.colour == TiffColour::Tinted;
    const int spp = colour ? 3 : 1;
    const int bits = options.colour == TiffColour::Palette ? 8 : options.bits;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(image.width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(image.height));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, static_cast<std::uint16_t>(bits));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, static_cast<std::uint16_t>(spp));
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, static_cast<std::uint16_t>(options.compression));
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG,
                 options.planar && colour ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
    std::uint16_t photometric = colour ? PHOTOMETRIC_RGB
                                : options.colour == TiffColour::Inverted ? PHOTOMETRIC_MINISWHITE
                                : options.colour == TiffColour::Palette  ? PHOTOMETRIC_PALETTE
                                                                         : PHOTOMETRIC_MINISBLACK;
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, photometric);
    std::vector<std::uint16_t> ramp(256);
    // Entry i is the 16-bit grey of the 8-bit index i: 0 gives 0, 128 gives 32896 and 255 gives
    // 65535. libtiff reads 2^bits entries for each colour, so the 256 here match the 8 bits set
    // above.
    for (int i = 0; i < 256; ++i) ramp[i] = static_cast<std::uint16_t>(i * 257);
    if (options.colour == TiffColour::Palette)
        TIFFSetField(tiff, TIFFTAG_COLORMAP, ramp.data(), ramp.data(), ramp.data());
    // The predictor tag belongs to these codecs and is known to libtiff only once the compression
    // has been set, so this must come after that tag.
    if (options.compression == COMPRESSION_LZW || options.compression == COMPRESSION_ADOBE_DEFLATE)
        TIFFSetField(tiff, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    const int planes = options.planar && colour ? 3 : 1;
    std::vector<std::uint8_t> row;
    if (options.tileSize > 0) {
        const std::uint32_t t = static_cast<std::uint32_t>(options.tileSize);
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, t);
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, t);
        // Bytes that one pixel takes within one tile: 6 for chunky 16-bit RGB, but 2 when each
        // colour has tiles of its own.
        const std::size_t pixelBytes = static_cast<std::size_t>(planes == 1 ? spp : 1) * (bits / 8);
        std::vector<std::uint8_t> tile(static_cast<std::size_t>(t) * t * pixelBytes);
        for (int plane = 0; plane < planes; ++plane)
            for (std::uint32_t ty = 0; ty < static_cast<std::uint32_t>(image.height); ty += t)
                for (std::uint32_t tx = 0; tx < static_cast<std::uint32_t>(image.width); tx += t) {
                    // Tiles at the right and bottom edges are stored whole, so what lies outside
                    // the picture must be zero and not pixels left from the tile before.
                    std::fill(tile.begin(), tile.end(), 0);
                    for (std::uint32_t r = 0; r < t && ty + r < static_cast<std::uint32_t>(image.height); ++r) {
                        FillRow(image, static_cast<int>(ty + r), options, plane, inverted, row);
                        // Cut at the right edge: with a width of 100 and tiles of 64, the second
                        // tile starts at 64 and takes 36 pixels of each row.
                        std::size_t count = std::min<std::size_t>(t, image.width - tx) * pixelBytes;
                        std::memcpy(tile.data() + r * t * pixelBytes, row.data() + tx * pixelBytes, count);
                    }
                    if (TIFFWriteTile(tiff, tile.data(), tx, ty, 0, static_cast<std::uint16_t>(plane)) < 0)
                        return Fail(ProblemCode::CannotWrite, "TIFF tile cannot be written: " + file.error);
                }
    } else {
        // The default strip size is worked out from the width, depth, samples and compression, so
        // it can be asked for only after those tags are set.
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP,
                     options.rowsPerStrip > 0 ? static_cast<std::uint32_t>(options.rowsPerStrip)
                                              : TIFFDefaultStripSize(tiff, 0));
        // One whole plane is written before the next, because compressed strips have to be filled
        // row by row in order.
        for (int plane = 0; plane < planes; ++plane)
            for (int y = 0; y < image.height; ++y) {
                FillRow(image, y, options, plane, inverted, row);
                if (TIFFWriteScanline(tiff, row.data(), static_cast<std::uint32_t>(y),
                                      static_cast<std::uint16_t>(plane)) < 0)
                    return Fail(ProblemCode::CannotWrite, "TIFF row cannot be written: " + file.error);
            }
    }
    // Finishes this page and leaves the handle ready for another one.
    if (!TIFFWriteDirectory(tiff))
        return Fail(ProblemCode::CannotWrite, "TIFF directory cannot be written: " + file.error);
    return {};
}

struct JpegWriteErrors {
    // Must stay the first member: OnJpegWriteError casts libjpeg's pointer to the manager into a
    // pointer to the whole struct.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg requires that error_exit does not return. The jump lands in RunJpeg's setjmp, which then
// returns false.
[[noreturn]] void OnJpegWriteError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegWriteErrors*>(info->err)->jump, 1);
}

// Everything that must be released lives here, in EncodeJpeg's frame, because a longjmp out of
// libjpeg runs no destructors within RunJpeg.
struct JpegWriteJob {
    jpeg_compress_struct info{};
    JpegWriteErrors errors;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    std::vector<JSAMPLE> row;
    // Set once jpeg_create_compress has come back, so the destructor does not destroy a struct
    // that was never set up.
    bool created = false;
    ~JpegWriteJob() {
        if (created) jpeg_destroy_compress(&info);
        std::free(buffer);
    }
};

bool RunJpeg(JpegWriteJob& job, const GreyImage& image, const JpegOptions& options) {
    if (setjmp(job.errors.jump)) return false;
    jpeg_compress_struct& info = job.info;
    jpeg_create_compress(&info);
    job.created = true;
    jpeg_mem_dest(&info, &job.buffer, &job.size);
    info.image_width = static_cast<JDIMENSION>(image.width);
    info.image_height = static_cast<JDIMENSION>(image.height);
    info.input_components = options.colour ? 3 : 1;
    info.in_color_space = options.colour ? JCS_RGB : JCS_GRAYSCALE;
    // Picks its defaults from the input colour space, so that is set first. The quality, DCT and
    // progression settings follow because this call would overwrite them.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, options.quality, TRUE);
    if (options.fastDct) info.dct_method = JDCT_IFAST;
    if (options.progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    // next_scanline is moved on by jpeg_write_scanlines, so it serves as the row counter.
    while (info.next_scanline < info.image_height) {
        int y = static_cast<int>(info.next_scanline);
        for (int x = 0; x < image.width; ++x) {
            std::uint16_t v = image.At(x, y);
            if (options.colour) {
                std::uint16_t rgb[3];
                TintedRgb(v, rgb);
                for (int c = 0; c < 3; ++c) job.row[3 * static_cast<std::size_t>(x) + c] = static_cast<JSAMPLE>(rgb[c] / 257);
            } else {
                job.row[static_cast<std::size_t>(x)] = static_cast<JSAMPLE>(v / 257);
            }
        }
        JSAMPROW rows[1] = {job.row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    // Flushes the last data and sets the final buffer and size, which are to be read only after
    // this.
    jpeg_finish_compress(&info);
    return true;
}

} // namespace

Problem EncodePng(int width, int height, PngKind kind, const void* pixels, std::string& out) {
    if (width <= 0 || height <= 0 || pixels == nullptr) return Empty();
    png_image image;
    // libpng's simplified interface expects a zeroed struct with the version set.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = kind == PngKind::Rgb8    ? PNG_FORMAT_RGB
                   : kind == PngKind::Grey8 ? PNG_FORMAT_GRAY
                                            : PNG_FORMAT_LINEAR_Y;
    png_alloc_size_t size = 0;
    // With no memory given, this call only works out how many bytes the PNG takes; the second call
    // writes them. The row stride of 0 means rows packed without gaps.
    bool ok = png_image_write_to_memory(&image, nullptr, &size, 0, pixels, 0, nullptr) != 0;
    if (ok) {
        out.assign(size, '\0');
        ok = png_image_write_to_memory(&image, out.data(), &size, 0, pixels, 0, nullptr) != 0;
        out.resize(ok ? size : 0);
    }
    std::string message = image.message;
    png_image_free(&image);
    if (!ok) return Fail(ProblemCode::CannotWrite, "PNG cannot be made: " + message);
    // The simplified writer marks 16-bit samples as linear light (gAMA 1.0); a camera's values
    // are not, and other programs would show them too bright: the chunk is taken out.
    if (kind == PngKind::Grey16) {
        // Finds the chunk's type, which follows its 4-byte length, hence the step back by 4. gAMA
        // has to precede the image data, so the search meets it before any compressed bytes. Each
        // chunk carries its own CRC, so the others stay valid.
        const std::size_t at = out.find("gAMA");
        if (at != std::string::npos && at >= 4) out.erase(at - 4, 4 + 4 + 4 + 4); // length, type, value, CRC
    }
    return {};
}

Problem EncodeGreyPng(const GreyImage& image, int bits, std::string& out) {
    // Any depth other than 16 gives an 8-bit PNG. An empty picture is refused by EncodePng on
    // either path.
    if (bits == 16) return EncodePng(image.width, image.height, PngKind::Grey16, image.pixels.data(), out);
    std::vector<std::uint8_t> bytes(image.pixels.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(image.pixels[i] / 257);
    return EncodePng(image.width, image.height, PngKind::Grey8, bytes.data(), out);
}

void TintedRgb(std::uint16_t grey, std::uint16_t rgb[3]) {
    // An orange stain: full red, 60 % green, 20 % blue of the grey.
    rgb[0] = grey;
    // The product is worked out in unsigned, as 65535 * 3 would not fit in 16 bits: white gives
    // 65535, 39321 and 13107, or 255, 153 and 51 at 8 bits.
    rgb[1] = static_cast<std::uint16_t>(grey * 3u / 5u);
    rgb[2] = static_cast<std::uint16_t>(grey / 5u);
}

Problem EncodeTiff(const GreyImage& image, const TiffOptions& options, std::string& out) {
    if (image.width <= 0 || image.height <= 0) return Empty();
    if (Problem problem = OpenTiffLibrary()) return problem;
    // Declared before the handle and kept until after TIFFClose, since the callbacks and the error
    // handler hold pointers to it.
    TiffBuffer file;
    TIFFOpenOptions* open = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(open, NoteError, &file);
    TIFFOpenOptionsSetWarningHandlerExtR(open, Quiet, &file);
    TIFF* tiff = TIFFClientOpenExt("image", options.bigEndian ? "wb" : "wl", &file, ReadBack,
                                   WriteAt, SeekIn, CloseBuffer, BufferSize, NoMap, NoUnmap, open);
    TIFFOpenOptionsFree(open);
    if (!tiff) return Fail(ProblemCode::CannotWrite, "TIFF cannot be started: " + file.error);
    Problem problem;
    // At least one page is written, even for a count of 0 or less. Odd pages are inverted: three
    // pages come out as normal, inverted, normal. The first failure ends the loop.
    for (int page = 0; page < std::max(1, options.pages) && !problem; ++page)
        problem = WriteDirectory(tiff, file, image, options, page % 2 == 1);
    // Closed on failure too, to free the handle, and before the bytes are moved out, as closing
    // may still write. `out` is changed only on success.
    TIFFClose(tiff);
    if (problem) return problem;
    out = std::move(file.bytes);
    return {};
}

Problem EncodeJpeg(const GreyImage& image, const JpegOptions& options, std::string& out) {
    if (image.width <= 0 || image.height <= 0) return Empty();
    if (Problem problem = OpenJpegLibrary()) return problem;
    JpegWriteJob job;
    // Fills the manager with libjpeg's default handlers, so error_exit is replaced after it; the
    // default one would end the process.
    job.info.err = jpeg_std_error(&job.errors.manager);
    job.errors.manager.error_exit = OnJpegWriteError;
    job.row.assign(static_cast<std::size_t>(image.width) * (options.colour ? 3 : 1), 0);
    if (!RunJpeg(job, image, options)) return Fail(ProblemCode::CannotWrite, "JPEG cannot be made");
    // Copied, because the buffer is freed with the job on return.
    out.assign(reinterpret_cast<const char*>(job.buffer), job.size);
    return {};
}
