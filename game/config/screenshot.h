// Screenshots: the S key saves the frame drawn so far as a PNG file in save_dir.
#pragma once

// Grabs the drawing area into sprite 4 and saves it as "Quillora <date time>.png"; the result goes
// to the log only.
void save_screenshot();
