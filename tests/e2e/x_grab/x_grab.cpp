// quillora_x_grab: the end-to-end scripts' look at the X screen, in a few hundredths of a
// second where ImageMagick's import takes four tenths.
//   quillora_x_grab FILE.png          the whole root window as a lightly compressed PNG
//   quillora_x_grab --pixel X Y       prints the colour of one pixel of the root as RRGGBB
//   quillora_x_grab --sum X Y W H     prints a 16-digit sum of a rectangle, equal for equal
//                                     pictures
//   quillora_x_grab --await-change X Y W H SUM SECONDS
//                                     looks at the rectangle every hundredth of a second until
//                                     its sum is no longer SUM and prints the new sum; connected
//                                     throughout, so it sees a picture shown only for a moment
//                                     even when the machine is too busy to start a program then
// Exits 0 when done, 1 on any failure (no display, a place off the screen, a file not
// written, no change within SECONDS), 2 on a wrong command line, each with a message on
// stderr.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

bool x_failed = false;

// A failed request (a grab off the screen) is reported through the result, not by Xlib ending
// the process.
int note_x_error(Display*, XErrorEvent*) {
    x_failed = true;
    return 0;
}

// The shift that brings a colour mask's lowest set bit to bit 0.
int mask_shift(unsigned long mask) {
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// One channel of a pixel, scaled to 0..255 whatever the mask's width.
unsigned channel(unsigned long pixel, unsigned long mask) {
    if (!mask) return 0;
    const int shift = mask_shift(mask);
    const unsigned long top = mask >> shift;
    return static_cast<unsigned>(((pixel & mask) >> shift) * 255 / top);
}

// Reads the given rectangle of the root window as RGB bytes, row after row; empty on failure.
std::vector<unsigned char> grab(Display* display, int x, int y, int width, int height) {
    std::vector<unsigned char> rgb;
    Window root = DefaultRootWindow(display);
    XImage* image = XGetImage(display, root, x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    XSync(display, False);
    if (!image || x_failed) {
        if (image) XDestroyImage(image);
        return rgb;
    }
    rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    unsigned char* out = rgb.data();
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            const unsigned long pixel = XGetPixel(image, column, row);
            *out++ = static_cast<unsigned char>(channel(pixel, image->red_mask));
            *out++ = static_cast<unsigned char>(channel(pixel, image->green_mask));
            *out++ = static_cast<unsigned char>(channel(pixel, image->blue_mask));
        }
    XDestroyImage(image);
    return rgb;
}

// Writes RGB rows as a PNG at the lowest compression; false when the file is not whole.
bool write_png(const char* path, const std::vector<unsigned char>& rgb, int width, int height) {
    FILE* file = std::fopen(path, "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool whole = false;
    if (info && !setjmp(png_jmpbuf(png))) {
        png_init_io(png, file);
        png_set_compression_level(png, 1);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                     8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                     PNG_FILTER_TYPE_BASE);
        png_write_info(png, info);
        for (int row = 0; row < height; ++row)
            png_write_row(png, rgb.data() + static_cast<size_t>(row) * size_t(width) * 3);
        png_write_end(png, nullptr);
        whole = true;
    }
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0 && whole;
}

// Reads a whole decimal number; false for anything else.
bool read_number(const char* text, int& value) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end || v < 0 || v > 100000) return false;
    value = static_cast<int>(v);
    return true;
}

// FNV-1a over the bytes, as 16 hexadecimal digits.
std::string sum_of(const std::vector<unsigned char>& rgb) {
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char byte : rgb) hash = (hash ^ byte) * 1099511628211ull;
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// Polls the rectangle until its sum differs from old and prints the new one; 1 when the
// screen could not be read or nothing changed within the given seconds.
int await_change(Display* display, int x, int y, int width, int height, const std::string& old,
                 int seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        const std::vector<unsigned char> rgb = grab(display, x, y, width, height);
        if (rgb.empty()) {
            std::fprintf(stderr, "quillora_x_grab: the screen could not be read there\n");
            return 1;
        }
        const std::string now = sum_of(rgb);
        if (now != old) {
            std::printf("%s\n", now.c_str());
            return 0;
        }
        if (std::chrono::steady_clock::now() > until) {
            std::fprintf(stderr, "quillora_x_grab: the rectangle still showed %s after %d s\n",
                         old.c_str(), seconds);
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    const bool pixel = argc == 4 && mode == "--pixel";
    const bool summed = argc == 6 && mode == "--sum";
    const bool await = argc == 8 && mode == "--await-change";
    int x = 0, y = 0, width = 1, height = 1, seconds = 0;
    const bool places_read =
        (pixel || summed || await) && read_number(argv[2], x) && read_number(argv[3], y);
    const bool size_read = (summed || await) && places_read && read_number(argv[4], width) &&
                           read_number(argv[5], height) && width > 0 && height > 0;
    if (!(argc == 2 && argv[1][0] != '-') && !(pixel && places_read) && !(summed && size_read) &&
        !(await && size_read && read_number(argv[7], seconds))) {
        std::fprintf(stderr, "usage: quillora_x_grab FILE.png | quillora_x_grab --pixel X Y | "
                             "quillora_x_grab --sum X Y W H | "
                             "quillora_x_grab --await-change X Y W H SUM SECONDS\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "quillora_x_grab: cannot open the display %s\n",
                     std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "(DISPLAY is not set)");
        return 1;
    }
    XSetErrorHandler(note_x_error);
    if (await) {
        const int status = await_change(display, x, y, width, height, argv[6], seconds);
        XCloseDisplay(display);
        return status;
    }
    if (!pixel && !summed) {
        width = DisplayWidth(display, DefaultScreen(display));
        height = DisplayHeight(display, DefaultScreen(display));
    }
    const std::vector<unsigned char> rgb = grab(display, x, y, width, height);
    XCloseDisplay(display);
    if (rgb.empty()) {
        std::fprintf(stderr, "quillora_x_grab: the screen could not be read there\n");
        return 1;
    }
    if (pixel) {
        std::printf("%02X%02X%02X\n", rgb[0], rgb[1], rgb[2]);
        return 0;
    }
    if (summed) {
        std::printf("%s\n", sum_of(rgb).c_str());
        return 0;
    }
    if (!write_png(argv[1], rgb, width, height)) {
        std::fprintf(stderr, "quillora_x_grab: could not write %s\n", argv[1]);
        std::remove(argv[1]);
        return 1;
    }
    return 0;
}
