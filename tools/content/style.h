// Drawing helpers shared by every picture of the generator, so all pictures share one look:
// colour mixing, rounded shapes, soft gradients and the game's feather emblem.
#pragma once

#include "tools/content/recipe.h"

#include <cairo.h>

// The colour a + (b − a) × t, each part rounded.
Colour mix_colour(Colour a, Colour b, double t);
// Sets cr's source to the colour with the given opacity.
void set_colour(cairo_t* cr, Colour colour, double alpha = 1.0);
// Adds a rounded rectangle to cr's current path.
void rounded_rectangle(cairo_t* cr, double x, double y, double w, double h, double radius);
// Adds a closed quill-feather outline, tip at (0, 1) and top at (0, −1), to cr's current path.
void feather_path(cairo_t* cr);
// Paints the feather emblem: vane in fill, shaft and barb lines in line, in a unit box about (0,0).
void paint_feather(cairo_t* cr, Colour fill, Colour line, double line_width);
// A linear gradient pattern from colour a at (x0, y0) to colour b at (x1, y1); caller destroys it.
cairo_pattern_t* linear_gradient(double x0, double y0, double x1, double y1, Colour a, Colour b);
