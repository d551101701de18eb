// The end of the program releases the services in the order in which nothing released later
// is still needed by one released earlier: the music before the device, the files (and with
// them the log) before the screen, and the screen before the input that follows its window.
#include "platform/release/release.h"

#include "platform/image/image.h"
#include "platform/image/vector_text.h"
#include "platform/input/input.h"
#include "platform/pack/pack.h"
#include "platform/screen/screen.h"
#include "platform/sound/sound.h"
#include "platform/util/files.h"
#include "platform/util/preferences.h"

void release_all_services() {
    release_sound();
    release_preferences();
    close_all_packs();
    close_all_files();
    release_gamepad();
    release_sprites();
    release_keyboard();
    release_mouse();
    release_images();
    release_fonts();
}
