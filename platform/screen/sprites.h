// Sprites: pictures held by the graphics device and drawn onto the open screen, and 2D drawing
// into them. Sprites are numbered objects owned by the screen: closing or opening a screen frees
// every sprite. A number that holds no sprite makes every operation do nothing and return 0.
// Colours are 32-bit words: red bits 0-7, green 8-15, blue 16-23, alpha 24-31.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Creation modes (a bit set).
inline constexpr int sprite_mode_keyed = 0;      // alpha derived from the default colour key
inline constexpr int sprite_mode_alpha = 8;      // keep the picture's own alpha channel
inline constexpr int sprite_mode_pixel_mask = 4; // accepted; collision masks are not kept

// --- Making sprites --------------------------------------------------------------------------

int create_sprite(int slot, int width, int height,
                  int mode = 0); // non-zero (the number for -1) with black pixels; 0 and empty
int load_sprite(int slot, const void* bytes, size_t size,
                int mode = 0); // non-zero after decoding PNG, JPEG or BMP; 0 and an empty slot
// The byte count bounds the decoder: a picture's own length fields are never trusted alone.
int grab_screen_to_sprite(int slot, int x, int y, int width,
                          int height); // non-zero; 0 and slot unchanged when outside the screen
void free_sprite(int slot);            // frees the sprite; the number becomes empty
int save_sprite_png(int slot, const std::string& path); // non-zero when the PNG file was written
int start_png_save(int slot, const std::string& path);  // non-zero when the save has started
// Saves the sprite as a PNG file on a helper thread, one save at a time (changing or freeing the
// sprite waits for it): 0 and nothing started for an empty slot, while an earlier save's result
// is still to be asked for, or when no thread starts.
int finish_png_save(int wait); // 1 written, 0 failed; -1 still writing (wait 0); -2 none pending

// --- Size, clip, key and sampling ------------------------------------------------------------

void clip_sprite(int slot, int x, int y, int width, int height); // clamped; -1 = full texture
void zoom_sprite(int slot, int width, int height);   // displayed size; -1 = the texture size
int keep_sprite_at(int slot, int width, int height); // 1 once only that size is kept; 0 unchanged
// Scales the picture down for good (only an unclipped sprite, never up): drawn at that size it
// shows the same pixels as before, with only the drawn size in memory.
std::vector<uint32_t> sprite_pixels(int slot, int* width = nullptr, int* height = nullptr);
// A copy of the sprite's pixels at its texture size, row-major, width words a row (colour words
// as below); empty, with width and height 0, for an empty slot.
int sprite_width(int slot);                            // displayed width; 0 for an empty slot
int sprite_height(int slot);                           // displayed height; 0 for an empty slot
void set_sprite_colour_key(int slot, uint32_t colour); // re-keys the sprite; -1 sets the default
void set_sprite_filtering(int bilinear); // 0 point sampling, 1 bilinear, until the next opening

// --- Drawing onto the screen -----------------------------------------------------------------

void draw_sprite(int slot, int x, int y); // clip rectangle at displayed size, alpha ignored
void draw_sprite_blended(int slot, int x, int y,
                         int intensity = 255); // blended with alpha x intensity / 255

// --- 2D drawing into a sprite ----------------------------------------------------------------

intptr_t sprite_drawing_target(int slot); // drawing target on the sprite's pixels; 0 if empty
int begin_drawing(intptr_t target);       // non-zero when the target became current; 0 if stale
void draw_image(intptr_t image, int x, int y); // copies the image's RGB, clipped; alpha unchanged
void draw_box(int x, int y, int width, int height, uint32_t colour); // fills RGB, clipped
void end_drawing(); // writes the drawn pixels back into the sprite and ends drawing
