// Writing the deck tests' pictures and reading data packs back.
#include "tests/tools/deck/deck_fixtures.h"

#include "platform/pack/compressed_pack.h"
#include "platform/pack/pack.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <lcms2.h>
#include <png.h>
#include <zlib.h>

namespace {

// Owns the output stream for write_png_rows, so the file is closed on every return, including the
// one taken after libpng jumps back to setjmp with an error.
struct PngFile {
    std::FILE* file = nullptr;
    ~PngFile() {
        if (file) std::fclose(file);
    }
};

// Writes rows of the given colour type and depth; each row already in PNG byte order.
bool write_png_rows(const std::string& path, int width, int height, int colour_type, int depth,
                    const std::vector<std::vector<uint8_t>>& rows,
                    const std::vector<png_color>& palette) {
    // Nothing is created before the file is open, so a path that cannot be opened only returns
    // false.
    PngFile out;
    out.file = std::fopen(path.c_str(), "wb");
    if (!out.file) return false;
    // The info struct is made only if the write struct was made; when either is missing, false is
    // returned before any error handler exists.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // libpng reports a write error by jumping back here with a nonzero value; both structs are
    // freed and false is returned, and the file is closed when out goes out of scope.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, out.file);
    // Depth is 8, or 16 for PngKind::Rgb16, and colour_type is one of the four types write_png
    // picks; no interlacing, so rows go out in order.
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), depth, colour_type,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // A PLTE chunk is written only for palette pictures; their rows hold one palette index per
    // pixel, not colours.
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), int(palette.size()));
    png_write_info(png, info);
    // Each row must already hold width times the bytes of one pixel: 3 for 8-bit RGB, 1 for grey
    // or palette, 6 for 16-bit RGB, 4 for RGBA. There must be exactly height rows.
    for (const std::vector<uint8_t>& row : rows) png_write_row(png, row.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

// Asks the painter for every pixel in row order, packs the rows for the kind, then leaves the
// writing to write_png_rows. For example, a 300 x 200 Rgb picture gives 200 rows of 900 bytes; the
// same picture as Rgb16 gives rows of 1800 bytes.
bool write_png(const std::string& path, int width, int height, PngKind kind, const Painter& paint) {
    std::vector<std::vector<uint8_t>> rows(static_cast<size_t>(height));
    std::vector<png_color> palette;
    // Maps each colour seen so far to its palette slot, so repeated colours share one entry; alpha
    // plays no part in the key.
    std::map<uint32_t, uint8_t> index;
    for (int y = 0; y < height; ++y) {
        std::vector<uint8_t>& row = rows[size_t(y)];
        for (int x = 0; x < width; ++x) {
            const Rgba c = paint(x, y);
            switch (kind) {
            case PngKind::Rgb:
                row.insert(row.end(), {c.r, c.g, c.b});
                break;
            case PngKind::Grey:
                row.push_back(c.r);
                break;
            case PngKind::Palette: {
                // Packs the three parts into 24 bits, red lowest: (1, 2, 3) becomes 0x030201.
                const uint32_t key = uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16;
                auto found = index.find(key);
                if (found == index.end()) {
                    // A 257th distinct colour cannot get an 8-bit index, so the whole picture
                    // fails before any file is opened.
                    if (palette.size() == 256) return false;
                    // A new colour takes the next free slot, and the palette keeps colours in the
                    // order they were first painted.
                    found = index.emplace(key, uint8_t(palette.size())).first;
                    palette.push_back(png_color{c.r, c.g, c.b});
                }
                row.push_back(found->second);
                break;
            }
            // Each part is written twice as the high and low byte, so 200 becomes 200 * 257 =
            // 51400 in 16 bits.
            case PngKind::Rgb16:
                // Big-endian parts; v × 257 keeps the 8-bit value exactly.
                for (uint8_t v : {c.r, c.g, c.b}) row.insert(row.end(), {v, v});
                break;
            case PngKind::RgbaAlpha:
                row.insert(row.end(), {c.r, c.g, c.b, c.a});
                break;
            }
        }
    }
    // Rgb and Rgb16 share the RGB colour type; only the depth passed below tells them apart.
    const int type = kind == PngKind::Grey        ? PNG_COLOR_TYPE_GRAY
                     : kind == PngKind::Palette   ? PNG_COLOR_TYPE_PALETTE
                     : kind == PngKind::RgbaAlpha ? PNG_COLOR_TYPE_RGB_ALPHA
                                                  : PNG_COLOR_TYPE_RGB;
    return write_png_rows(path, width, height, type, kind == PngKind::Rgb16 ? 16 : 8, rows,
                          palette);
}

// Packs the painter's colours as 8-bit RGB with alpha dropped, and has libpng's simplified API
// encode them in memory. An empty vector means the encoding failed.
std::vector<uint8_t> png_bytes(int width, int height, const Painter& paint) {
    std::vector<uint8_t> rgb;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Rgba c = paint(x, y);
            rgb.insert(rgb.end(), {c.r, c.g, c.b});
        }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGB;
    // The first call passes no buffer, so libpng only reports the size it needs in size; the
    // second call writes into a buffer of that size.
    png_alloc_size_t size = 0;
    // Row stride 0 tells libpng the rows are packed, width * 3 bytes each.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr)) return {};
    std::vector<uint8_t> bytes(size);
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, rgb.data(), 0, nullptr))
        return {};
    // The second call stores the length actually written in size, so the vector is trimmed to it.
    bytes.resize(size);
    return bytes;
}

// Order matters in libjpeg: the input colour space is set before jpeg_set_defaults, which reads
// it. The EXIF marker is written after jpeg_start_compress and before the first scanline, the only
// place markers are accepted. The default error manager ends the program on a libjpeg error.
bool write_jpeg(const std::string& path, int width, int height, const Painter& paint,
                int orientation, bool progressive) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, out);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    // TRUE limits the quantisation tables to baseline values.
    jpeg_set_quality(&info, 95, TRUE);
    // Turns on a progressive scan script; it must come after jpeg_set_defaults, which would
    // otherwise reset it.
    if (progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    // An orientation of 0 writes no EXIF block at all; any other value is stored as one byte in
    // the entry.
    if (orientation) {
        // "Exif\0\0", a big-endian TIFF header, one directory with the orientation entry.
        const uint8_t exif[] = {
            'E', 'x', 'i', 'f',  0,    0, 'M', 'M', 0, 42, 0, 0, 0,
            8,   0,   1,   0x01, 0x12, 0, 3,   0,   0, 0,  1, 0, uint8_t(orientation),
            0,   0,   0,   0,    0,    0};
        // JPEG_APP0 + 1 is the APP1 marker, where EXIF data lives.
        jpeg_write_marker(&info, JPEG_APP0 + 1, exif, sizeof exif);
    }
    // One row buffer of width * 3 bytes is refilled and handed to libjpeg for each scanline.
    std::vector<uint8_t> row(size_t(width) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Rgba c = paint(x, y);
            row[size_t(x) * 3] = c.r;
            row[size_t(x) * 3 + 1] = c.g;
            row[size_t(x) * 3 + 2] = c.b;
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // The result depends only on closing the file, since libjpeg errors never return here.
    return std::fclose(out) == 0;
}

// Writes four-component CMYK samples without conversion. With adobe, libjpeg's Adobe marker is
// written and the samples are stored inverted; without it, no Adobe marker and plain samples.
bool write_cmyk_jpeg(const std::string& path, int width, int height, const Painter& paint,
                     bool adobe) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, out);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&info);
    // Keeps the file in CMYK rather than letting libjpeg pick a colour space from the input.
    jpeg_set_colorspace(&info, JCS_CMYK);
    info.write_Adobe_marker = adobe ? TRUE : FALSE;
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(size_t(width) * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Rgba c = paint(x, y);
            // The brightest part sets the black ink, 255 - top. Each other ink is how far its part
            // falls short of top, scaled to 255. For (200, 100, 50): top 200 gives C 0, M
            // 100*255/200 = 127, Y 150*255/200 = 191, K 55. Black (0, 0, 0) has top 0, so C, M and
            // Y are 0 and K is 255.
            const int top = std::max({c.r, c.g, c.b});
            const int ink[4] = {top ? (top - c.r) * 255 / top : 0,
                                top ? (top - c.g) * 255 / top : 0,
                                top ? (top - c.b) * 255 / top : 0, 255 - top};
            // In Adobe form each ink is stored as 255 minus itself, so K 55 becomes 200.
            for (int i = 0; i < 4; ++i)
                row[size_t(x) * 4 + size_t(i)] = uint8_t(adobe ? 255 - ink[i] : ink[i]);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return std::fclose(out) == 0;
}

// Builds an RGB profile from the D65 white point, the three primaries and one tone curve, names
// it, and saves it. false means some step failed; every object made so far is released either way.
bool write_display_p3_profile(const std::string& path) {
    const cmsCIExyY white = {0.3127, 0.3290, 1.0};
    const cmsCIExyYTRIPLE primaries = {
        {0.680, 0.320, 1.0}, {0.265, 0.690, 1.0}, {0.150, 0.060, 1.0}};
    // Little CMS parametric type 4 takes (gamma, a, b, c, d): Y = (aX + b)^gamma for X >= d, and
    // cX below it. These are the sRGB curve's values.
    const cmsFloat64Number srgb[5] = {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045};
    cmsToneCurve* curve = cmsBuildParametricToneCurve(nullptr, 4, srgb);
    // The same curve serves all three channels, so it is freed once at the end.
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE profile = curve ? cmsCreateRGBProfile(&white, &primaries, curves) : nullptr;
    cmsMLU* description = cmsMLUalloc(nullptr, 1);
    // The && chain stops at the first failing step, and nothing later is attempted.
    bool ok = profile && description && cmsMLUsetASCII(description, "en", "US", "Display P3") &&
              cmsWriteTag(profile, cmsSigProfileDescriptionTag, description) &&
              cmsSaveProfileToFile(profile, path.c_str());
    if (description) cmsMLUfree(description);
    if (profile) cmsCloseProfile(profile);
    if (curve) cmsFreeToneCurve(curve);
    return ok;
}

// Copies the signature and header chunk, inserts each given chunk, then appends the rest of the
// original. Each chunk is written as big-endian length, type, data, and a CRC-32 over type and
// data. A 4-byte gAMA chunk adds 4 + 4 + 4 + 4 = 16 bytes.
std::vector<uint8_t>
with_png_chunks(const std::vector<uint8_t>& png,
                const std::vector<std::pair<std::string, std::vector<uint8_t>>>& chunks) {
    // Signature, then the header chunk: length, type, 13 bytes of data, CRC.
    const size_t header_end = 8 + 4 + 4 + 13 + 4;
    // Input shorter than the 33 bytes of signature and header comes back unchanged, with no chunk
    // added.
    if (png.size() < header_end) return png;
    std::vector<uint8_t> out(png.begin(), png.begin() + header_end);
    // Appends v as four bytes, most significant first, as PNG requires.
    auto put32 = [&out](uint32_t v) {
        for (int i = 3; i >= 0; --i) out.push_back(uint8_t(v >> (8 * i)));
    };
    for (const auto& [type, data] : chunks) {
        put32(uint32_t(data.size()));
        std::vector<uint8_t> typed(type.begin(), type.end());
        typed.insert(typed.end(), data.begin(), data.end());
        out.insert(out.end(), typed.begin(), typed.end());
        // zlib's crc32 started from 0 covers the type and data but not the length, matching the
        // PNG chunk CRC.
        put32(uint32_t(crc32(0, typed.data(), uInt(typed.size()))));
    }
    out.insert(out.end(), png.begin() + header_end, png.end());
    return out;
}

// Returns the names in the order the walk records entries, or nothing when the pack cannot be
// opened.
std::vector<std::string> pack_member_names(const std::string& path) {
    CompressedPack pack;
    std::vector<std::string> names;
    if (!compressed_pack_open(path, pack)) return names;
    compressed_pack_walk(pack);
    for (const CompressedEntry& e : pack.entries) names.push_back(e.name);
    compressed_pack_close(pack);
    return names;
}

// Reads the directory with the compressed-pack reader for names and unpacked sizes, closes it,
// then opens the pack again with open_pack to unpack each member by name. Members are keyed by
// name, so a repeated name keeps only its first copy.
std::map<std::string, std::vector<uint8_t>> pack_members(const std::string& path) {
    CompressedPack directory;
    std::map<std::string, std::vector<uint8_t>> members;
    if (!compressed_pack_open(path, directory)) return members;
    compressed_pack_walk(directory);
    const std::vector<CompressedEntry> entries = directory.entries;
    compressed_pack_close(directory);
    const int pack = open_pack(-1, path, pack_compressed);
    for (const CompressedEntry& e : entries) {
        // The buffer has the size the directory records; a member whose unpacked length differs is
        // left out of the result.
        std::vector<uint8_t> bytes(size_t(e.size));
        if (unpack_to_memory(pack, bytes.data(), int64_t(bytes.size()), e.name) == int64_t(e.size))
            members.emplace(e.name, std::move(bytes));
    }
    close_pack(pack);
    return members;
}
