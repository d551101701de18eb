// Small data packs for the content-loading tests: one-colour PNG pictures, a short silent WAV
// sound under the music's name, and every member of the asset table.
#pragma once

#include <cstring>
#include <map>
#include <tuple>
#include <string>
#include <vector>

#include "platform/image/picture.h"
#include "temp_folder.h"
#include "tools/pack/pack_writer.h"

// The encoded bytes of a w x h PNG picture of one colour; each picture is encoded once.
inline std::vector<uint8_t> png(int w, int h, uint32_t colour = 0xFF4080C0) {
    static std::map<std::tuple<int, int, uint32_t>, std::vector<uint8_t>> made;
    auto [at, added] = made.try_emplace({w, h, colour});
    if (added) {
        TempFolder temp;
        std::vector<uint32_t> pixels(size_t(w) * h, colour);
        write_png_file(temp.path + "p.png", w, h, pixels.data());
        std::string bytes = read_file(temp.path + "p.png");
        at->second.assign(bytes.begin(), bytes.end());
    }
    return at->second;
}

// A short silent 16-bit stereo WAV sound; the sound service recognises it by its bytes.
inline std::vector<uint8_t> wav() {
    const uint32_t samples = 4410, data = samples * 4;
    std::vector<uint8_t> bytes(44 + data, 0);
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&bytes[at], &v, 4); };
    auto put16 = [&](size_t at, uint16_t v) { std::memcpy(&bytes[at], &v, 2); };
    std::memcpy(&bytes[0], "RIFF", 4);
    put32(4, 36 + data);
    std::memcpy(&bytes[8], "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1);
    put16(22, 2);
    put32(24, 44100);
    put32(28, 44100 * 4);
    put16(32, 4);
    put16(34, 16);
    std::memcpy(&bytes[36], "data", 4);
    put32(40, data);
    return bytes;
}

inline std::string card(int n) {
    return std::string("card") + (n < 10 ? "0" : "") + std::to_string(n) + ".png";
}

// Every member of a whole data pack, in table order, with small pictures.
inline std::vector<PackMember> whole_pack() {
    std::vector<PackMember> members = {{"music.ogg", wav()},
                                       {"background.png", png(400, 200)},
                                       {"back.png", png(30, 40)},
                                       {"shadow.png", png(31, 41)}};
    for (int n = 1; n <= 24; n++) members.push_back({card(n), png(8 + n, 8)});
    for (const char* name : {"menu.png", "menushadow.png", "well done shadow.png", "well done.png",
                             "gradient.png", "pointer.png", "left.png", "left off.png", "right.png",
                             "right off.png", "box.png", "boxx.png"})
        members.push_back({name, png(20, 20)});
    members.push_back({"title.png", png(300, 300)});
    members.push_back({"dgs.png", png(200, 100)});
    return members;
}

inline void replace_member(std::vector<PackMember>& members, const std::string& name,
                           std::vector<uint8_t> bytes) {
    for (PackMember& m : members)
        if (m.name == name) m.bytes = std::move(bytes);
}

inline void remove_member(std::vector<PackMember>& members, const std::string& name) {
    std::erase_if(members, [&](const PackMember& m) { return m.name == name; });
}

// Writes the members as QuilloraData.pack into folder; false when the pack cannot be written.
inline bool write_data_pack(const std::string& folder, const std::vector<PackMember>& members) {
    std::string error;
    return write_pack(folder + "QuilloraData.pack", members, false, error);
}
