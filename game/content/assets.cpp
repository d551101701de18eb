// Content loading from QuilloraData.pack, the player's own deck in the per-user folder when one
// is there, else the program folder's: each member is unpacked into a memory block of its
// row's fixed size, handed over to its sound, image or sprite, and the block released at once,
// so at most one block is held at a time.
#include "game/content/assets.h"

#include <future>
#include <memory>
#include <new>
#include <system_error>
#include <vector>

#include "game/config/diagnostic_log.h"
#include "game/content/display.h"
#include "game/content/languages.h"
#include "game/content/screen_pictures.h"
#include "game/content/sprite_slots.h"
#include "game/flow/menu_notice.h"
#include "game/flow/program_end.h"
#include "game/program_state.h"
#include "platform/image/image.h"
#include "platform/image/picture.h"
#include "platform/pack/pack.h"
#include "platform/screen/screen.h"
#include "platform/screen/sprites.h"
#include "platform/sound/sound.h"
#include "platform/util/files.h"

namespace {

const char* const data_pack_name = "QuilloraData.pack";
const char* const music_member = "music.ogg";

// How a picture row is handed over.
enum PictureKind {
    OwnAlpha,   // sprite keeping the picture's alpha channel
    BlackKey,   // sprite whose alpha comes from the black colour key
    HeldImage,  // image, drawn later into the settings labels
    FullScreen, // sprite of the screen's size, the picture fitted into it
};

struct PictureRow {
    const char* member;
    int slot;
    PictureKind kind;
};

// Pictures in loading order; the 24 cards are loaded between shadow.png and menu.png.
const PictureRow before_cards[] = {
    {"background.png", background_sprite, FullScreen},
    {"back.png", card_back_sprite, OwnAlpha},
    {"shadow.png", card_shadow_sprite, OwnAlpha},
};
const PictureRow after_cards[] = {
    {"menu.png", dialog_box_sprite, OwnAlpha},
    {"menushadow.png", dialog_shadow_sprite, OwnAlpha},
    {"well done shadow.png", well_done_shadow_sprite, OwnAlpha},
    {"well done.png", well_done_sprite, OwnAlpha},
    {"gradient.png", divider_sprite, BlackKey},
    {"pointer.png", pointer_sprite, OwnAlpha},
    {"left.png", left_arrow_image, HeldImage},
    {"left off.png", left_off_sprite, BlackKey},
    {"right.png", right_arrow_image, HeldImage},
    {"right off.png", right_off_sprite, BlackKey},
    {"box.png", box_empty_sprite, BlackKey},
    {"boxx.png", box_ticked_sprite, BlackKey},
    {"title.png", title_sprite, FullScreen},
    {"dgs.png", splash_sprite, FullScreen},
};

// Set while the studio logo shown at once by show_splash_first waits for its turn in the
// loading order.
bool splash_shown_early = false;

using Block = std::unique_ptr<uint8_t[]>;

// The data pack being loaded, so that a failure in the player's own deck can name it.
std::string pack_in_use;
// Set once the player's own deck failed to load: the rest of the run plays the stock deck.
bool own_deck_failed = false;
// The member that could not be loaded ("" for a pack that did not open).
std::string failed_member;

std::string own_deck_path() {
    return user_dir.empty() ? "" : user_dir + data_pack_name;
}

bool loading_own_deck() {
    return pack_in_use != content_dir() + data_pack_name;
}

// Opens the data pack: the per-user one when there is a file of that name (and it has not
// failed), else the program folder's; its pack number, 0 when it cannot be opened.
int open_data_pack() {
    pack_in_use = data_pack_path();
    return open_pack(-1, pack_in_use, pack_compressed);
}

// The player's own deck failed at member: its FAILED line, then why on standard error and in
// the log, and the notice over the menu; the stock deck is loaded from here on.
void fall_back_to_stock_deck() {
    log_line(log_value("Load asset (" + failed_member + "):", "FAILED"));
    const std::string what = failed_member.empty() ? "it cannot be opened"
                                                   : failed_member + " in it is missing or damaged";
    report_problem("Own deck:", "your own deck " + pack_in_use + " could not be loaded (" + what +
                                    "); playing with the standard deck");
    own_deck_failed = true;
    post_menu_notice(text_naming_file("tNoticeUSERDECK", pack_in_use));
}

void log_loaded(const std::string& member) {
    // The dimmed left arrow's line reads without parentheses; log readers match it that way.
    if (member == "left off.png") {
        log_line(log_value("Load asset left off.png:", "OK"));
    } else {
        log_line(log_value("Load asset (" + member + "):", "OK"));
    }
}

// Notes member as the one that failed; always false.
bool member_failed(const std::string& member) {
    failed_member = member;
    return false;
}

// Unpacks member into a new block of size bytes; the byte count, or 0 (with failed_member set)
// when the block cannot be had or the member is missing, damaged, too large for the block or
// empty.
int64_t unpack_member(int pack, const std::string& member, int64_t size, Block& block) {
    block.reset(new (std::nothrow) uint8_t[size]);
    int64_t bytes = block ? unpack_to_memory(pack, block.get(), size, member) : -1;
    if (bytes <= 0) {
        block.reset();
        member_failed(member);
        return 0;
    }
    return bytes;
}

// The studio logo decoded on a helper thread while the display opens; invalid when its decoding
// was not started.
std::future<Picture> splash_decoding;

// Draws the picture in image decoded_image (when decoded), fitted, into the full-screen sprite;
// false when it was not decoded or is too small to fit (nothing is left behind then).
bool fit_decoded_picture(const PictureRow& row, bool decoded) {
    // A picture of exactly the screen's size would be fitted by copying it whole into the
    // fitted image; it is drawn as it is instead, which gives the same sprite without a second
    // screen-sized picture in memory.
    const bool exact = decoded && image_width(decoded_image) == screen_width &&
                       image_height(decoded_image) == screen_height &&
                       screen_width >= full_screen_minimum_side &&
                       screen_height >= full_screen_minimum_side;
    // A picture that cannot be decoded or is too small to fit would leave the screen without
    // its background, title or logo: that is as fatal as a missing one.
    FitPlacement placement{0, 0};
    if (!decoded || (!exact && !fit_to_screen(screen_width, screen_height, placement))) {
        free_image(decoded_image);
        free_image(fitted_image);
        return false;
    }
    const int fitted = exact ? decoded_image : fitted_image;
    if (!exact) free_image(decoded_image);

    // A sprite that cannot be made is not reported, like any other sprite: nothing is drawn.
    if (create_sprite(row.slot, screen_width, screen_height) &&
        begin_drawing(sprite_drawing_target(row.slot))) {
        draw_image(image_handle(fitted), placement.x, placement.y);
        end_drawing();
    }
    free_image(fitted);
    return true;
}

// Decodes a full-screen picture from its unpacked bytes and draws it, fitted, into its sprite;
// false when it cannot be decoded or is too small to fit (nothing is left behind then).
bool make_full_screen_sprite(const PictureRow& row, Block& block, int64_t bytes) {
    bool decoded = load_image(decoded_image, block.get(), static_cast<size_t>(bytes)) != 0;
    block.reset();
    return fit_decoded_picture(row, decoded);
}

bool load_full_screen_picture(int pack, const PictureRow& row) {
    // The studio logo shown before the other pictures loaded is the one loaded here.
    if (row.slot == splash_sprite && splash_shown_early) {
        splash_shown_early = false;
        log_loaded(row.member);
        return true;
    }
    Block block;
    int64_t bytes = unpack_member(pack, row.member, full_screen_buffer_size, block);
    if (bytes <= 0 || !make_full_screen_sprite(row, block, bytes)) return member_failed(row.member);
    log_loaded(row.member);
    return true;
}

// Loads one picture into its slot; false (with failed_member set) when it cannot be loaded.
bool load_picture(int pack, const PictureRow& row) {
    if (row.kind == FullScreen) return load_full_screen_picture(pack, row);
    Block block;
    int64_t bytes = unpack_member(pack, row.member, picture_buffer_size, block);
    if (bytes <= 0) return false;
    size_t size = static_cast<size_t>(bytes);
    // A picture that unpacks but cannot be decoded leaves its slot empty; nothing is drawn there.
    // A card face cannot be left out that way: the board would deal a blank pair.
    switch (row.kind) {
    case OwnAlpha:
        if (!load_sprite(row.slot, block.get(), size, sprite_mode_alpha) &&
            row.slot >= first_face_sprite && row.slot < first_face_sprite + face_sprite_count)
            return member_failed(row.member);
        keep_picture_bytes(row.slot, block.get(), size);
        break;
    case BlackKey:
        load_sprite(row.slot, block.get(), size, sprite_mode_keyed);
        break;
    case HeldImage:
        load_image(row.slot, block.get(), size);
        break;
    case FullScreen:
        break;
    }
    block.reset();
    log_loaded(row.member);
    return true;
}

std::string card_member(int n) {
    std::string digits = std::to_string(n);
    if (digits.size() < 2) digits = "0" + digits;
    return "card" + digits + ".png";
}

// Loads the music from the open pack into sound 0; false (with failed_member set) on failure.
bool load_music_from(int pack) {
    Block block;
    int64_t bytes = unpack_member(pack, music_member, music_buffer_size, block);
    if (bytes <= 0 || !load_sound(music_sound, block.get(), static_cast<size_t>(bytes)))
        return member_failed(music_member);
    log_loaded(music_member);
    return true;
}

// Loads every picture from the open pack in the table order; false (with failed_member set)
// at the first that cannot be loaded.
bool load_pictures_from(int pack) {
    // Keyed sprites take black as their transparent colour whatever was set before.
    set_sprite_colour_key(-1, 0);
    for (const PictureRow& row : before_cards)
        if (!load_picture(pack, row)) return false;
    for (int n = 1; n <= face_sprite_count; n++) {
        std::string member = card_member(n);
        if (!load_picture(pack, {member.c_str(), first_face_sprite + n - 1, OwnAlpha}))
            return false;
    }
    for (const PictureRow& row : after_cards)
        if (!load_picture(pack, row)) return false;
    return true;
}

// Runs load on the data pack; a failure in the player's own deck falls back to the stock deck
// and runs it again, a failure in the stock deck is the asset failure.
void load_from_data_pack(bool (*load)(int pack), const std::string& whole_pack_member) {
    for (;;) {
        int pack = open_data_pack();
        bool loaded = pack ? load(pack) : member_failed(whole_pack_member);
        close_pack(pack);
        if (loaded) return;
        if (!loading_own_deck()) asset_failure(failed_member);
        fall_back_to_stock_deck();
    }
}

} // namespace

std::string data_pack_path() {
    const std::string own = own_deck_path();
    if (!own.empty() && !own_deck_failed && file_size(own) >= 0) return own;
    return content_dir() + data_pack_name;
}

void load_music() {
    load_from_data_pack(load_music_from, music_member);
}

void start_splash_decoding() {
    splash_decoding = {};
    int pack = open_data_pack();
    if (!pack) return;
    Block block(new (std::nothrow) uint8_t[full_screen_buffer_size]);
    const int64_t bytes =
        block ? unpack_to_memory(pack, block.get(), full_screen_buffer_size, "dgs.png") : -1;
    close_pack(pack);
    if (bytes <= 0) return;
    std::vector<uint8_t> packed;
    try {
        packed.assign(block.get(), block.get() + bytes);
        block.reset();
        splash_decoding = std::async(std::launch::async, [packed = std::move(packed)] {
            Picture picture;
            decode_picture(packed.data(), packed.size(), picture);
            return picture;
        });
    } catch (const std::bad_alloc&) {
        splash_decoding = {};
    } catch (const std::system_error&) {
        splash_decoding = {};
    }
}

void show_splash_first() {
    splash_shown_early = false;
    // Whatever fails here fails again in its turn, where it is reported.
    if (!splash_decoding.valid()) return;
    Picture picture = splash_decoding.get();
    const bool decoded = adopt_image(decoded_image, std::move(picture)) != 0;
    const PictureRow splash = {"dgs.png", splash_sprite, FullScreen};
    if (!fit_decoded_picture(splash, decoded)) return;
    splash_shown_early = true;
    uncover_game_window();
    draw_sprite(splash_sprite, 0, 0);
    flip_buffers();
}

void load_pictures() {
    load_from_data_pack(load_pictures_from, "");
}

void asset_failure(const std::string& name) {
    log_line(log_value("Load asset (" + name + "):", "FAILED"));
    close_display();
    end_with_message(text("tErrorASSET"));
}
