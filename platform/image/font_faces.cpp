// Stand-ins for faces that come with Windows but not with Linux. "Arial Black" is a single
// black weight; without it fontconfig would fall back to a regular sans face and every heavy
// text would look plain, so a black weight of an open face of similar proportions takes its
// place (the fonts-lato package, else fonts-roboto-unhinted).
#include "platform/image/font_faces.h"

#include <fontconfig/fontconfig.h>

#include <strings.h>

namespace {

struct StandIn {
    const char* face;
    const char* candidates[2];
};

constexpr StandIn stand_ins[] = {
    {"Arial Black", {"Lato Black", "Roboto Black"}},
};

} // namespace

bool face_installed(const std::string& family) {
    if (family.empty()) return false;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return false;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* fonts = objects ? FcFontList(nullptr, pattern, objects) : nullptr;
    bool found = fonts && fonts->nfont > 0;
    if (fonts) FcFontSetDestroy(fonts);
    if (objects) FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return found;
}

std::string installed_face(const std::string& face) {
    for (const StandIn& s : stand_ins) {
        if (strcasecmp(face.c_str(), s.face) != 0) continue;
        if (face_installed(face)) return face;
        for (const char* candidate : s.candidates)
            if (face_installed(candidate)) return candidate;
    }
    return face;
}
