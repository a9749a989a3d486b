// libFuzzer entry point: any bytes as a gel photo (TIFF, PNG or JPEG, told apart by their first
// bytes, as zuben-batch bands reads them). A file is refused with a reason or read within the
// limits, with every pixel there; a small picture read is then analysed and sized against a
// ladder. Nothing may crash, hang, leak or read outside its memory.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "image/gel_analysis.h"
#include "image/gel_calibration.h"
#include "image/image_reader.h"
#include "image/ladders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Smaller limits than the program's, so that each input is quick.
    ImageLimits limits;
    limits.maxPixels = 4u << 20;
    limits.maxSide = 8192;
    GreyImage image;
    if (Problem p = DecodeImage(data, size, image, limits)) {
        if (p.reason.empty() || image.width != 0 || !image.pixels.empty()) std::abort();
        return 0;
    }
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) ||
        static_cast<std::uint64_t>(image.pixels.size()) > limits.maxPixels)
        std::abort();
    if (image.pixels.size() > (1u << 18)) return 0;
    GelAnalysis gel;
    if (AnalyseGel(image, {}, gel)) return 0;
    if (gel.lanes.empty()) std::abort();
    CalibrationReport report;
    (void)CalibrateGel(gel, *FindLadder("generuler-1kb-plus"), {}, report);
    return 0;
}
