// The conversion runs on the picture already scaled down for its card, so it costs little even
// for a large photo. Perceptual intent, as colour-managed viewers use; matrix-shaper profiles
// (phones' Display P3, Adobe RGB) convert colorimetrically either way.
#include "tools/deck/photo_colour.h"

#include <cmath>
#include <cstring>
#include <lcms2.h>
#include <memory>
#include <vector>

namespace {

struct ProfileCloser {
    void operator()(void* profile) const { cmsCloseProfile(profile); }
};
using Profile = std::unique_ptr<void, ProfileCloser>;

struct TransformDeleter {
    void operator()(void* transform) const { cmsDeleteTransform(transform); }
};
using Transform = std::unique_ptr<void, TransformDeleter>;

// The grey level in the first byte of each colour word, the other three bytes skipped.
constexpr cmsUInt32Number GreyInWord =
    COLORSPACE_SH(PT_GRAY) | CHANNELS_SH(1) | BYTES_SH(1) | EXTRA_SH(3);

std::string description_of(cmsHPROFILE profile) {
    char text[256] = {};
    cmsGetProfileInfoASCII(profile, cmsInfoDescription, "en", "US", text, sizeof text);
    return text[0] ? text : "an unnamed profile";
}

// A profile from the PNG gAMA and cHRM chunks: the file's gamma (the sRGB curve when only cHRM
// is given) with its primaries (sRGB's when only gAMA is given).
Profile profile_from_chunks(const PictureColour& colour) {
    cmsToneCurve* curve = nullptr;
    if (colour.gamma > 0) {
        curve = cmsBuildGamma(nullptr, 1.0 / colour.gamma);
    } else {
        const cmsFloat64Number srgb[5] = {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045};
        curve = cmsBuildParametricToneCurve(nullptr, 4, srgb);
    }
    if (!curve) return nullptr;
    const double* c = colour.chromaticities;
    const bool given = colour.has_chromaticities;
    const cmsCIExyY white = given ? cmsCIExyY{c[0], c[1], 1.0} : cmsCIExyY{0.3127, 0.3290, 1.0};
    const cmsCIExyYTRIPLE primaries =
        given ? cmsCIExyYTRIPLE{{c[2], c[3], 1.0}, {c[4], c[5], 1.0}, {c[6], c[7], 1.0}}
              : cmsCIExyYTRIPLE{{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};
    Profile profile;
    if (colour.grey) {
        profile.reset(cmsCreateGrayProfile(&white, curve));
    } else {
        cmsToneCurve* curves[3] = {curve, curve, curve};
        profile.reset(cmsCreateRGBProfile(&white, &primaries, curves));
    }
    cmsFreeToneCurve(curve);
    return profile;
}

// True when the PNG chunks describe sRGB as many programs write it: gAMA 1/2.2, with sRGB's
// primaries and white or no cHRM. Converting through a pure 2.2 curve would shift its dark tones.
bool chunks_mean_srgb(const PictureColour& colour) {
    const double srgb[8] = {0.3127, 0.3290, 0.64, 0.33, 0.30, 0.60, 0.15, 0.06};
    if (std::fabs(colour.gamma - 1 / 2.2) > 0.005) return false;
    for (int i = 0; colour.has_chromaticities && i < 8; ++i)
        if (std::fabs(colour.chromaticities[i] - srgb[i]) > 0.01) return false;
    return true;
}

// CMYK values converted plainly, as when no profile says more.
void plain_cmyk(Picture& picture, bool inverted) {
    for (uint32_t& p : picture.pixels)
        p = cmyk_colour(uint8_t(p), uint8_t(p >> 8), uint8_t(p >> 16), uint8_t(p >> 24), inverted);
}

} // namespace

ColourConversion convert_to_srgb(Picture& picture, const PictureColour& colour) {
    ColourConversion result;
    Profile input;
    if (!colour.icc.empty()) {
        input.reset(cmsOpenProfileFromMem(colour.icc.data(), cmsUInt32Number(colour.icc.size())));
        if (!input) result.note = "its colour profile cannot be read";
    }
    if (colour.damaged_profile) result.note = "its colour profile cannot be read";
    // The profile must describe the values: CMYK ones a CMYK profile, colour ones an RGB
    // profile, grey ones a grey or RGB profile (the grey levels are in R, G and B alike).
    cmsUInt32Number format = TYPE_RGBA_8;
    if (input) {
        const cmsColorSpaceSignature space = cmsGetColorSpace(input.get());
        if (colour.cmyk && space == cmsSigCmykData)
            format = colour.cmyk_inverted ? TYPE_CMYK_8_REV : TYPE_CMYK_8;
        else if (colour.grey && space == cmsSigGrayData)
            format = GreyInWord;
        else if (!colour.cmyk && space == cmsSigRgbData)
            format = TYPE_RGBA_8;
        else
            input.reset();
        if (!input) result.note = "its colour profile does not fit its colours";
    }
    if (!input && colour.cmyk) {
        plain_cmyk(picture, colour.cmyk_inverted);
        return result;
    }
    if (!input && colour.icc.empty() && !colour.srgb &&
        (colour.gamma > 0 || colour.has_chromaticities) && !chunks_mean_srgb(colour)) {
        input = profile_from_chunks(colour);
        if (colour.grey) format = GreyInWord;
    }
    if (!input) {
        if (!result.note.empty()) result.note += "; its colours are taken as sRGB";
        return result;
    }
    Profile srgb(cmsCreate_sRGBProfile());
    Transform transform(
        srgb ? cmsCreateTransform(input.get(), format, srgb.get(), TYPE_RGB_8, INTENT_PERCEPTUAL, 0)
             : nullptr);
    if (!transform) {
        result.note = "its colour profile cannot be used; its colours are taken as sRGB";
        return result;
    }
    // An sRGB profile changes nothing worth telling.
    if (!colour.icc.empty() && description_of(input.get()).rfind("sRGB", 0) != 0)
        result.from = description_of(input.get());
    const size_t count = picture.pixels.size();
    std::vector<uint8_t> rgb(count * 3);
    for (size_t row = 0; row < size_t(picture.height); ++row) {
        const size_t at = row * size_t(picture.width);
        cmsDoTransform(transform.get(), picture.pixels.data() + at, rgb.data() + 3 * at,
                       cmsUInt32Number(picture.width));
    }
    // CMYK values carry no alpha: their fourth byte was black.
    const bool opaque = colour.cmyk;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t alpha = opaque ? 0xFF000000u : picture.pixels[i] & 0xFF000000u;
        picture.pixels[i] = uint32_t(rgb[3 * i]) | uint32_t(rgb[3 * i + 1]) << 8 |
                            uint32_t(rgb[3 * i + 2]) << 16 | alpha;
    }
    return result;
}
