// Translation of SDL's key positions (USB usage numbers) to PC set-1 scan codes.
#pragma once

// The set-1 scan code of an SDL scancode; 0 for keys without one.
int scan_code_from_sdl(int sdl_scancode);
