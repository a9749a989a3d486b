// Figures drawn into SVG, PDF and PNG through cairo's surfaces for streams, and written with the
// safe writer.
#include "figure/canvas.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "figure/figure_limits.h"
#include "platform/files.h"

namespace figure {

namespace {

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

std::string Lowered(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

Problem CairoProblem(cairo_status_t status) {
    return Fail(ProblemCode::CannotWrite,
                std::string("the figure could not be drawn: ") + cairo_status_to_string(status));
}

} // namespace

Problem FormatOf(const std::string& name, Format& format) {
    const std::string lowered = Lowered(name);
    if (EndsWith(lowered, ".svg")) {
        format = Format::Svg;
    } else if (EndsWith(lowered, ".pdf")) {
        format = Format::Pdf;
    } else if (EndsWith(lowered, ".png")) {
        format = Format::Png;
    } else {
        return Fail(ProblemCode::Unsupported,
                    name + ": the figure's name must end in .svg, .pdf or .png");
    }
    return {};
}

Problem RenderFigure(Format format, FigureSize size, double pngScale, const Drawing& draw,
                     std::string& bytes) {
    if (!(size.width >= 1 && size.height >= 1 && size.width <= MaxScreenSide * MaxScale &&
          size.height <= MaxScreenSide * MaxScale))
        return Fail(ProblemCode::TooLarge, "the figure has no size a file can take");
    std::string out;
    cairo_surface_t* surface = nullptr;
    double scale = 1;
    switch (format) {
    case Format::Svg:
        surface = cairo_svg_surface_create_for_stream(AppendBytes, &out, size.width, size.height);
        cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PT);
        break;
    case Format::Pdf:
        surface = cairo_pdf_surface_create_for_stream(AppendBytes, &out, size.width, size.height);
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "ZUBEN");
        break;
    case Format::Png: {
        scale = pngScale;
        const double w = std::ceil(size.width * scale), h = std::ceil(size.height * scale);
        if (!(w >= 1 && h >= 1 && w <= MaxPngSide && h <= MaxPngSide))
            return Fail(ProblemCode::TooLarge, "a PNG of " + std::to_string(static_cast<long>(w)) +
                                                   " x " + std::to_string(static_cast<long>(h)) +
                                                   " pixels is too large (at most " +
                                                   std::to_string(MaxPngSide) + " a side)");
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(w),
                                             static_cast<int>(h));
        break;
    }
    }
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    draw(cr);
    cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    if (status == CAIRO_STATUS_SUCCESS && format == Format::Png)
        status = cairo_surface_write_to_png_stream(surface, AppendBytes, &out);
    cairo_surface_finish(surface);
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) return CairoProblem(status);
    bytes = std::move(out);
    return {};
}

Problem WriteFigure(const std::string& name, const std::string& bytes) {
    Problem problem = files::WriteFile(name, bytes);
    if (problem) problem.reason = "cannot write the figure: " + problem.reason;
    return Within(name, problem);
}

cairo_t* MeasuringContext() {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 8, 8);
    cairo_t* cr = cairo_create(surface);
    cairo_surface_destroy(surface); // the context keeps it
    return cr;
}

} // namespace figure
