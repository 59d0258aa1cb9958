/*
 * Turns a page into a 16-colour PNG and reads one back into a page. Writing packs the pixels, then
 * lets libpng push its output through callbacks into an OutputWriter, which keeps the first write
 * failure. Any libpng error jumps back into writePng, which alone words the message. Reading
 * expands the file to RGB and looks each pixel up in vgaPalette.
 */
#include "headless/png_file.h"

#include <png.h>
#include <unistd.h>

#include <vector>

#include "pixels/palette.h"
#include "headless/output_file.h"

namespace klok {

namespace {

// libpng's own messages are not shown: a failure is told once, with the system's reason.
[[noreturn]] void quietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void quietWarning(png_structp, png_const_charp) {}

// A failed write must not return to libpng: png_error ends in quietError, which jumps to the
// setjmp in writePng. The text given here is dropped.
void writeBytes(png_structp png, png_bytep bytes, png_size_t count) {
    if (!static_cast<OutputWriter*>(png_get_io_ptr(png))->write(bytes, count)) png_error(png, "write");
}
// The writer gathers bytes itself and finish() writes out the rest, so libpng's flushes have
// nothing to do.
void flushNothing(png_structp) {}

}  // namespace

bool writePng(const Page& page, const std::string& path, std::string& error) {
    int fd = openOutputFile(path, error);
    if (fd < 0) return false;
    OutputWriter writer(fd, path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        error = "out of memory";
        return false;
    }
    // Two pixels share a byte, the left one in the high half: colours 1 and 15 become 0x1F.
    std::vector<png_byte> packed(static_cast<std::size_t>(Page::width / 2) * Page::height);
    for (int y = 0; y < Page::height; ++y) {
        const std::uint8_t* row = page.row(y);
        for (int x = 0; x < Page::width; x += 2)
            packed[static_cast<std::size_t>(y) * (Page::width / 2) + x / 2] =
                static_cast<png_byte>((row[x] << 4) | row[x + 1]);
    }
    std::vector<png_bytep> rows(Page::height);
    for (int y = 0; y < Page::height; ++y) rows[y] = &packed[static_cast<std::size_t>(y) * (Page::width / 2)];
    // Both vectors are built before this point, so a jump back here skips no destructor.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        // finish() returns true when no write failed, so only then is a general message needed;
        // otherwise its own reason stands.
        if (writer.finish(error)) error = "cannot write " + path;  // a failure of libpng's own
        return false;
    }
    png_set_write_fn(png, &writer, writeBytes, flushNothing);
    png_set_IHDR(png, info, Page::width, Page::height, 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color colors[16];
    // Palette entries are 0xRRGGBB; the casts keep the low byte of each shift.
    for (int i = 0; i < 16; ++i) {
        colors[i].red = static_cast<png_byte>(vgaPalette[i] >> 16);
        colors[i].green = static_cast<png_byte>(vgaPalette[i] >> 8);
        colors[i].blue = static_cast<png_byte>(vgaPalette[i]);
    }
    png_set_PLTE(png, info, colors, 16);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return writer.finish(error);
}

bool readPng(const std::string& path, Page& page, std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        error = "cannot read " + path;
        return false;
    }
    if (image.width != Page::width || image.height != Page::height) {
        // Needed only on this way out: png_image_finish_read frees the image itself.
        png_image_free(&image);
        error = path + " is not 640x480";
        return false;
    }
    // Set before the buffer is sized, since PNG_IMAGE_SIZE depends on the format.
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        error = "cannot read " + path;
        return false;
    }
    for (int y = 0; y < Page::height; ++y)
        for (int x = 0; x < Page::width; ++x) {
            const png_byte* p = &rgb[(static_cast<std::size_t>(y) * Page::width + x) * 3];
            std::uint32_t color = (p[0] << 16) | (p[1] << 8) | p[2];
            int index = -1;
            for (int i = 0; i < 16; ++i)
                if (vgaPalette[i] == color) index = i;
            if (index < 0) {
                error = path + ": colour off the palette at (" + std::to_string(x) + ", " +
                        std::to_string(y) + ")";
                return false;
            }
            // Pixels go into the page as they are matched, so a failure further on leaves the
            // earlier ones changed.
            page.setPixel(x, y, static_cast<std::uint8_t>(index));
        }
    return true;
}

}  // namespace klok
