// cairo and fontconfig, opened when the first figure is drawn (platform/library_loading.h)
// instead of linked: a program that draws no figure (zuben-batch predict, check, sites) starts
// without them and the twenty libraries they bring. Each function the figures call is defined
// here under its own name and goes on to the opened library's; the compiler holds every
// definition to the library's header, and the link fails on a function called but not here.
#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include "platform/library_loading.h"

namespace {

// The libraries the headers came with at build time (libcairo.so.2, libfontconfig.so.1).
constexpr const char* CairoSoname = ZUBEN_CAIRO_SONAME;
constexpr const char* FontconfigSoname = ZUBEN_FONTCONFIG_SONAME;

#define ZUBEN_CAIRO_FUNCTIONS(X)                                                                   \
    X(cairo_append_path)                                                                           \
    X(cairo_arc)                                                                                   \
    X(cairo_arc_negative)                                                                          \
    X(cairo_clip)                                                                                  \
    X(cairo_close_path)                                                                            \
    X(cairo_copy_path)                                                                             \
    X(cairo_create)                                                                                \
    X(cairo_debug_reset_static_data)                                                               \
    X(cairo_destroy)                                                                               \
    X(cairo_fill)                                                                                  \
    X(cairo_fill_preserve)                                                                         \
    X(cairo_font_options_create)                                                                   \
    X(cairo_font_options_destroy)                                                                  \
    X(cairo_font_options_set_hint_metrics)                                                         \
    X(cairo_font_options_set_hint_style)                                                           \
    X(cairo_image_surface_create)                                                                  \
    X(cairo_image_surface_get_data)                                                                \
    X(cairo_image_surface_get_stride)                                                              \
    X(cairo_line_to)                                                                               \
    X(cairo_mask)                                                                                  \
    X(cairo_move_to)                                                                               \
    X(cairo_new_path)                                                                              \
    X(cairo_new_sub_path)                                                                          \
    X(cairo_paint)                                                                                 \
    X(cairo_paint_with_alpha)                                                                      \
    X(cairo_path_destroy)                                                                          \
    X(cairo_pattern_add_color_stop_rgb)                                                            \
    X(cairo_pattern_add_color_stop_rgba)                                                           \
    X(cairo_pattern_create_for_surface)                                                            \
    X(cairo_pattern_create_linear)                                                                 \
    X(cairo_pattern_destroy)                                                                       \
    X(cairo_pattern_set_extend)                                                                    \
    X(cairo_pattern_set_filter)                                                                    \
    X(cairo_pdf_surface_create_for_stream)                                                         \
    X(cairo_pdf_surface_set_metadata)                                                              \
    X(cairo_rectangle)                                                                             \
    X(cairo_restore)                                                                               \
    X(cairo_rotate)                                                                                \
    X(cairo_save)                                                                                  \
    X(cairo_scale)                                                                                 \
    X(cairo_select_font_face)                                                                      \
    X(cairo_set_dash)                                                                              \
    X(cairo_set_font_options)                                                                      \
    X(cairo_set_font_size)                                                                         \
    X(cairo_set_line_cap)                                                                          \
    X(cairo_set_line_join)                                                                         \
    X(cairo_set_line_width)                                                                        \
    X(cairo_set_source)                                                                            \
    X(cairo_set_source_rgb)                                                                        \
    X(cairo_set_source_rgba)                                                                       \
    X(cairo_show_text)                                                                             \
    X(cairo_status)                                                                                \
    X(cairo_status_to_string)                                                                      \
    X(cairo_stroke)                                                                                \
    X(cairo_surface_destroy)                                                                       \
    X(cairo_surface_finish)                                                                        \
    X(cairo_surface_flush)                                                                         \
    X(cairo_surface_mark_dirty)                                                                    \
    X(cairo_surface_status)                                                                        \
    X(cairo_surface_write_to_png_stream)                                                           \
    X(cairo_svg_surface_create_for_stream)                                                         \
    X(cairo_svg_surface_set_document_unit)                                                         \
    X(cairo_text_extents)                                                                          \
    X(cairo_translate)

struct Functions {
#define ZUBEN_CAIRO_SLOT(name) decltype(&::name) name = nullptr;
    ZUBEN_CAIRO_FUNCTIONS(ZUBEN_CAIRO_SLOT)
#undef ZUBEN_CAIRO_SLOT
    decltype(&::FcFini) FcFini = nullptr;
};

Functions Load() {
    Functions functions;
    void* cairo = nullptr;
    void* fontconfig = nullptr;
    Problem problem = libraries::OpenLibrary(CairoSoname, cairo);
#define ZUBEN_CAIRO_LOAD(name)                                                                     \
    if (!problem) problem = libraries::LoadFunction(cairo, CairoSoname, #name, functions.name);
    ZUBEN_CAIRO_FUNCTIONS(ZUBEN_CAIRO_LOAD)
#undef ZUBEN_CAIRO_LOAD
    if (!problem) problem = libraries::OpenLibrary(FontconfigSoname, fontconfig);
    if (!problem)
        problem = libraries::LoadFunction(fontconfig, FontconfigSoname, "FcFini", functions.FcFini);
    // The programs that draw figures are zuben-batch and orvafig, which hold no work of the
    // user's in memory: without cairo they end, as they did when it was linked.
    if (problem) libraries::EndWithoutLibrary(problem);
    return functions;
}

const Functions& Cairo() {
    static const Functions functions = Load();
    return functions;
}

} // namespace

extern "C" {

void cairo_append_path(cairo_t* a, const cairo_path_t* b) {
    Cairo().cairo_append_path(a, b);
}
void cairo_arc(cairo_t* a, double b, double c, double d, double e, double f) {
    Cairo().cairo_arc(a, b, c, d, e, f);
}
void cairo_arc_negative(cairo_t* a, double b, double c, double d, double e, double f) {
    Cairo().cairo_arc_negative(a, b, c, d, e, f);
}
void cairo_clip(cairo_t* a) {
    Cairo().cairo_clip(a);
}
void cairo_close_path(cairo_t* a) {
    Cairo().cairo_close_path(a);
}
cairo_path_t* cairo_copy_path(cairo_t* a) {
    return Cairo().cairo_copy_path(a);
}
cairo_t* cairo_create(cairo_surface_t* a) {
    return Cairo().cairo_create(a);
}
void cairo_debug_reset_static_data() {
    Cairo().cairo_debug_reset_static_data();
}
void cairo_destroy(cairo_t* a) {
    Cairo().cairo_destroy(a);
}
void cairo_fill(cairo_t* a) {
    Cairo().cairo_fill(a);
}
void cairo_fill_preserve(cairo_t* a) {
    Cairo().cairo_fill_preserve(a);
}
cairo_font_options_t* cairo_font_options_create() {
    return Cairo().cairo_font_options_create();
}
void cairo_font_options_destroy(cairo_font_options_t* a) {
    Cairo().cairo_font_options_destroy(a);
}
void cairo_font_options_set_hint_metrics(cairo_font_options_t* a, cairo_hint_metrics_t b) {
    Cairo().cairo_font_options_set_hint_metrics(a, b);
}
void cairo_font_options_set_hint_style(cairo_font_options_t* a, cairo_hint_style_t b) {
    Cairo().cairo_font_options_set_hint_style(a, b);
}
cairo_surface_t* cairo_image_surface_create(cairo_format_t a, int b, int c) {
    return Cairo().cairo_image_surface_create(a, b, c);
}
unsigned char* cairo_image_surface_get_data(cairo_surface_t* a) {
    return Cairo().cairo_image_surface_get_data(a);
}
int cairo_image_surface_get_stride(cairo_surface_t* a) {
    return Cairo().cairo_image_surface_get_stride(a);
}
void cairo_line_to(cairo_t* a, double b, double c) {
    Cairo().cairo_line_to(a, b, c);
}
void cairo_mask(cairo_t* a, cairo_pattern_t* b) {
    Cairo().cairo_mask(a, b);
}
void cairo_move_to(cairo_t* a, double b, double c) {
    Cairo().cairo_move_to(a, b, c);
}
void cairo_new_path(cairo_t* a) {
    Cairo().cairo_new_path(a);
}
void cairo_new_sub_path(cairo_t* a) {
    Cairo().cairo_new_sub_path(a);
}
void cairo_paint(cairo_t* a) {
    Cairo().cairo_paint(a);
}
void cairo_paint_with_alpha(cairo_t* a, double b) {
    Cairo().cairo_paint_with_alpha(a, b);
}
void cairo_path_destroy(cairo_path_t* a) {
    Cairo().cairo_path_destroy(a);
}
void cairo_pattern_add_color_stop_rgb(cairo_pattern_t* a, double b, double c, double d, double e) {
    Cairo().cairo_pattern_add_color_stop_rgb(a, b, c, d, e);
}
void cairo_pattern_add_color_stop_rgba(cairo_pattern_t* a, double b, double c, double d, double e,
                                       double f) {
    Cairo().cairo_pattern_add_color_stop_rgba(a, b, c, d, e, f);
}
cairo_pattern_t* cairo_pattern_create_for_surface(cairo_surface_t* a) {
    return Cairo().cairo_pattern_create_for_surface(a);
}
cairo_pattern_t* cairo_pattern_create_linear(double a, double b, double c, double d) {
    return Cairo().cairo_pattern_create_linear(a, b, c, d);
}
void cairo_pattern_destroy(cairo_pattern_t* a) {
    Cairo().cairo_pattern_destroy(a);
}
void cairo_pattern_set_extend(cairo_pattern_t* a, cairo_extend_t b) {
    Cairo().cairo_pattern_set_extend(a, b);
}
void cairo_pattern_set_filter(cairo_pattern_t* a, cairo_filter_t b) {
    Cairo().cairo_pattern_set_filter(a, b);
}
cairo_surface_t* cairo_pdf_surface_create_for_stream(cairo_write_func_t a, void* b, double c,
                                                     double d) {
    return Cairo().cairo_pdf_surface_create_for_stream(a, b, c, d);
}
void cairo_pdf_surface_set_metadata(cairo_surface_t* a, cairo_pdf_metadata_t b, const char* c) {
    Cairo().cairo_pdf_surface_set_metadata(a, b, c);
}
void cairo_rectangle(cairo_t* a, double b, double c, double d, double e) {
    Cairo().cairo_rectangle(a, b, c, d, e);
}
void cairo_restore(cairo_t* a) {
    Cairo().cairo_restore(a);
}
void cairo_rotate(cairo_t* a, double b) {
    Cairo().cairo_rotate(a, b);
}
void cairo_save(cairo_t* a) {
    Cairo().cairo_save(a);
}
void cairo_scale(cairo_t* a, double b, double c) {
    Cairo().cairo_scale(a, b, c);
}
void cairo_select_font_face(cairo_t* a, const char* b, cairo_font_slant_t c,
                            cairo_font_weight_t d) {
    Cairo().cairo_select_font_face(a, b, c, d);
}
void cairo_set_dash(cairo_t* a, const double* b, int c, double d) {
    Cairo().cairo_set_dash(a, b, c, d);
}
void cairo_set_font_options(cairo_t* a, const cairo_font_options_t* b) {
    Cairo().cairo_set_font_options(a, b);
}
void cairo_set_font_size(cairo_t* a, double b) {
    Cairo().cairo_set_font_size(a, b);
}
void cairo_set_line_cap(cairo_t* a, cairo_line_cap_t b) {
    Cairo().cairo_set_line_cap(a, b);
}
void cairo_set_line_join(cairo_t* a, cairo_line_join_t b) {
    Cairo().cairo_set_line_join(a, b);
}
void cairo_set_line_width(cairo_t* a, double b) {
    Cairo().cairo_set_line_width(a, b);
}
void cairo_set_source(cairo_t* a, cairo_pattern_t* b) {
    Cairo().cairo_set_source(a, b);
}
void cairo_set_source_rgb(cairo_t* a, double b, double c, double d) {
    Cairo().cairo_set_source_rgb(a, b, c, d);
}
void cairo_set_source_rgba(cairo_t* a, double b, double c, double d, double e) {
    Cairo().cairo_set_source_rgba(a, b, c, d, e);
}
void cairo_show_text(cairo_t* a, const char* b) {
    Cairo().cairo_show_text(a, b);
}
cairo_status_t cairo_status(cairo_t* a) {
    return Cairo().cairo_status(a);
}
const char* cairo_status_to_string(cairo_status_t a) {
    return Cairo().cairo_status_to_string(a);
}
void cairo_stroke(cairo_t* a) {
    Cairo().cairo_stroke(a);
}
void cairo_surface_destroy(cairo_surface_t* a) {
    Cairo().cairo_surface_destroy(a);
}
void cairo_surface_finish(cairo_surface_t* a) {
    Cairo().cairo_surface_finish(a);
}
void cairo_surface_flush(cairo_surface_t* a) {
    Cairo().cairo_surface_flush(a);
}
void cairo_surface_mark_dirty(cairo_surface_t* a) {
    Cairo().cairo_surface_mark_dirty(a);
}
cairo_status_t cairo_surface_status(cairo_surface_t* a) {
    return Cairo().cairo_surface_status(a);
}
cairo_status_t cairo_surface_write_to_png_stream(cairo_surface_t* a, cairo_write_func_t b,
                                                 void* c) {
    return Cairo().cairo_surface_write_to_png_stream(a, b, c);
}
cairo_surface_t* cairo_svg_surface_create_for_stream(cairo_write_func_t a, void* b, double c,
                                                     double d) {
    return Cairo().cairo_svg_surface_create_for_stream(a, b, c, d);
}
void cairo_svg_surface_set_document_unit(cairo_surface_t* a, cairo_svg_unit_t b) {
    Cairo().cairo_svg_surface_set_document_unit(a, b);
}
void cairo_text_extents(cairo_t* a, const char* b, cairo_text_extents_t* c) {
    Cairo().cairo_text_extents(a, b, c);
}
void cairo_translate(cairo_t* a, double b, double c) {
    Cairo().cairo_translate(a, b, c);
}
void FcFini() {
    Cairo().FcFini();
}

} // extern "C"
