// Listing and reading a deck's pictures. Pictures are recognised by their names, decoded by
// their contents (through the platform layer's decoders, as the game decodes its own pictures).
#include "tools/deck/picture_folder.h"

#include "tools/deck/exif_orientation.h"
#include "tools/deck/file_kind.h"
#include "tools/deck/photo_decode.h"
#include "tools/deck/regular_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdint>
#include <dirent.h>
#include <sys/stat.h>

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

std::string lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

bool has_picture_name(const std::string& name) {
    const std::string low = lower(name);
    for (const char* ending : {".png", ".jpg", ".jpeg"}) {
        const size_t n = std::strlen(ending);
        if (low.size() > n && low.compare(low.size() - n, n, ending) == 0) return true;
    }
    return false;
}

// Bytes read from each file to tell its kind and whether it is a contact sheet of the tool.
constexpr size_t ProbeSize = 128;

// Why the file at path is not used as a picture, or "" when it is one (or is named like one and
// so must be read, and refused by name when it cannot be).
std::string skip_reason(const std::string& path, bool named_picture) {
    std::vector<uint8_t> probe;
    std::string error;
    read_regular(path, probe, error, ProbeSize);
    const uint8_t* bytes = probe.data();
    const size_t size = probe.size();
    if (is_deck_sheet(bytes, size))
        return "is a contact sheet written by quillora-deck, not a picture of the deck";
    const FileKind kind = file_kind(bytes, size);
    switch (kind) {
    case FileKind::Png:
    case FileKind::Jpeg:
        return named_picture ? ""
                             : "is " + kind_words(kind) +
                                   " without a .png, .jpg or .jpeg name: " + "rename it to use it";
    case FileKind::DataPack:
        return "is a data pack, not a picture";
    case FileKind::Other:
        return named_picture ? "" : "is not a picture";
    default:
        return "is " + kind_words(kind) + ": save it as PNG or JPEG";
    }
}

// FNV-1a over the bytes: two files with the same digest and size hold the same bytes.
uint64_t digest_of(const std::vector<uint8_t>& bytes) {
    uint64_t hash = 14695981039346656037ull;
    for (uint8_t b : bytes) hash = (hash ^ b) * 1099511628211ull;
    return hash;
}

} // namespace

bool name_before(const std::string& name, const std::string& other) {
    size_t i = 0, j = 0;
    while (i < name.size() && j < other.size()) {
        if (is_digit(name[i]) && is_digit(other[j])) {
            size_t ie = i, je = j;
            while (ie < name.size() && is_digit(name[ie])) ++ie;
            while (je < other.size() && is_digit(other[je])) ++je;
            // Leading zeros do not count: compare the significant digits by length, then text.
            size_t is = i, js = j;
            while (is + 1 < ie && name[is] == '0') ++is;
            while (js + 1 < je && other[js] == '0') ++js;
            if (ie - is != je - js) return ie - is < je - js;
            const int order = name.compare(is, ie - is, other, js, je - js);
            if (order != 0) return order < 0;
            i = ie;
            j = je;
            continue;
        }
        if (name[i] != other[j])
            return static_cast<unsigned char>(name[i]) < static_cast<unsigned char>(other[j]);
        ++i;
        ++j;
    }
    if (i < name.size() || j < other.size()) return j < other.size();
    return name < other;
}

bool list_folder(const std::string& folder, FolderListing& listing, std::string& error) {
    listing = FolderListing{};
    struct stat info;
    if (stat(folder.c_str(), &info) != 0) {
        error = folder + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        error = folder + " is not a folder";
        return false;
    }
    DIR* dir = opendir(folder.c_str());
    if (!dir) {
        error = folder + ": " + std::strerror(errno);
        return false;
    }
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.empty() || name[0] == '.') continue;
        struct stat entry_info;
        const std::string path = folder + "/" + name;
        // A link that leads nowhere still names a picture, which then cannot be read.
        const bool exists = stat(path.c_str(), &entry_info) == 0;
        if (exists && S_ISDIR(entry_info.st_mode)) continue;
        // Pipes, devices and sockets are never opened: reading a pipe would wait for ever.
        if (exists && !S_ISREG(entry_info.st_mode)) {
            listing.skipped.push_back(
                {name, "is " + special_file_words(entry_info.st_mode) + ", not a picture"});
            continue;
        }
        const std::string why = skip_reason(path, has_picture_name(name));
        if (why.empty())
            listing.pictures.push_back(name);
        else
            listing.skipped.push_back({name, why});
    }
    closedir(dir);
    std::sort(listing.pictures.begin(), listing.pictures.end(), name_before);
    std::sort(
        listing.skipped.begin(), listing.skipped.end(),
        [](const SkippedFile& a, const SkippedFile& b) { return name_before(a.name, b.name); });
    return true;
}

bool read_picture(const std::string& folder, const std::string& name, int side, bool by_shorter,
                  SourcePicture& out, std::string& error) {
    const std::string path = folder + "/" + name;
    out = SourcePicture{};
    out.name = name;
    struct stat info;
    std::vector<uint8_t> bytes;
    std::string why;
    if (!read_regular(path, bytes, why, SIZE_MAX, &info)) {
        // A picture that became a pipe or device after the folder was listed is named so too.
        error = why.rfind("is ", 0) == 0 ? why + ", not a picture" : "cannot be read: " + why;
        return false;
    }
    out.device = info.st_dev;
    out.inode = info.st_ino;
    out.size = bytes.size();
    out.digest = digest_of(bytes);
    DecodedPhoto photo;
    if (!decode_photo(bytes.data(), bytes.size(), side, by_shorter, photo, error)) return false;
    out.picture = std::move(photo.picture);
    out.colours_from = photo.colours.from;
    out.colour_note = photo.colours.note;
    out.orientation = jpeg_orientation(bytes.data(), bytes.size());
    const bool turned = out.orientation >= 5 && out.orientation <= 8;
    out.full_width = turned ? photo.full_height : photo.full_width;
    out.full_height = turned ? photo.full_width : photo.full_height;
    if (out.orientation != 1) out.picture = apply_orientation(out.picture, out.orientation);
    return true;
}
