// TIFF through libtiff, read from memory: the first image directory, strip by strip or tile by
// tile into a buffer of one strip or tile, each row turned into 16-bit grey as it comes.
// libtiff's messages go to the Problem, never to the terminal; it may take MaxDecoderMemory in
// one piece at most.
#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "image/decoders.h"
#include "image/image_libraries.h"

namespace {

// The file as libtiff sees it: bytes in memory and a position.
struct MemoryFile {
    const std::uint8_t* data = nullptr;
    std::uint64_t size = 0;
    std::uint64_t position = 0;
    std::string error; // libtiff's first error message
};

tmsize_t ReadBytes(thandle_t handle, void* buffer, tmsize_t count) {
    auto* file = static_cast<MemoryFile*>(handle);
    if (count <= 0 || file->position >= file->size) return 0;
    std::uint64_t n = std::min<std::uint64_t>(static_cast<std::uint64_t>(count),
                                              file->size - file->position);
    std::memcpy(buffer, file->data + file->position, n);
    file->position += n;
    return static_cast<tmsize_t>(n);
}

tmsize_t WriteBytes(thandle_t, void*, tmsize_t) {
    return 0;
}

toff_t Seek(thandle_t handle, toff_t offset, int whence) {
    auto* file = static_cast<MemoryFile*>(handle);
    std::uint64_t base = whence == SEEK_CUR ? file->position : whence == SEEK_END ? file->size : 0;
    if (offset > UINT64_MAX - base) return static_cast<toff_t>(-1);
    file->position = base + offset;
    return file->position;
}

int Close(thandle_t) {
    return 0;
}

toff_t Size(thandle_t handle) {
    return static_cast<MemoryFile*>(handle)->size;
}

int MapWhole(thandle_t handle, void** base, toff_t* size) {
    auto* file = static_cast<MemoryFile*>(handle);
    *base = const_cast<std::uint8_t*>(file->data); // read only: the file is opened "r"
    *size = file->size;
    return 1;
}

void Unmap(thandle_t, void*, toff_t) {}

int OnError(TIFF*, void* user, const char* module, const char* format, va_list arguments) {
    auto* file = static_cast<MemoryFile*>(user);
    if (file->error.empty()) {
        char text[512];
        std::vsnprintf(text, sizeof text, format, arguments);
        file->error = text;
        (void)module;
    }
    return 1; // handled: nothing reaches the terminal
}

int OnWarning(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

// Closes the file on every way out.
struct OpenTiff {
    TIFF* tiff = nullptr;
    ~OpenTiff() {
        if (tiff) TIFFClose(tiff);
    }
};

// How the samples of a row are laid out and what they mean.
enum class Meaning { MinIsBlack, MinIsWhite, Rgb, Palette };

struct Layout {
    Meaning meaning = Meaning::MinIsBlack;
    int bits = 8;              // 1, 2, 4, 8 or 16
    int samplesPerPixel = 1;   // in one row of the buffer (1 for a plane of a planar file)
    const std::uint16_t* map[3] = {}; // the palette's red, green, blue (2^bits entries each)
};

// Sample `index` of a row of samples of `bits` bits, scaled to 16 bits.
inline std::uint32_t Sample(const std::uint8_t* row, std::size_t index, int bits) {
    switch (bits) {
    case 16: {
        std::uint16_t v;
        std::memcpy(&v, row + 2 * index, 2); // libtiff has swapped it to the machine's order
        return v;
    }
    case 8:
        return row[index] * 257u;
    default: {
        std::size_t bit = index * static_cast<std::size_t>(bits);
        unsigned value = (row[bit >> 3] >> (8 - bits - (bit & 7))) & ((1u << bits) - 1);
        return value * 65535u / ((1u << bits) - 1);
    }
    }
}

// Palette index `index` of a row (not scaled).
inline std::uint32_t Index(const std::uint8_t* row, std::size_t index, int bits) {
    if (bits == 16) {
        std::uint16_t v;
        std::memcpy(&v, row + 2 * index, 2);
        return v;
    }
    if (bits == 8) return row[index];
    std::size_t bit = index * static_cast<std::size_t>(bits);
    return (row[bit >> 3] >> (8 - bits - (bit & 7))) & ((1u << bits) - 1);
}

// Turns `count` pixels of a row into grey at out.
void ConvertRow(const std::uint8_t* row, std::uint16_t* out, std::size_t count,
                const Layout& layout) {
    const std::size_t spp = static_cast<std::size_t>(layout.samplesPerPixel);
    for (std::size_t x = 0; x < count; ++x) {
        switch (layout.meaning) {
        case Meaning::MinIsBlack:
            out[x] = static_cast<std::uint16_t>(Sample(row, x * spp, layout.bits));
            break;
        case Meaning::MinIsWhite:
            out[x] = static_cast<std::uint16_t>(65535u - Sample(row, x * spp, layout.bits));
            break;
        case Meaning::Rgb:
            out[x] = Luminance(Sample(row, x * spp, layout.bits),
                               Sample(row, x * spp + 1, layout.bits),
                               Sample(row, x * spp + 2, layout.bits));
            break;
        case Meaning::Palette: {
            std::uint32_t i = Index(row, x * spp, layout.bits);
            out[x] = Luminance(layout.map[0][i], layout.map[1][i], layout.map[2][i]);
            break;
        }
        }
    }
}

// One plane of a planar RGB file: its part of the luminance, added to what is there (the
// three weights add up to 65536, so the sum of the rounded-down parts stays in 16 bits).
void AddPlane(const std::uint8_t* row, std::uint16_t* out, std::size_t count, int bits, int plane) {
    static const std::uint32_t Weights[3] = {19595, 38470, 7471};
    for (std::size_t x = 0; x < count; ++x) {
        std::uint32_t part = (Weights[plane] * Sample(row, x, bits)) >> 16;
        out[x] = static_cast<std::uint16_t>((plane == 0 ? 0 : out[x]) + part);
    }
}

Problem Damaged(const MemoryFile& file, const std::string& what) {
    return Fail(ProblemCode::Invalid,
                "TIFF " + what + (file.error.empty() ? "" : ": " + file.error));
}

bool Buffer(std::vector<std::uint8_t>& buffer, tmsize_t size) {
    if (size <= 0 || static_cast<std::uint64_t>(size) > MaxDecoderMemory) return false;
    try {
        buffer.assign(static_cast<std::size_t>(size), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// Rows (or tiles) of a file that libtiff decodes sample by sample.
Problem ReadDirect(TIFF* tiff, MemoryFile& file, GreyImage& image, Layout layout, bool planar,
                   int planes) {
    const std::uint32_t width = static_cast<std::uint32_t>(image.width);
    const std::uint32_t height = static_cast<std::uint32_t>(image.height);
    std::vector<std::uint8_t> buffer;
    if (planar) layout.samplesPerPixel = 1;
    if (TIFFIsTiled(tiff)) {
        std::uint32_t tileWidth = 0, tileHeight = 0;
        TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &tileWidth);
        TIFFGetField(tiff, TIFFTAG_TILELENGTH, &tileHeight);
        if (tileWidth == 0 || tileHeight == 0) return Damaged(file, "tiles have no size");
        const tmsize_t tileBytes = TIFFTileSize(tiff);
        if (!Buffer(buffer, tileBytes)) return Damaged(file, "tiles are too large");
        const std::size_t rowBytes = static_cast<std::size_t>(tileBytes) / tileHeight;
        for (int plane = 0; plane < planes; ++plane)
            for (std::uint32_t y = 0; y < height; y += tileHeight)
                for (std::uint32_t x = 0; x < width; x += tileWidth) {
                    ttile_t tile = TIFFComputeTile(tiff, x, y, 0, static_cast<uint16_t>(plane));
                    if (TIFFReadEncodedTile(tiff, tile, buffer.data(), tileBytes) < 0)
                        return Damaged(file, "tile " + std::to_string(tile) + " cannot be read");
                    std::uint32_t rows = std::min(tileHeight, height - y);
                    std::uint32_t count = std::min(tileWidth, width - x);
                    for (std::uint32_t r = 0; r < rows; ++r) {
                        const std::uint8_t* in = buffer.data() + r * rowBytes;
                        std::uint16_t* out = image.Row(static_cast<int>(y + r)) + x;
                        if (planar && layout.meaning == Meaning::Rgb)
                            AddPlane(in, out, count, layout.bits, plane);
                        else
                            ConvertRow(in, out, count, layout);
                    }
                }
        return {};
    }
    std::uint32_t rowsPerStrip = height;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    rowsPerStrip = std::clamp<std::uint32_t>(rowsPerStrip, 1, height);
    const tmsize_t stripBytes = TIFFStripSize(tiff);
    const tmsize_t rowBytes = TIFFScanlineSize(tiff);
    if (rowBytes <= 0 || !Buffer(buffer, stripBytes)) return Damaged(file, "strips are too large");
    const std::uint32_t stripsPerPlane = (height + rowsPerStrip - 1) / rowsPerStrip;
    for (int plane = 0; plane < planes; ++plane)
        for (std::uint32_t s = 0; s < stripsPerPlane; ++s) {
            tstrip_t strip = static_cast<tstrip_t>(plane) * stripsPerPlane + s;
            std::uint32_t first = s * rowsPerStrip;
            std::uint32_t rows = std::min(rowsPerStrip, height - first);
            tmsize_t got = TIFFReadEncodedStrip(tiff, strip, buffer.data(), stripBytes);
            if (got < static_cast<tmsize_t>(rows) * rowBytes)
                return Damaged(file, "strip " + std::to_string(strip) +
                                         (got < 0 ? " cannot be read" : " is cut short"));
            for (std::uint32_t r = 0; r < rows; ++r) {
                const std::uint8_t* in = buffer.data() + static_cast<std::size_t>(r) * rowBytes;
                std::uint16_t* out = image.Row(static_cast<int>(first + r));
                if (planar && layout.meaning == Meaning::Rgb)
                    AddPlane(in, out, width, layout.bits, plane);
                else
                    ConvertRow(in, out, width, layout);
            }
        }
    return {};
}

// Any other kind libtiff can show, through its 8-bit RGBA interface, strip by strip or tile
// by tile (each comes bottom row first).
Problem ReadRgba(TIFF* tiff, MemoryFile& file, GreyImage& image) {
    const std::uint32_t width = static_cast<std::uint32_t>(image.width);
    const std::uint32_t height = static_cast<std::uint32_t>(image.height);
    std::vector<std::uint8_t> buffer;
    auto grey = [](std::uint32_t p) {
        return Luminance(TIFFGetR(p) * 257u, TIFFGetG(p) * 257u, TIFFGetB(p) * 257u);
    };
    if (TIFFIsTiled(tiff)) {
        std::uint32_t tileWidth = 0, tileHeight = 0;
        TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &tileWidth);
        TIFFGetField(tiff, TIFFTAG_TILELENGTH, &tileHeight);
        std::uint64_t bytes = std::uint64_t{tileWidth} * tileHeight * 4;
        if (bytes == 0 || !Buffer(buffer, static_cast<tmsize_t>(std::min<std::uint64_t>(
                                              bytes, MaxDecoderMemory + 1))))
            return Damaged(file, "tiles are too large");
        const auto* raster = reinterpret_cast<const std::uint32_t*>(buffer.data());
        for (std::uint32_t y = 0; y < height; y += tileHeight)
            for (std::uint32_t x = 0; x < width; x += tileWidth) {
                if (!TIFFReadRGBATile(tiff, x, y, reinterpret_cast<std::uint32_t*>(buffer.data())))
                    return Damaged(file, "tile at " + std::to_string(x) + "," + std::to_string(y) +
                                             " cannot be read");
                std::uint32_t rows = std::min(tileHeight, height - y);
                std::uint32_t count = std::min(tileWidth, width - x);
                for (std::uint32_t r = 0; r < rows; ++r) {
                    const std::uint32_t* in = raster + std::size_t{tileHeight - 1 - r} * tileWidth;
                    std::uint16_t* out = image.Row(static_cast<int>(y + r)) + x;
                    for (std::uint32_t i = 0; i < count; ++i) out[i] = grey(in[i]);
                }
            }
        return {};
    }
    std::uint32_t rowsPerStrip = height;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    rowsPerStrip = std::clamp<std::uint32_t>(rowsPerStrip, 1, height);
    std::uint64_t bytes = std::uint64_t{width} * rowsPerStrip * 4;
    if (!Buffer(buffer, static_cast<tmsize_t>(std::min<std::uint64_t>(bytes, MaxDecoderMemory + 1))))
        return Damaged(file, "strips are too large");
    const auto* raster = reinterpret_cast<const std::uint32_t*>(buffer.data());
    for (std::uint32_t first = 0; first < height; first += rowsPerStrip) {
        if (!TIFFReadRGBAStrip(tiff, first, reinterpret_cast<std::uint32_t*>(buffer.data())))
            return Damaged(file, "rows from " + std::to_string(first) + " cannot be read");
        std::uint32_t rows = std::min(rowsPerStrip, height - first);
        for (std::uint32_t r = 0; r < rows; ++r) {
            const std::uint32_t* in = raster + std::size_t{rows - 1 - r} * width;
            std::uint16_t* out = image.Row(static_cast<int>(first + r));
            for (std::uint32_t i = 0; i < width; ++i) out[i] = grey(in[i]);
        }
    }
    return {};
}

} // namespace

Problem DecodeTiff(const std::uint8_t* data, std::size_t size, GreyImage& into,
                   const ImageLimits& limits) {
    if (Problem problem = OpenTiffLibrary()) return problem;
    MemoryFile file{data, size, 0, {}};
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options) return Fail(ProblemCode::OutOfMemory, "not enough memory to open the TIFF");
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(MaxDecoderMemory));
    TIFFOpenOptionsSetErrorHandlerExtR(options, OnError, &file);
    TIFFOpenOptionsSetWarningHandlerExtR(options, OnWarning, &file);
    OpenTiff open;
    open.tiff = TIFFClientOpenExt("image", "r", &file, ReadBytes, WriteBytes, Seek, Close, Size,
                                  MapWhole, Unmap, options);
    TIFFOpenOptionsFree(options);
    if (!open.tiff) return Damaged(file, "header or first directory cannot be read");
    TIFF* tiff = open.tiff;

    std::uint32_t width = 0, height = 0;
    std::uint16_t bits = 1, samples = 1, planar = PLANARCONFIG_CONTIG,
                  format = SAMPLEFORMAT_UINT, compression = COMPRESSION_NONE, photometric = 0;
    if (!TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) ||
        !TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height))
        return Damaged(file, "has no image width or length");
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &format);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    if (!TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric))
        photometric = samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
    if (samples == 0 || bits == 0) return Damaged(file, "has no samples");

    const std::uint64_t rowBytes = (std::uint64_t{width} * bits * samples + 7) / 8;
    if (Problem p = CheckImageSize(width, height, rowBytes * height, size, limits)) return p;
    if (!TIFFIsCODECConfigured(compression))
        return Fail(ProblemCode::Unsupported,
                    "TIFF compression " + std::to_string(compression) + " is not supported");
    if (format != SAMPLEFORMAT_UINT && format != SAMPLEFORMAT_VOID)
        return Fail(ProblemCode::Unsupported,
                    "TIFF samples that are signed or floating point are not supported; save the "
                    "picture with unsigned 8- or 16-bit samples");
    if (compression == COMPRESSION_JPEG && photometric == PHOTOMETRIC_YCBCR) {
        TIFFSetField(tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        photometric = PHOTOMETRIC_RGB;
    }

    Layout layout;
    layout.bits = bits;
    layout.samplesPerPixel = samples;
    bool direct = bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16;
    switch (photometric) {
    case PHOTOMETRIC_MINISBLACK:
        layout.meaning = Meaning::MinIsBlack;
        break;
    case PHOTOMETRIC_MINISWHITE:
        layout.meaning = Meaning::MinIsWhite;
        break;
    case PHOTOMETRIC_RGB:
        layout.meaning = Meaning::Rgb;
        direct = direct && samples >= 3 && bits >= 8;
        break;
    case PHOTOMETRIC_PALETTE: {
        layout.meaning = Meaning::Palette;
        std::uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
        direct = direct && samples == 1 && TIFFGetField(tiff, TIFFTAG_COLORMAP, &red, &green, &blue);
        layout.map[0] = red;
        layout.map[1] = green;
        layout.map[2] = blue;
        break;
    }
    default:
        direct = false;
    }
    const bool isPlanar = planar == PLANARCONFIG_SEPARATE && samples > 1;
    const int planes = isPlanar && layout.meaning == Meaning::Rgb ? 3 : 1;

    GreyImage image;
    image.format = "TIFF";
    image.sourceBits = bits;
    image.sourceColour = photometric != PHOTOMETRIC_MINISBLACK &&
                         photometric != PHOTOMETRIC_MINISWHITE;
    if (!direct) {
        char message[1024] = "";
        if (!TIFFRGBAImageOK(tiff, message))
            return Fail(ProblemCode::Unsupported,
                        std::string("this kind of TIFF is not supported: ") + message);
        image.sourceBits = 8;
    }
    if (Problem p = AllocateImage(image, static_cast<int>(width), static_cast<int>(height)))
        return p;
    if (Problem p = direct ? ReadDirect(tiff, file, image, layout, isPlanar, planes)
                           : ReadRgba(tiff, file, image))
        return p;
    into = std::move(image);
    return {};
}
