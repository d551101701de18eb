// The edge sound: read from the data pack the first time the access mode needs it and kept as
// a sound of its own beside the music.
#include "game/flow/edge_sound.h"

#include <cstdio>
#include <string>

#include "game/content/assets.h"
#include "platform/pack/pack.h"
#include "platform/sound/sound.h"

namespace {

constexpr const char* member = "edge.wav";
// The generated sound is about 11 KB; a deck's own may be somewhat longer.
constexpr int64_t member_limit = 1 << 20;

int edge_sound = 0; // the sound's number, 0 until it loaded (0 is the music's)
bool tried = false;

} // namespace

bool load_edge_sound() {
    if (tried) return edge_sound != 0;
    tried = true;
    std::string bytes;
    const int pack = open_pack(-1, data_pack_path(), pack_compressed);
    const int64_t size = pack ? unpack_to_bytes(pack, member, bytes, member_limit) : -1;
    if (pack) close_pack(pack);
    const int sound = size > 0 ? load_sound(-1, bytes.data(), bytes.size()) : 0;
    if (sound <= 0) {
        std::fputs("Quillora: the access mode's edge sound (edge.wav) could not be loaded; "
                   "edges stay silent\n",
                   stderr);
        return false;
    }
    edge_sound = sound;
    return true;
}

void play_edge_sound() {
    if (edge_sound != 0) play_sound(edge_sound, 0);
}

bool edge_sound_playing() {
    return edge_sound != 0 && sound_status(edge_sound) == sound_playing;
}
