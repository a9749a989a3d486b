// libtiff and libjpeg opened when first needed (platform/library_loading.h). Each function the
// readers and writers call is defined here under its own name and goes on to the opened
// library's; the compiler holds every definition to the library's header, and the link fails on
// a function called but not here. libtiff's functions of variable arguments go on to their
// va_list forms.
#include "image/image_libraries.h"

#include <cstdarg>

#include <jpeglib.h>
#include <tiffio.h>

#include "platform/library_loading.h"

namespace {

// The libraries the headers came with at build time (libtiff.so.6, libjpeg.so.62 on Debian).
constexpr const char* TiffSoname = ZUBEN_TIFF_SONAME;
constexpr const char* JpegSoname = ZUBEN_JPEG_SONAME;

#define ZUBEN_TIFF_FUNCTIONS(X)                                                                    \
    X(TIFFClientOpenExt)                                                                           \
    X(TIFFClose)                                                                                   \
    X(TIFFComputeTile)                                                                             \
    X(TIFFDefaultStripSize)                                                                        \
    X(TIFFIsCODECConfigured)                                                                       \
    X(TIFFIsTiled)                                                                                 \
    X(TIFFOpenOptionsAlloc)                                                                        \
    X(TIFFOpenOptionsFree)                                                                         \
    X(TIFFOpenOptionsSetErrorHandlerExtR)                                                          \
    X(TIFFOpenOptionsSetMaxSingleMemAlloc)                                                         \
    X(TIFFOpenOptionsSetWarningHandlerExtR)                                                        \
    X(TIFFRGBAImageOK)                                                                             \
    X(TIFFReadEncodedStrip)                                                                        \
    X(TIFFReadEncodedTile)                                                                         \
    X(TIFFReadRGBAStrip)                                                                           \
    X(TIFFReadRGBATile)                                                                            \
    X(TIFFScanlineSize)                                                                            \
    X(TIFFStripSize)                                                                               \
    X(TIFFTileSize)                                                                                \
    X(TIFFWriteDirectory)                                                                          \
    X(TIFFWriteScanline)                                                                           \
    X(TIFFWriteTile)                                                                               \
    X(TIFFVGetField)                                                                               \
    X(TIFFVGetFieldDefaulted)                                                                      \
    X(TIFFVSetField)

#define ZUBEN_JPEG_FUNCTIONS(X)                                                                    \
    X(jpeg_CreateCompress)                                                                         \
    X(jpeg_CreateDecompress)                                                                       \
    X(jpeg_calc_output_dimensions)                                                                 \
    X(jpeg_destroy_compress)                                                                       \
    X(jpeg_destroy_decompress)                                                                     \
    X(jpeg_finish_compress)                                                                        \
    X(jpeg_finish_decompress)                                                                      \
    X(jpeg_mem_dest)                                                                               \
    X(jpeg_mem_src)                                                                                \
    X(jpeg_read_header)                                                                            \
    X(jpeg_read_scanlines)                                                                         \
    X(jpeg_set_defaults)                                                                           \
    X(jpeg_set_quality)                                                                            \
    X(jpeg_simple_progression)                                                                     \
    X(jpeg_start_compress)                                                                         \
    X(jpeg_start_decompress)                                                                       \
    X(jpeg_std_error)                                                                              \
    X(jpeg_write_scanlines)

#define ZUBEN_IMAGE_SLOT(name) decltype(&::name) name = nullptr;
struct TiffFunctions {
    ZUBEN_TIFF_FUNCTIONS(ZUBEN_IMAGE_SLOT)
    Problem problem;
};
struct JpegFunctions {
    ZUBEN_JPEG_FUNCTIONS(ZUBEN_IMAGE_SLOT)
    Problem problem;
};
#undef ZUBEN_IMAGE_SLOT

#define ZUBEN_IMAGE_LOAD(name)                                                                     \
    if (!f.problem) f.problem = libraries::LoadFunction(library, soname, #name, f.name);

TiffFunctions LoadTiff() {
    TiffFunctions f;
    const char* soname = TiffSoname;
    void* library = nullptr;
    f.problem = libraries::OpenLibrary(soname, library);
    ZUBEN_TIFF_FUNCTIONS(ZUBEN_IMAGE_LOAD)
    return f;
}

JpegFunctions LoadJpeg() {
    JpegFunctions f;
    const char* soname = JpegSoname;
    void* library = nullptr;
    f.problem = libraries::OpenLibrary(soname, library);
    ZUBEN_JPEG_FUNCTIONS(ZUBEN_IMAGE_LOAD)
    return f;
}
#undef ZUBEN_IMAGE_LOAD

const TiffFunctions& LoadedTiff() {
    static const TiffFunctions functions = LoadTiff();
    return functions;
}

const JpegFunctions& LoadedJpeg() {
    static const JpegFunctions functions = LoadJpeg();
    return functions;
}

// The functions for the forwarders below. The readers and writers have opened the library
// before (and said its Problem); a call that comes first without it ends the program rather
// than call nowhere.
const TiffFunctions& Tiff() {
    const TiffFunctions& functions = LoadedTiff();
    if (functions.problem) libraries::EndWithoutLibrary(functions.problem);
    return functions;
}

const JpegFunctions& Jpeg() {
    const JpegFunctions& functions = LoadedJpeg();
    if (functions.problem) libraries::EndWithoutLibrary(functions.problem);
    return functions;
}

} // namespace

Problem OpenTiffLibrary() {
    return LoadedTiff().problem;
}

Problem OpenJpegLibrary() {
    return LoadedJpeg().problem;
}

extern "C" {

TIFF* TIFFClientOpenExt(const char* a, const char* b, thandle_t c, TIFFReadWriteProc d,
                        TIFFReadWriteProc e, TIFFSeekProc f, TIFFCloseProc g, TIFFSizeProc h,
                        TIFFMapFileProc i, TIFFUnmapFileProc j, TIFFOpenOptions* k) {
    return Tiff().TIFFClientOpenExt(a, b, c, d, e, f, g, h, i, j, k);
}
void TIFFClose(TIFF* a) {
    Tiff().TIFFClose(a);
}
uint32_t TIFFComputeTile(TIFF* a, uint32_t b, uint32_t c, uint32_t d, uint16_t e) {
    return Tiff().TIFFComputeTile(a, b, c, d, e);
}
uint32_t TIFFDefaultStripSize(TIFF* a, uint32_t b) {
    return Tiff().TIFFDefaultStripSize(a, b);
}
int TIFFIsCODECConfigured(uint16_t a) {
    return Tiff().TIFFIsCODECConfigured(a);
}
int TIFFIsTiled(TIFF* a) {
    return Tiff().TIFFIsTiled(a);
}
TIFFOpenOptions* TIFFOpenOptionsAlloc() {
    return Tiff().TIFFOpenOptionsAlloc();
}
void TIFFOpenOptionsFree(TIFFOpenOptions* a) {
    Tiff().TIFFOpenOptionsFree(a);
}
void TIFFOpenOptionsSetErrorHandlerExtR(TIFFOpenOptions* a, TIFFErrorHandlerExtR b, void* c) {
    Tiff().TIFFOpenOptionsSetErrorHandlerExtR(a, b, c);
}
void TIFFOpenOptionsSetMaxSingleMemAlloc(TIFFOpenOptions* a, tmsize_t b) {
    Tiff().TIFFOpenOptionsSetMaxSingleMemAlloc(a, b);
}
void TIFFOpenOptionsSetWarningHandlerExtR(TIFFOpenOptions* a, TIFFErrorHandlerExtR b, void* c) {
    Tiff().TIFFOpenOptionsSetWarningHandlerExtR(a, b, c);
}
int TIFFRGBAImageOK(TIFF* a, char* b) {
    return Tiff().TIFFRGBAImageOK(a, b);
}
tmsize_t TIFFReadEncodedStrip(TIFF* a, uint32_t b, void* c, tmsize_t d) {
    return Tiff().TIFFReadEncodedStrip(a, b, c, d);
}
tmsize_t TIFFReadEncodedTile(TIFF* a, uint32_t b, void* c, tmsize_t d) {
    return Tiff().TIFFReadEncodedTile(a, b, c, d);
}
int TIFFReadRGBAStrip(TIFF* a, uint32_t b, uint32_t* c) {
    return Tiff().TIFFReadRGBAStrip(a, b, c);
}
int TIFFReadRGBATile(TIFF* a, uint32_t b, uint32_t c, uint32_t* d) {
    return Tiff().TIFFReadRGBATile(a, b, c, d);
}
tmsize_t TIFFScanlineSize(TIFF* a) {
    return Tiff().TIFFScanlineSize(a);
}
tmsize_t TIFFStripSize(TIFF* a) {
    return Tiff().TIFFStripSize(a);
}
tmsize_t TIFFTileSize(TIFF* a) {
    return Tiff().TIFFTileSize(a);
}
int TIFFWriteDirectory(TIFF* a) {
    return Tiff().TIFFWriteDirectory(a);
}
int TIFFWriteScanline(TIFF* a, void* b, uint32_t c, uint16_t d) {
    return Tiff().TIFFWriteScanline(a, b, c, d);
}
tmsize_t TIFFWriteTile(TIFF* a, void* b, uint32_t c, uint32_t d, uint32_t e, uint16_t f) {
    return Tiff().TIFFWriteTile(a, b, c, d, e, f);
}

int TIFFGetField(TIFF* a, uint32_t b, ...) {
    va_list arguments;
    va_start(arguments, b);
    int found = Tiff().TIFFVGetField(a, b, arguments);
    va_end(arguments);
    return found;
}
int TIFFGetFieldDefaulted(TIFF* a, uint32_t b, ...) {
    va_list arguments;
    va_start(arguments, b);
    int found = Tiff().TIFFVGetFieldDefaulted(a, b, arguments);
    va_end(arguments);
    return found;
}
int TIFFSetField(TIFF* a, uint32_t b, ...) {
    va_list arguments;
    va_start(arguments, b);
    int set = Tiff().TIFFVSetField(a, b, arguments);
    va_end(arguments);
    return set;
}

void jpeg_CreateCompress(j_compress_ptr a, int b, size_t c) {
    Jpeg().jpeg_CreateCompress(a, b, c);
}
void jpeg_CreateDecompress(j_decompress_ptr a, int b, size_t c) {
    Jpeg().jpeg_CreateDecompress(a, b, c);
}
void jpeg_calc_output_dimensions(j_decompress_ptr a) {
    Jpeg().jpeg_calc_output_dimensions(a);
}
void jpeg_destroy_compress(j_compress_ptr a) {
    Jpeg().jpeg_destroy_compress(a);
}
void jpeg_destroy_decompress(j_decompress_ptr a) {
    Jpeg().jpeg_destroy_decompress(a);
}
void jpeg_finish_compress(j_compress_ptr a) {
    Jpeg().jpeg_finish_compress(a);
}
boolean jpeg_finish_decompress(j_decompress_ptr a) {
    return Jpeg().jpeg_finish_decompress(a);
}
void jpeg_mem_dest(j_compress_ptr a, unsigned char** b, unsigned long* c) {
    Jpeg().jpeg_mem_dest(a, b, c);
}
void jpeg_mem_src(j_decompress_ptr a, const unsigned char* b, unsigned long c) {
    Jpeg().jpeg_mem_src(a, b, c);
}
int jpeg_read_header(j_decompress_ptr a, boolean b) {
    return Jpeg().jpeg_read_header(a, b);
}
JDIMENSION jpeg_read_scanlines(j_decompress_ptr a, JSAMPARRAY b, JDIMENSION c) {
    return Jpeg().jpeg_read_scanlines(a, b, c);
}
void jpeg_set_defaults(j_compress_ptr a) {
    Jpeg().jpeg_set_defaults(a);
}
void jpeg_set_quality(j_compress_ptr a, int b, boolean c) {
    Jpeg().jpeg_set_quality(a, b, c);
}
void jpeg_simple_progression(j_compress_ptr a) {
    Jpeg().jpeg_simple_progression(a);
}
void jpeg_start_compress(j_compress_ptr a, boolean b) {
    Jpeg().jpeg_start_compress(a, b);
}
boolean jpeg_start_decompress(j_decompress_ptr a) {
    return Jpeg().jpeg_start_decompress(a);
}
struct jpeg_error_mgr* jpeg_std_error(struct jpeg_error_mgr* a) {
    return Jpeg().jpeg_std_error(a);
}
JDIMENSION jpeg_write_scanlines(j_compress_ptr a, JSAMPARRAY b, JDIMENSION c) {
    return Jpeg().jpeg_write_scanlines(a, b, c);
}

} // extern "C"
