// Screenshots: the S key saves the frame drawn so far as a PNG file in save_dir.
#pragma once

// Grabs the drawing area into screenshot_sprite and starts saving it as "Quillora <date time>.png";
// an earlier save is finished first. The result goes to the log only, once the file is written.
void save_screenshot();
// Writes the log line of a finished save; with wait, waits for a save still being written first.
void finish_screenshot(bool wait);
// Waits for a save still being written and logs its result without touching the sprite, for an
// end after the display went away: the file is then whole, never cut.
void finish_screenshot_without_display();
// True while a screenshot is being written.
bool screenshot_pending();
