// JPEG through libjpeg-turbo, read from memory one scanline at a time: grey and YCbCr come out
// as libjpeg's own grey (the luma), RGB likewise, CMYK is turned into luminance here. A warning
// of damaged data (most often a file cut short, which libjpeg would fill with grey) fails the
// read, as do more than MaxJpegScans scans. libjpeg's memory is held to MaxDecoderMemory.
// libjpeg reports errors by longjmp: the function that calls setjmp holds no object with a
// destructor, and everything it fills lives in its caller.
#include <cstdio> // jpeglib.h needs FILE declared first
#include <jerror.h>
#include <jpeglib.h>

#include <csetjmp>
#include <new>
#include <string>
#include <vector>

#include "image/decoders.h"
#include "image/image_libraries.h"

namespace {

struct JpegErrors {
    jpeg_error_mgr manager; // first: libjpeg's pointer to it is a pointer to the whole
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX] = "";
    bool unsupported = false;
};

[[noreturn]] void OnError(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    (*info->err->format_message)(info, errors->message);
    const int code = info->err->msg_code;
    errors->unsupported = code == JERR_BAD_PRECISION || code == JERR_ARITH_NOTIMPL ||
                          code == JERR_CONVERSION_NOTIMPL || code == JERR_NOT_COMPILED;
    std::longjmp(errors->jump, 1);
}

// Warnings (level -1) are damaged data: fail as an error does. Trace messages are dropped.
void OnMessage(j_common_ptr info, int level) {
    if (level < 0) OnError(info);
}

void OnProgress(j_common_ptr info) {
    auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->input_scan_number > MaxJpegScans) {
        auto* errors = reinterpret_cast<JpegErrors*>(info->err);
        std::snprintf(errors->message, sizeof errors->message,
                      "more than %d scans: refused as damaged", MaxJpegScans);
        std::longjmp(errors->jump, 1);
    }
}

struct JpegJob {
    jpeg_decompress_struct info{};
    JpegErrors errors;
    jpeg_progress_mgr progress{};
    bool created = false;
    std::vector<JSAMPLE> row;
    Problem problem;
    ~JpegJob() {
        if (created) jpeg_destroy_decompress(&info);
    }
};

bool TakeRow(JpegJob& job, std::size_t bytes) {
    try {
        job.row.assign(bytes, 0);
    } catch (const std::bad_alloc&) {
        job.problem = Fail(ProblemCode::OutOfMemory, "not enough memory for the JPEG's rows");
        return false;
    }
    return true;
}

void ConvertRow(const JSAMPLE* in, std::uint16_t* out, int width, int components, bool adobe) {
    for (int x = 0; x < width; ++x) {
        const JSAMPLE* p = in + static_cast<std::size_t>(x) * static_cast<std::size_t>(components);
        if (components == 1) {
            out[x] = static_cast<std::uint16_t>(p[0] * 257u);
        } else {
            // CMYK: Adobe's files store the inks inverted (255 = no ink).
            unsigned c = adobe ? p[0] : 255u - p[0], m = adobe ? p[1] : 255u - p[1],
                     y = adobe ? p[2] : 255u - p[2], k = adobe ? p[3] : 255u - p[3];
            out[x] = Luminance(c * k * 257u / 255u, m * k * 257u / 255u, y * k * 257u / 255u);
        }
    }
}

bool Run(JpegJob& job, const std::uint8_t* data, std::size_t size, GreyImage& image,
         const ImageLimits& limits) {
    if (setjmp(job.errors.jump)) return false;
    jpeg_decompress_struct& info = job.info;
    jpeg_create_decompress(&info);
    job.created = true;
    info.mem->max_memory_to_use = static_cast<long>(MaxDecoderMemory);
    job.progress.progress_monitor = OnProgress;
    info.progress = &job.progress;
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    const std::uint64_t stored =
        std::uint64_t{info.image_width} * info.image_height * static_cast<unsigned>(info.num_components);
    job.problem = CheckImageSize(info.image_width, info.image_height, stored, size, limits);
    if (job.problem) return false;
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_GRAYSCALE;
    image.format = "JPEG";
    image.sourceBits = 8;
    image.sourceColour = info.jpeg_color_space != JCS_GRAYSCALE;
    jpeg_calc_output_dimensions(&info);
    if (!TakeRow(job, std::size_t{info.output_width} * static_cast<unsigned>(info.output_components)))
        return false;
    job.problem = AllocateImage(image, static_cast<int>(info.output_width),
                                static_cast<int>(info.output_height));
    if (job.problem) return false;
    jpeg_start_decompress(&info);
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[1] = {job.row.data()};
        int y = static_cast<int>(info.output_scanline);
        if (jpeg_read_scanlines(&info, rows, 1) != 1) return false;
        ConvertRow(job.row.data(), image.Row(y), image.width, info.output_components,
                   info.saw_Adobe_marker);
    }
    jpeg_finish_decompress(&info);
    return true;
}

} // namespace

Problem DecodeJpeg(const std::uint8_t* data, std::size_t size, GreyImage& into,
                   const ImageLimits& limits) {
    if (Problem problem = OpenJpegLibrary()) return problem;
    JpegJob job;
    job.info.err = jpeg_std_error(&job.errors.manager);
    job.errors.manager.error_exit = OnError;
    job.errors.manager.emit_message = OnMessage;
    GreyImage image;
    if (!Run(job, data, size, image, limits)) {
        if (job.problem) return job.problem;
        if (job.errors.unsupported)
            return Fail(ProblemCode::Unsupported,
                        std::string("this kind of JPEG is not supported: ") + job.errors.message);
        return Fail(ProblemCode::Invalid, std::string("JPEG is damaged: ") +
                                              (job.errors.message[0] ? job.errors.message
                                                                     : "the data ends early"));
    }
    into = std::move(image);
    return {};
}
