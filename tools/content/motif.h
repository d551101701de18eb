// Card motifs: each of the 24 card pictures is described in the cards recipe as a short list of
// shapes in a 100 × 100 box (circles, ellipses, rectangles, polygons, stars, arcs and paths in
// SVG-like notation), painted in tones of the card's own colour. Shapes marked fill or stroke make
// the motif's silhouette and get a dark outline; detail and line shapes are painted on top.
#pragma once

#include "tools/content/recipe.h"

#include <cairo.h>

#include <string>
#include <vector>

// One path command in motif units: M x y, L x y, C x1 y1 x2 y2 x y, A cx cy r a0 a1 (radians), Z.
struct PathOp {
    char command = 'M';
    double values[6] = {};
};

// How a shape is painted: Fill and Stroke belong to the outlined silhouette, Detail and Line not.
enum class StepKind { Fill, Stroke, Detail, Line };

// One painted shape of a motif.
struct MotifStep {
    StepKind kind = StepKind::Fill;
    std::string tone;
    double width = 0;
    std::vector<PathOp> path;
};

// One card: its name, its colour and its shapes in painting order.
struct CardRecipe {
    std::string name;
    Colour colour;
    std::vector<MotifStep> steps;
};

// The cards of the recipe file in order; throws ContentError naming the line of a mistake.
std::vector<CardRecipe> read_card_recipes(const std::string& path);
// The shape words from word i on as path commands; throws ContentError naming the line on a
// mistake.
std::vector<PathOp> parse_shape(const RecipeLine& line, size_t i);
// The colour a tone word stands for on a card of the given colour; throws ContentError if unknown.
Colour tone_colour(const std::string& tone, Colour card);
// Paints the motif into cr, whose transformation maps the 100 × 100 box onto the target area.
void paint_motif(cairo_t* cr, const CardRecipe& card, double outline);
// Adds the path commands to cr's current path.
void append_path(cairo_t* cr, const std::vector<PathOp>& path);
