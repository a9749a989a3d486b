// PNG pictures of the framebuffer through libpng's simplified interface (no setjmp needed).
#include "platform/png_writer.h"

#include <png.h>

#include <cstring>

#include "platform/files.h"
#include "platform/graphics.h"

namespace pngfile {

bool EncodeRgb(int width, int height, const std::uint8_t* rgb, std::string& out) {
    if (width <= 0 || height <= 0 || rgb == nullptr) return false;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgb, 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    out.assign(size, '\0');
    bool ok = png_image_write_to_memory(&image, out.data(), &size, 0, rgb, 0, nullptr) != 0;
    png_image_free(&image);
    out.resize(ok ? size : 0);
    return ok;
}

std::vector<std::uint8_t> FrameToRgb(const gfx::FrameView& frame) {
    size_t count = static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height);
    std::vector<std::uint8_t> rgb(count * 3);
    for (size_t i = 0; i < count; ++i) {
        std::uint32_t c = frame.rgb[frame.pixels[i]];
        rgb[3 * i] = static_cast<std::uint8_t>(c >> 16);
        rgb[3 * i + 1] = static_cast<std::uint8_t>(c >> 8);
        rgb[3 * i + 2] = static_cast<std::uint8_t>(c);
    }
    return rgb;
}

Problem WriteFrame(const std::string& path, const gfx::FrameView& frame) {
    if (frame.width <= 0 || frame.height <= 0 || frame.pixels == nullptr)
        return Fail(ProblemCode::Invalid, "no picture to write");
    std::vector<std::uint8_t> rgb = FrameToRgb(frame);
    std::string bytes;
    if (!EncodeRgb(frame.width, frame.height, rgb.data(), bytes))
        return Fail(ProblemCode::Invalid, "cannot be encoded");
    return files::WriteFile(path, bytes);
}

bool ReadRgb(const std::string& path, int& width, int& height, std::vector<std::uint8_t>& rgb) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    rgb.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return true;
}

} // namespace pngfile
