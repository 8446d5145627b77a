// The pedal picture: a pink stomp box seen from above, standing on a wooden
// floor, with a cable plugged into each side and a dark foot-switch plate.
// The upper body stays free of print where the editor puts its knobs, labels
// and value fields; the plate sits under the editor's invisible foot switch.

#include "Painters.h"

#include <array>
#include <cmath>

namespace artwork {

namespace {

// The top face of the body.
constexpr double kBodyLeft = 178, kBodyRight = 554, kBodyTop = 24, kBodyBottom = 638;
constexpr double kBodyRadius = 34;
constexpr double kBodyCentreX = (kBodyLeft + kBodyRight) / 2;
constexpr double kSideDepth = 12;  // how far the side wall shows below the top face

// The foot-switch plate, inside the editor's foot-switch area.
constexpr double kPlateLeft = 230, kPlateRight = 502, kPlateTop = 388, kPlateBottom = 590;

constexpr double kJackY = 172;  // centre line of both jacks

const Rgba kPinkLight{0.97, 0.47, 0.70, 1};
const Rgba kPinkDeep{0.84, 0.27, 0.53, 1};
const Rgba kPinkShade{0.50, 0.12, 0.30, 1};

double bodyDistance(double x, double y, double drop = 0)
{
    return roundedRectDistance(x, y, kBodyLeft, kBodyTop + drop, kBodyRight, kBodyBottom + drop,
                               kBodyRadius);
}

// Oak planks running across the picture, with grain, seams and a vignette.
void paintFloor(Layer& layer)
{
    constexpr double plankHeight = 76;
    const double w = layer.width(), h = layer.height();
    for (int y = 0; y < layer.height(); ++y) {
        const int row = static_cast<int>(std::floor((y + 30) / plankHeight));
        const double inRow = std::fmod(y + 30, plankHeight);
        const double rowOffset = hashNoise(row, 3, 21) * 400;
        for (int x = 0; x < layer.width(); ++x) {
            const double along = x + rowOffset;
            const int plank = static_cast<int>(std::floor(along / 420));
            const double inPlank = std::fmod(along, 420);
            const std::uint32_t seed = static_cast<std::uint32_t>(row * 131 + plank * 17 + 1000);
            const double tone = 0.82 + 0.3 * hashNoise(row, plank, 5);
            // Grain: stretched noise bends the growth lines along the plank.
            const double warp = fractalNoise(along * 0.004, y * 0.03, seed, 4);
            const double lines = std::sin((y + warp * 60.0) * 0.55 + hashNoise(row, plank, 9) * 6);
            const double grain = std::pow(0.5 + 0.5 * lines, 5.0);
            const double fibre = hashNoise(x, y, 77) - 0.5;
            const double streak = fractalNoise(along * 0.02, y * 0.4, seed + 7, 2);
            double shade = tone * (1.0 - 0.28 * grain - 0.12 * streak + 0.06 * fibre);
            // Seams: a dark gap with a lit lip below it, and butt joints between planks.
            shade *= 0.45 + 0.55 * smoothstep(0, 2.2, inRow);
            shade *= 1 + 0.1 * (1 - smoothstep(2.5, 6, inRow));
            shade *= 0.62 + 0.38 * smoothstep(0, 1.6, std::min(inPlank, 420 - inPlank));
            // Light pooled around the pedal, dimmer towards the corners.
            const double nx = (x - w * 0.5) / (w * 0.62), ny = (y - h * 0.45) / (h * 0.7);
            shade *= 1.08 - 0.5 * smoothstep(0.25, 1.3, std::hypot(nx, ny));
            const Rgba oak{0.60 * shade, 0.40 * shade, 0.23 * shade, 1};
            layer.blend(x, y, oak, 1);
        }
    }
}

void paintBodyShadow(Layer& layer)
{
    for (int y = 0; y < layer.height(); ++y) {
        for (int x = 0; x < layer.width(); ++x) {
            const double d =
                roundedRectDistance(x + 0.5, y + 0.5, kBodyLeft + 8, kBodyTop + 14, kBodyRight + 14,
                                    kBodyBottom + kSideDepth + 14, kBodyRadius);
            layer.blend(x, y, {0.05, 0.02, 0.01, 1}, 0.7 * (1 - smoothstep(-22, 30, d)));
        }
    }
}

// The side wall below the top face and the top face itself: pink metallic
// paint, a bevel lit from the upper left, and a broad soft highlight.
void paintBody(Layer& layer)
{
    const double lightX = -0.6, lightY = -0.8;
    for (int y = 0; y < layer.height(); ++y) {
        for (int x = 0; x < layer.width(); ++x) {
            const double px = x + 0.5, py = y + 0.5;
            const double side = bodyDistance(px, py, kSideDepth);
            if (side < 1) {
                const double down = clamp01((py - kBodyTop) / (kBodyBottom - kBodyTop));
                const Rgba wall = scaled(mix(kPinkDeep, kPinkShade, 0.55 + 0.3 * down), 0.9);
                layer.blend(x, y, wall, clamp01(0.5 - side));
            }
            const double d = bodyDistance(px, py);
            if (d > 1) continue;
            const double u = (px - kBodyLeft) / (kBodyRight - kBodyLeft);
            const double v = (py - kBodyTop) / (kBodyBottom - kBodyTop);
            Rgba paint = mix(kPinkLight, kPinkDeep, clamp01(0.55 * v + 0.35 * u));
            const double flake = hashNoise(x, y, 404) - 0.5;
            paint = scaled(paint, 1 + 0.035 * flake);
            const double sheen = 1 - smoothstep(0, 330, std::hypot(px - 270, py - 130));
            paint = mix(paint, {1, 0.93, 0.97, 1}, 0.16 * sheen * sheen);
            // Bevel: the edge rounds over within a few pixels of the outline.
            constexpr double bevelWidth = 14;
            const double t = clamp01(-d / bevelWidth);
            const double edge = (1 - t) * (1 - t);
            const double nx = bodyDistance(px + 1, py) - bodyDistance(px - 1, py);
            const double ny = bodyDistance(px, py + 1) - bodyDistance(px, py - 1);
            const double length = std::hypot(nx, ny);
            const double facing = length > 0 ? (nx * lightX + ny * lightY) / length : 0;
            if (facing > 0)
                paint = mix(paint, {1, 0.92, 0.96, 1}, 0.7 * edge * facing);
            else
                paint = mix(paint, kPinkShade, -0.75 * edge * facing);
            paint = mix(paint, kPinkShade, 0.5 * smoothstep(-1.5, 0.5, d));
            layer.blend(x, y, paint, clamp01(0.5 - d));
        }
    }
}

void paintScrew(cairo_t* cr, double x, double y, double slotAngle)
{
    // Countersunk recess, then the chrome head.
    cairo_arc(cr, x + 0.5, y + 0.8, 8.5, 0, 2 * M_PI);
    setSource(cr, {0.35, 0.06, 0.2, 0.55});
    cairo_fill(cr);
    cairo_arc(cr, x, y, 7, 0, 2 * M_PI);
    cairo_pattern_t* head = cairo_pattern_create_radial(x - 2.5, y - 2.5, 0.5, x, y, 7.5);
    cairo_pattern_add_color_stop_rgb(head, 0, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(head, 0.45, 0.78, 0.78, 0.8);
    cairo_pattern_add_color_stop_rgb(head, 1, 0.38, 0.38, 0.42);
    cairo_set_source(cr, head);
    cairo_fill(cr);
    cairo_pattern_destroy(head);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, slotAngle);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (const double offset : {0.8, 0.0}) {
        cairo_move_to(cr, -4 + offset, offset);
        cairo_line_to(cr, 4 + offset, offset);
        cairo_move_to(cr, offset, -4 + offset);
        cairo_line_to(cr, offset, 4 + offset);
        if (offset > 0)
            setSource(cr, {1, 1, 1, 0.6});
        else
            setSource(cr, {0.12, 0.12, 0.14, 1});
        cairo_set_line_width(cr, 1.8);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

// A cable from a jack on the body's side: the plug leaves the side wall
// horizontally and the cable bends away across the floor. `outward` is -1 for
// the left side and +1 for the right; the curve is given in picture pixels.
struct CableCurve {
    double x1, y1, x2, y2, x3, y3;  // Bezier controls and end, starting at the plug's tail
};

void strokeCurve(cairo_t* cr, double startX, double startY, const CableCurve& c, double dx,
                 double dy)
{
    cairo_move_to(cr, startX + dx, startY + dy);
    cairo_curve_to(cr, c.x1 + dx, c.y1 + dy, c.x2 + dx, c.y2 + dy, c.x3 + dx, c.y3 + dy);
    cairo_stroke(cr);
}

void paintCable(cairo_t* cr, double outward, const CableCurve& curve)
{
    const double side = outward < 0 ? kBodyLeft : kBodyRight;
    const double tail = side + outward * 86;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Shadow on the floor, softened by widening strokes.
    for (int pass = 0; pass < 4; ++pass) {
        cairo_set_line_width(cr, 26 - pass * 4);
        setSource(cr, {0, 0, 0, 0.09});
        strokeCurve(cr, tail, kJackY, curve, 7, 11);
    }
    cairo_set_line_width(cr, 13);
    setSource(cr, {0.07, 0.07, 0.08, 1});
    strokeCurve(cr, tail, kJackY, curve, 0, 0);
    cairo_set_line_width(cr, 3);
    setSource(cr, {0.55, 0.55, 0.6, 0.45});
    strokeCurve(cr, tail, kJackY, curve, -1.5, -3);

    cairo_save(cr);
    cairo_translate(cr, side, kJackY);
    cairo_scale(cr, -outward, 1);  // draw the plug as if it left the body to the left
    // Shadow of the plug.
    roundedRectPath(cr, -88 + 6, -12 + 10, 84, 24, 6);
    setSource(cr, {0, 0, 0, 0.3});
    cairo_fill(cr);
    // Chrome sleeve and jack nut at the wall.
    cairo_rectangle(cr, -24, -8, 24, 16);
    cairo_pattern_t* sleeve = cairo_pattern_create_linear(0, -8, 0, 8);
    cairo_pattern_add_color_stop_rgb(sleeve, 0, 0.55, 0.55, 0.58);
    cairo_pattern_add_color_stop_rgb(sleeve, 0.3, 0.98, 0.98, 1);
    cairo_pattern_add_color_stop_rgb(sleeve, 1, 0.35, 0.35, 0.4);
    cairo_set_source(cr, sleeve);
    cairo_fill(cr);
    cairo_rectangle(cr, -8, -13, 8, 26);
    cairo_set_source(cr, sleeve);
    cairo_fill(cr);
    cairo_pattern_destroy(sleeve);
    // Plug housing with grip rings, then a tapered strain relief.
    roundedRectPath(cr, -70, -12, 48, 24, 5);
    cairo_pattern_t* housing = cairo_pattern_create_linear(0, -12, 0, 12);
    cairo_pattern_add_color_stop_rgb(housing, 0, 0.3, 0.3, 0.33);
    cairo_pattern_add_color_stop_rgb(housing, 0.35, 0.14, 0.14, 0.16);
    cairo_pattern_add_color_stop_rgb(housing, 1, 0.03, 0.03, 0.04);
    cairo_set_source(cr, housing);
    cairo_fill(cr);
    for (int ring = 0; ring < 5; ++ring) {
        cairo_rectangle(cr, -64 + ring * 7, -12, 2, 24);
        setSource(cr, {0, 0, 0, 0.45});
        cairo_fill(cr);
    }
    cairo_move_to(cr, -70, -9);
    cairo_line_to(cr, -88, -6.5);
    cairo_line_to(cr, -88, 6.5);
    cairo_line_to(cr, -70, 9);
    cairo_close_path(cr);
    cairo_set_source(cr, housing);
    cairo_fill(cr);
    cairo_pattern_destroy(housing);
    cairo_restore(cr);
}

// The power plug in the top wall, its cable leaving the picture upwards.
void paintPowerPlug(cairo_t* cr)
{
    const double x = kBodyCentreX;
    cairo_rectangle(cr, x - 9 + 6, 0, 18, kBodyTop + 4);
    setSource(cr, {0, 0, 0, 0.3});
    cairo_fill(cr);
    cairo_rectangle(cr, x - 11, kBodyTop - 8, 22, 12);
    cairo_pattern_t* nut = cairo_pattern_create_linear(x - 11, 0, x + 11, 0);
    cairo_pattern_add_color_stop_rgb(nut, 0, 0.5, 0.5, 0.54);
    cairo_pattern_add_color_stop_rgb(nut, 0.35, 0.97, 0.97, 1);
    cairo_pattern_add_color_stop_rgb(nut, 1, 0.32, 0.32, 0.36);
    cairo_set_source(cr, nut);
    cairo_fill(cr);
    cairo_pattern_destroy(nut);
    roundedRectPath(cr, x - 8, -4, 16, kBodyTop - 4, 3);
    cairo_pattern_t* housing = cairo_pattern_create_linear(x - 8, 0, x + 8, 0);
    cairo_pattern_add_color_stop_rgb(housing, 0, 0.28, 0.28, 0.3);
    cairo_pattern_add_color_stop_rgb(housing, 0.4, 0.13, 0.13, 0.15);
    cairo_pattern_add_color_stop_rgb(housing, 1, 0.03, 0.03, 0.04);
    cairo_set_source(cr, housing);
    cairo_fill(cr);
    cairo_pattern_destroy(housing);
}

void paintSideLettering(cairo_t* cr, const std::string& text, double x, double angle)
{
    cairo_save(cr);
    cairo_translate(cr, x, kJackY);
    cairo_rotate(cr, angle);
    textPath(cr, text, {"DejaVu Sans Bold 10px", 2.5}, 0, -4, Align::centre);
    setSource(cr, {0.45, 0.08, 0.27, 0.75});
    cairo_fill(cr);
    cairo_restore(cr);
}

// A leaf-and-moss emblem for the maker's name: a circle with a sprouting leaf.
void paintEmblem(cairo_t* cr, double x, double y, double size)
{
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_arc(cr, 0, 0, size, 0, 2 * M_PI);
    setSource(cr, {0.62, 0.85, 0.55, 1});
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    cairo_move_to(cr, 0, size * 0.65);
    cairo_curve_to(cr, -size * 0.9, size * 0.1, -size * 0.4, -size * 0.75, size * 0.35,
                   -size * 0.7);
    cairo_curve_to(cr, size * 0.5, -size * 0.1, size * 0.3, size * 0.4, 0, size * 0.65);
    cairo_fill(cr);
    cairo_restore(cr);
}

void paintPlate(cairo_t* cr, const std::string& maker)
{
    const double w = kPlateRight - kPlateLeft, h = kPlateBottom - kPlateTop;
    // Drop shadow and chrome rim.
    roundedRectPath(cr, kPlateLeft - 3, kPlateTop + 1, w + 10, h + 8, 18);
    setSource(cr, {0.3, 0.04, 0.16, 0.45});
    cairo_fill(cr);
    roundedRectPath(cr, kPlateLeft - 4, kPlateTop - 4, w + 8, h + 8, 19);
    cairo_pattern_t* rim =
        cairo_pattern_create_linear(kPlateLeft, kPlateTop, kPlateRight, kPlateBottom);
    cairo_pattern_add_color_stop_rgb(rim, 0, 0.98, 0.98, 1);
    cairo_pattern_add_color_stop_rgb(rim, 0.5, 0.6, 0.6, 0.64);
    cairo_pattern_add_color_stop_rgb(rim, 1, 0.3, 0.3, 0.34);
    cairo_set_source(cr, rim);
    cairo_fill(cr);
    cairo_pattern_destroy(rim);
    // The plate: dark, faintly lit from above.
    roundedRectPath(cr, kPlateLeft, kPlateTop, w, h, 15);
    cairo_pattern_t* plate = cairo_pattern_create_linear(0, kPlateTop, 0, kPlateBottom);
    cairo_pattern_add_color_stop_rgb(plate, 0, 0.2, 0.19, 0.22);
    cairo_pattern_add_color_stop_rgb(plate, 1, 0.07, 0.065, 0.08);
    cairo_set_source(cr, plate);
    cairo_fill(cr);
    cairo_pattern_destroy(plate);

    // Hinge across the top of the plate.
    roundedRectPath(cr, kPlateLeft + 14, kPlateTop - 16, w - 28, 13, 6);
    cairo_pattern_t* hinge = cairo_pattern_create_linear(0, kPlateTop - 16, 0, kPlateTop - 3);
    cairo_pattern_add_color_stop_rgb(hinge, 0, 0.5, 0.5, 0.54);
    cairo_pattern_add_color_stop_rgb(hinge, 0.35, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(hinge, 1, 0.35, 0.35, 0.4);
    cairo_set_source(cr, hinge);
    cairo_fill(cr);
    cairo_pattern_destroy(hinge);
    for (int knuckle = 1; knuckle < 6; ++knuckle) {
        const double x = kPlateLeft + 14 + knuckle * (w - 28) / 6;
        cairo_rectangle(cr, x - 0.75, kPlateTop - 16, 1.5, 13);
        setSource(cr, {0.2, 0.2, 0.24, 0.7});
        cairo_fill(cr);
    }

    // The product name: pink lettering with a light rim and a dark shadow.
    const TextStyle nameStyle{"DejaVu Sans Condensed Bold Oblique 44px", 1.0};
    textPath(cr, "Tarrowind", nameStyle, kBodyCentreX + 2, kPlateTop + 30, Align::centre);
    setSource(cr, {0, 0, 0, 0.7});
    cairo_fill(cr);
    textPath(cr, "Tarrowind", nameStyle, kBodyCentreX, kPlateTop + 27, Align::centre);
    cairo_pattern_t* letters = cairo_pattern_create_linear(0, kPlateTop + 27, 0, kPlateTop + 75);
    cairo_pattern_add_color_stop_rgb(letters, 0, 1, 0.86, 0.94);
    cairo_pattern_add_color_stop_rgb(letters, 0.5, 0.98, 0.5, 0.74);
    cairo_pattern_add_color_stop_rgb(letters, 1, 0.86, 0.27, 0.55);
    cairo_set_source(cr, letters);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(letters);
    setSource(cr, {1, 1, 1, 0.35});
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);

    textPath(cr, "STEREO  REVERB", {"DejaVu Sans Bold 11px", 4.5}, kBodyCentreX, kPlateTop + 90,
             Align::centre);
    setSource(cr, {0.78, 0.74, 0.8, 1});
    cairo_fill(cr);

    // Rubber tread: raised ribs catching light on their upper edge.
    for (int rib = 0; rib < 6; ++rib) {
        const double y = kPlateTop + 114 + rib * 8.5;
        roundedRectPath(cr, kPlateLeft + 30, y, w - 60, 5, 2.5);
        setSource(cr, {0.03, 0.03, 0.035, 1});
        cairo_fill(cr);
        roundedRectPath(cr, kPlateLeft + 30, y, w - 60, 1.6, 0.8);
        setSource(cr, {0.42, 0.4, 0.45, 0.6});
        cairo_fill(cr);
    }

    // The maker's name with its emblem.
    const TextStyle makerStyle{"DejaVu Sans Bold 15px", 1.2};
    double makerWidth = 0, makerHeight = 0;
    measureText(cr, maker, makerStyle, makerWidth, makerHeight);
    const double emblemSize = 8;
    const double left = kBodyCentreX - (makerWidth + 2 * emblemSize + 8) / 2;
    paintEmblem(cr, left + emblemSize, kPlateBottom - 25, emblemSize);
    textPath(cr, maker, makerStyle, left + 2 * emblemSize + 8, kPlateBottom - 32, Align::left);
    setSource(cr, {0.9, 0.88, 0.92, 1});
    cairo_fill(cr);
}

}  // namespace

void paintPedal(const Canvas& canvas, const std::string& maker)
{
    Layer ground(canvas.width(), canvas.height());
    paintFloor(ground);
    paintBodyShadow(ground);
    ground.drawOnto(canvas, 0, 0);

    cairo_t* cr = canvas.cr();
    paintCable(cr, -1, {40, 176, 70, 400, -30, 520});
    paintCable(cr, +1, {700, 168, 650, 470, 780, 600});
    paintPowerPlug(cr);

    Layer body(canvas.width(), canvas.height());
    paintBody(body);
    body.drawOnto(canvas, 0, 0);

    constexpr double inset = 22;
    const std::array<std::array<double, 3>, 4> screws{{
        {kBodyLeft + inset, kBodyTop + inset, 0.3},
        {kBodyRight - inset, kBodyTop + inset, 1.1},
        {kBodyLeft + inset, kBodyBottom - inset, 0.7},
        {kBodyRight - inset, kBodyBottom - inset, 0.15},
    }};
    for (const auto& screw : screws) paintScrew(cr, screw[0], screw[1], screw[2]);

    paintSideLettering(cr, "INPUT", kBodyLeft + 14, -M_PI / 2);
    paintSideLettering(cr, "OUTPUT", kBodyRight - 14, M_PI / 2);
    textPath(cr, "9V DC", {"DejaVu Sans Bold 9px", 2}, kBodyCentreX, kBodyTop + 9, Align::centre);
    setSource(cr, {0.45, 0.08, 0.27, 0.75});
    cairo_fill(cr);
    paintPlate(cr, maker);
}

void paintAboutPanel(const Canvas& canvas, const AboutText& text)
{
    cairo_t* cr = canvas.cr();
    constexpr double left = 214, top = 124, width = 304, height = 220;
    roundedRectPath(cr, left + 3, top + 5, width, height, 12);
    setSource(cr, {0.35, 0.05, 0.2, 0.35});
    cairo_fill(cr);
    roundedRectPath(cr, left, top, width, height, 12);
    cairo_pattern_t* card = cairo_pattern_create_linear(0, top, 0, top + height);
    cairo_pattern_add_color_stop_rgb(card, 0, 0.99, 0.97, 0.93);
    cairo_pattern_add_color_stop_rgb(card, 1, 0.93, 0.89, 0.84);
    cairo_set_source(cr, card);
    cairo_fill(cr);
    cairo_pattern_destroy(card);
    roundedRectPath(cr, left + 6.5, top + 6.5, width - 13, height - 13, 8);
    setSource(cr, {0.72, 0.2, 0.45, 0.8});
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);

    const double x = left + width / 2;
    const Rgba ink{0.22, 0.18, 0.22, 1};
    struct Line {
        std::string words;
        TextStyle style;
        double top;
        Rgba colour;
    };
    const Line lines[] = {
        {text.product,
         {"DejaVu Sans Condensed Bold Oblique 36px", 0.5},
         top + 24,
         {0.72, 0.16, 0.44, 1}},
        {text.subtitle, {"DejaVu Sans 12px", 4}, top + 74, {0.45, 0.4, 0.45, 1}},
        {text.version, {"DejaVu Sans Bold 15px", 0.5}, top + 112, ink},
        {text.vendor, {"DejaVu Sans 14px", 0.5}, top + 140, ink},
        {text.contact, {"DejaVu Sans Mono 13px", 0}, top + 166, {0.3, 0.3, 0.38, 1}},
        {"VST is a trademark of Steinberg Media Technologies GmbH",
         {"DejaVu Sans 8px", 0},
         top + 195,
         {0.5, 0.47, 0.5, 1}},
    };
    for (const Line& line : lines) {
        textPath(cr, line.words, line.style, x, line.top, Align::centre);
        setSource(cr, line.colour);
        cairo_fill(cr);
    }
    // A thin rule between the name and the details.
    cairo_move_to(cr, x - 70, top + 98.5);
    cairo_line_to(cr, x + 70, top + 98.5);
    setSource(cr, {0.72, 0.2, 0.45, 0.6});
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

}  // namespace artwork
