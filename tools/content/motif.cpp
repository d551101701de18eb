// The motif language of the cards recipe and its painting with Cairo.
#include "tools/content/motif.h"

#include "tools/content/style.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {

using std::numbers::pi;

// Copies up to six values into the fixed array in order; slots not given stay zero, so op('Z', {})
// yields a command whose values are all zero. Callers pass at most six values, the size of
// PathOp::values.
PathOp op(char command, std::initializer_list<double> values) {
    PathOp result;
    result.command = command;
    int i = 0;
    for (double v : values) result.values[i++] = v;
    return result;
}

// An ellipse as four cubic curves, turned by angle radians around its centre.
void add_ellipse(std::vector<PathOp>& path, double cx, double cy, double rx, double ry,
                 double angle) {
    // Distance of each control point from its curve's end, as a fraction of the radius, in the
    // usual approximation of a quarter ellipse by one cubic curve.
    const double k = 0.5522847498;
    const double c = std::cos(angle), s = std::sin(angle);
    // Maps a point from the ellipse's own frame to motif units: it rotates by angle, then shifts
    // to the centre.
    auto at = [&](double x, double y) { return std::pair{cx + x * c - y * s, cy + x * s + y * c}; };
    // The four axis ends in the order +x, +y, −x, −y; each pair of neighbours bounds one quarter.
    const double pts[4][2] = {{rx, 0}, {0, ry}, {-rx, 0}, {0, -ry}};
    auto [x0, y0] = at(rx, 0);
    path.push_back(op('M', {x0, y0}));
    // For the quarter from a to b, the first control point is a + k·b and the second is b + k·a.
    // Example: centre (0,0), rx 10, ry 5, angle 0: quarter 0 runs from (10,0) through controls
    // (10,2.76) and (5.52,5) to (0,5).
    for (int q = 0; q < 4; ++q) {
        const double* a = pts[q];
        const double* b = pts[(q + 1) % 4];
        auto [c1x, c1y] = at(a[0] + k * b[0], a[1] + k * b[1]);
        auto [c2x, c2y] = at(b[0] + k * a[0], b[1] + k * a[1]);
        auto [ex, ey] = at(b[0], b[1]);
        path.push_back(op('C', {c1x, c1y, c2x, c2y, ex, ey}));
    }
    path.push_back(op('Z', {}));
}

void add_rounded_rect(std::vector<PathOp>& path, double x, double y, double w, double h, double r) {
    // Clamps the radius to half the shorter side so opposite corner arcs at most meet. For
    // example, w 20, h 10 and r 8 give r 5.
    r = std::min(r, std::min(w, h) / 2);
    // Starts where the top edge leaves the top-left corner. Each 'A' becomes cairo_arc, which
    // first draws a straight line from the current point to the arc's start, so the four straight
    // edges come from those lines.
    path.push_back(op('M', {x + r, y}));
    path.push_back(op('A', {x + w - r, y + r, r, -pi / 2, 0}));
    path.push_back(op('A', {x + w - r, y + h - r, r, 0, pi / 2}));
    path.push_back(op('A', {x + r, y + h - r, r, pi / 2, pi}));
    path.push_back(op('A', {x + r, y + r, r, pi, 3 * pi / 2}));
    path.push_back(op('Z', {}));
}

// SVG-like path words: command letters M L C Q Z followed by their numbers (absolute only).
void add_svg_path(std::vector<PathOp>& path, const RecipeLine& line, size_t i) {
    // The current point, kept so that Q curves can be turned into cubics. M, L, C and Q update it.
    double cx = 0, cy = 0;
    // Zero means no command letter has been read yet, so a number at the start is rejected below.
    char command = 0;
    while (i < line.words.size()) {
        const std::string& word = line.words[i];
        // A one-letter word switches the command. Numbers that follow without a new letter repeat
        // the last command, as in SVG.
        if (word.size() == 1 && std::isalpha(static_cast<unsigned char>(word[0]))) {
            command = word[0];
            ++i;
            // Z takes no numbers. Because command stays 'Z', a number right after it is rejected
            // as a path that does not start with a letter.
            if (command == 'Z') {
                path.push_back(op('Z', {}));
                continue;
            }
            if (command != 'M' && command != 'L' && command != 'C' && command != 'Q')
                throw recipe_error(line,
                                   "unknown path command \"" + word + "\" (use M, L, C, Q, Z)");
        } else if (command == 0 || command == 'Z') {
            throw recipe_error(line,
                               "a path must start with a command letter, not \"" + word + "\"");
        }
        // number_word throws with the line named when words run out, so an incomplete group such
        // as "L 5" is reported.
        if (command == 'M' || command == 'L') {
            cx = number_word(line, i);
            cy = number_word(line, i + 1);
            path.push_back(op(command, {cx, cy}));
            i += 2;
            // Further pairs after M are treated as lines, like SVG's implicit lineto.
            if (command == 'M') command = 'L';
        } else if (command == 'C') {
            PathOp c = op('C', {});
            for (int k = 0; k < 6; ++k) c.values[k] = number_word(line, i + k);
            path.push_back(c);
            // The cubic's end point becomes the current point for a following Q.
            cx = c.values[4];
            cy = c.values[5];
            i += 6;
        } else if (command == 'Q') {
            // Each cubic control point lies two thirds of the way from its end toward the
            // quadratic control point. Example: from (0,0), "Q 30 60 90 0" gives controls (20,40)
            // and (50,40) and end (90,0).
            const double qx = number_word(line, i), qy = number_word(line, i + 1);
            const double ex = number_word(line, i + 2), ey = number_word(line, i + 3);
            path.push_back(op('C', {cx + 2.0 / 3 * (qx - cx), cy + 2.0 / 3 * (qy - cy),
                                    ex + 2.0 / 3 * (qx - ex), ey + 2.0 / 3 * (qy - ey), ex, ey}));
            cx = ex;
            cy = ey;
            i += 4;
        }
    }
}

} // namespace

std::vector<PathOp> parse_shape(const RecipeLine& line, size_t i) {
    // i indexes the shape name, and the shape's numbers start at i+1.
    if (i >= line.words.size()) throw recipe_error(line, "a shape is missing");
    const std::string& shape = line.words[i];
    // n(k) parses the k-th number after the shape name each time it is called, and throws with the
    // line named if that word is missing or not a number.
    auto n = [&](size_t k) { return number_word(line, i + 1 + k); };
    // The fallback is used only when the line ends before that word; a word that is present but
    // not a number still throws.
    auto optional = [&](size_t k, double fallback) {
        return i + 1 + k < line.words.size() ? n(k) : fallback;
    };
    std::vector<PathOp> path;
    if (shape == "circle") {
        // Words are cx cy r. The path starts at angle 0 on the rim, which is where the full-turn
        // arc begins, so cairo_arc adds no visible connecting line.
        path.push_back(op('M', {n(0) + n(2), n(1)}));
        path.push_back(op('A', {n(0), n(1), n(2), 0, 2 * pi}));
        path.push_back(op('Z', {}));
    } else if (shape == "ellipse") {
        // Words are cx cy rx ry and an optional turn in degrees, converted to radians here.
        add_ellipse(path, n(0), n(1), n(2), n(3), optional(4, 0) * pi / 180);
    } else if (shape == "rect") {
        // Words are x y w h and an optional corner radius, default 0.
        add_rounded_rect(path, n(0), n(1), n(2), n(3), optional(4, 0));
    } else if (shape == "poly") {
        // Counts the words after "poly". An open polyline needs an even count of at least 4, that
        // is two points; "poly 0 0 10 10" has count 4.
        const size_t count = line.words.size() - i - 1;
        if (count < 4 || count % 2 != 0)
            throw recipe_error(line, "poly needs pairs of x y, at least two");
        for (size_t k = 0; k < count; k += 2)
            path.push_back(op(k == 0 ? 'M' : 'L', {n(k), n(k + 1)}));
    } else if (shape == "closedpoly") {
        // A closed polygon needs at least three points, so the even count must be at least 6. Z
        // closes it.
        const size_t count = line.words.size() - i - 1;
        if (count < 6 || count % 2 != 0)
            throw recipe_error(line, "closedpoly needs pairs of x y, at least three");
        for (size_t k = 0; k < count; k += 2)
            path.push_back(op(k == 0 ? 'M' : 'L', {n(k), n(k + 1)}));
        path.push_back(op('Z', {}));
    } else if (shape == "star") {
        // Words are cx cy points outer inner and an optional turn in degrees. The points word sits
        // at i+3, so n(2) is skipped and the radii are n(3) and n(4).
        const int points = integer_word(line, i + 3, 2, 64);
        const double cx = n(0), cy = n(1), outer = n(3), inner = n(4);
        // Subtracting π/2 puts the first outer point straight above the centre, since y grows
        // downward, when the extra turn is 0.
        const double turn = optional(5, 0) * pi / 180 - pi / 2;
        // Builds 2·points vertices that alternate between the outer and inner radius, π/points
        // apart. Five points give ten vertices 36° apart.
        for (int k = 0; k < points * 2; ++k) {
            const double r = k % 2 == 0 ? outer : inner;
            const double a = turn + k * pi / points;
            path.push_back(op(k == 0 ? 'M' : 'L', {cx + r * std::cos(a), cy + r * std::sin(a)}));
        }
        path.push_back(op('Z', {}));
    } else if (shape == "arc") {
        // Words are cx cy r and start and end angles in degrees. The path is left open, with no Z.
        const double cx = n(0), cy = n(1), r = n(2), a0 = n(3) * pi / 180, a1 = n(4) * pi / 180;
        // Moving to the arc's start begins a new subpath exactly where cairo_arc starts.
        path.push_back(op('M', {cx + r * std::cos(a0), cy + r * std::sin(a0)}));
        path.push_back(op('A', {cx, cy, r, a0, a1}));
    } else if (shape == "path") {
        add_svg_path(path, line, i + 1);
        // This is reached only when no words follow "path", because every other word either adds a
        // command or throws.
        if (path.empty()) throw recipe_error(line, "the path is empty");
    } else {
        throw recipe_error(line,
                           "unknown shape \"" + shape +
                               "\" (use circle, ellipse, rect, poly, closedpoly, star, arc, path)");
    }
    return path;
}

Colour tone_colour(const std::string& tone, Colour card) {
    // "dark" and "deep" mix the card colour toward ink, "light" and "pale" mix it toward white,
    // each with its own weight. "paper" and "ink" are fixed colours.
    const Colour white{255, 255, 255}, ink{40, 34, 50};
    if (tone == "main") return card;
    if (tone == "dark") return mix_colour(card, ink, 0.55);
    if (tone == "deep") return mix_colour(card, ink, 0.3);
    if (tone == "light") return mix_colour(card, white, 0.45);
    if (tone == "pale") return mix_colour(card, white, 0.75);
    if (tone == "paper") return Colour{252, 248, 236};
    if (tone == "ink") return ink;
    // For #rrggbb, strtoul reads the six hex digits and must stop at the string's end, so
    // "#12zz56" falls through to the error.
    if (tone.size() == 7 && tone[0] == '#') {
        char* end = nullptr;
        const unsigned long value = std::strtoul(tone.c_str() + 1, &end, 16);
        // Shifts and truncation to uint8_t pick the bytes. Example: "#f2b233" gives red 242, green
        // 178, blue 51.
        if (*end == '\0') return Colour{uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)};
    }
    throw ContentError("unknown tone \"" + tone +
                       "\" (use main, dark, deep, light, pale, paper, ink or #rrggbb)");
}

std::vector<CardRecipe> read_card_recipes(const std::string& path) {
    std::vector<CardRecipe> cards;
    for (const RecipeLine& line : read_recipe(path)) {
        // recipe_lines drops lines without words, so words[0] always exists.
        const std::string& what = line.words[0];
        if (what == "card") {
            if (line.words.size() != 5)
                throw recipe_error(line, "expected: card name red green blue");
            // A card begins with no steps; each following fill, detail, stroke or line entry is
            // added to the most recent card.
            cards.push_back(CardRecipe{line.words[1], colour_words(line, 2), {}});
            continue;
        }
        if (cards.empty()) throw recipe_error(line, "a shape comes before the first card line");
        MotifStep step;
        // For fill and detail, the shape starts at word 2, after the instruction and the tone.
        // Stroke and line put a width there, which moves the shape to word 3.
        size_t shape_at = 2;
        if (what == "fill")
            step.kind = StepKind::Fill;
        else if (what == "detail")
            step.kind = StepKind::Detail;
        else if (what == "stroke")
            step.kind = StepKind::Stroke;
        else if (what == "line")
            step.kind = StepKind::Line;
        else
            throw recipe_error(line, "unknown instruction \"" + what +
                                         "\" (use card, fill, detail, stroke, line)");
        if (line.words.size() < 3) throw recipe_error(line, "a tone and a shape are missing");
        step.tone = line.words[1];
        // Checks the tone now only so a bad tone is reported with its line. The colour is worked
        // out again when painting. tone_colour's error names no line, so it is rethrown through
        // recipe_error.
        try {
            tone_colour(step.tone, cards.back().colour);
        } catch (const ContentError& e) {
            throw recipe_error(line, e.what());
        }
        if (step.kind == StepKind::Stroke || step.kind == StepKind::Line) {
            step.width = number_word(line, 2);
            // Fill and detail steps keep width 0 and never use it for their own painting.
            if (step.width <= 0) throw recipe_error(line, "a line width must be above zero");
            shape_at = 3;
        }
        step.path = parse_shape(line, shape_at);
        cards.back().steps.push_back(std::move(step));
    }
    return cards;
}

// Unknown command letters are skipped. For 'A', cairo_arc adds a line from any current point to
// the arc's start.
void append_path(cairo_t* cr, const std::vector<PathOp>& path) {
    for (const PathOp& p : path) {
        const double* v = p.values;
        switch (p.command) {
        case 'M':
            cairo_move_to(cr, v[0], v[1]);
            break;
        case 'L':
            cairo_line_to(cr, v[0], v[1]);
            break;
        case 'C':
            cairo_curve_to(cr, v[0], v[1], v[2], v[3], v[4], v[5]);
            break;
        case 'A':
            cairo_arc(cr, v[0], v[1], v[2], v[3], v[4]);
            break;
        case 'Z':
            cairo_close_path(cr);
            break;
        default:
            break;
        }
    }
}

void paint_motif(cairo_t* cr, const CardRecipe& card, double outline) {
    // Round caps and joins apply to both passes: the dark rims and the strokes.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    const Colour edge = tone_colour("dark", card.colour);
    // The outline goes under every silhouette shape first, so overlapping shapes share one rim.
    for (const MotifStep& step : card.steps) {
        // The first pass gives only silhouette shapes a rim.
        if (step.kind != StepKind::Fill && step.kind != StepKind::Stroke) continue;
        cairo_new_path(cr);
        append_path(cr, step.path);
        set_colour(cr, edge);
        cairo_set_line_width(cr, step.width + 2 * outline);
        // fill_preserve keeps the path so the same shape can also be stroked as its rim.
        if (step.kind == StepKind::Fill) cairo_fill_preserve(cr);
        cairo_stroke(cr);
    }
    // Every rim is painted before any body, so a rim that falls inside another silhouette shape is
    // covered and touching shapes share one outer edge.
    for (const MotifStep& step : card.steps) {
        cairo_new_path(cr);
        append_path(cr, step.path);
        set_colour(cr, tone_colour(step.tone, card.colour));
        // Fill and Detail fill their path; Stroke and Line stroke it with their own width.
        if (step.kind == StepKind::Fill || step.kind == StepKind::Detail) {
            cairo_fill(cr);
        } else {
            cairo_set_line_width(cr, step.width);
            cairo_stroke(cr);
        }
    }
}
