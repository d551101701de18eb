// The ring that marks the focus of the access mode: a bright band inside a dark one, drawn
// around a rectangle and never over it, so it stands out on any card, picture or dialog colour.
#pragma once

// Draws the ring around the rectangle at x, y of width by height; makes its two colour sprites
// on first use with each display. Draws nothing when they cannot be made.
void draw_focus_ring(int x, int y, int width, int height);
// The thickness of each of the ring's two bands at the current screen size, in pixels.
int focus_ring_band();
// As draw_focus_ring, with both bands thinned (to a pixel each at least) so the ring takes at
// most room pixels on each side of the rectangle.
void draw_focus_ring_within(int x, int y, int width, int height, int room);
// Switches the ring to its high-contrast look (black inside, white outside) or back.
void set_focus_ring_high_contrast(bool on);
