// Knobs, lamps, the toggle and the slider parts: small pictures shaded pixel
// by pixel, with edges anti-aliased from their exact distances.

#include "Painters.h"

#include <cmath>

namespace artwork {

namespace {

// Light comes from the upper left, as on the pedal picture.
constexpr double kLightAngle = -M_PI / 4;  // clockwise from twelve o'clock

// Coverage of a pixel by a disc edge at `edge`, for a pixel centre at `r`.
double discCoverage(double r, double edge) { return clamp01(edge - r + 0.5); }

// Projects the point onto the segment and clamps to its ends. For (0, 0)-(10, 0) and point (15,
// 3), t = 1.5 clamps to 1, so the distance is hypot(5, 3) ≈ 5.83.
double segmentDistance(double px, double py, double ax, double ay, double bx, double by)
{
    const double vx = bx - ax, vy = by - ay;
    const double t = clamp01(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy));
    return std::hypot(px - (ax + t * vx), py - (ay + t * vy));
}

// Multiplies a brightness by a tint and clamps each channel; tint channels above 1 shift the grey
// towards that colour. The result is always opaque.
Rgba grey(double value, const Rgba& tint)
{
    return {clamp01(value * tint.r), clamp01(value * tint.g), clamp01(value * tint.b), 1};
}

// Polar position of a pixel centre around (cx, cy): radius, and angle
// clockwise from twelve o'clock.
struct Polar {
    double r;
    double angle;
};
Polar polarOf(int x, int y, double cx, double cy)
{
    const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
    // Swapped atan2 arguments with -dy put angle 0 straight up and increase it clockwise in y-down
    // pixels: a pixel right of centre gives π/2.
    return {std::hypot(dx, dy), std::atan2(dx, -dy)};
}

}  // namespace

KnobLook silverKnob()
{
    return {38.0, 29.0, 40, {1.0, 1.0, 1.03, 1}, {0.97, 0.98, 1.02, 1}, {0.09, 0.09, 0.1, 1}};
}

KnobLook blueKnob()
{
    return {18.0, 13.5, 24, {0.45, 0.62, 1.1, 1}, {0.5, 0.52, 0.58, 1}, {0.97, 0.97, 0.97, 1}};
}

void paintKnob(const Canvas& canvas, double top, int frameSize, const KnobLook& look,
               double pointerAngle)
{
    // One square frame is shaded into a layer, then composited at (0, top), so several frames can
    // be stacked down one canvas.
    Layer layer(frameSize, frameSize);
    const double centre = frameSize / 2.0;
    const double R = look.skirtRadius, Rc = look.capRadius;
    // The shadow centre is offset more down than right. With R 38 the offset is 3.04, moving it
    // 1.82 px right and 4.26 px down.
    const double shadowOffset = R * 0.08;
    // A unit vector in the same clockwise-from-twelve convention as `polarOf`: angle 0 gives (0,
    // -1), straight up.
    const double pointerX = std::sin(pointerAngle), pointerY = -std::cos(pointerAngle);
    // The pointer width grows with the skirt: R 38 gives 2.69 px and R 18 gives 1.59 px.
    const double pointerWidth = R * 0.055 + 0.6;
    for (int y = 0; y < frameSize; ++y) {
        for (int x = 0; x < frameSize; ++x) {
            // Soft shadow cast down and to the right.
            const Polar shadow =
                polarOf(x, y, centre + shadowOffset * 0.6, centre + shadowOffset * 1.4);
            layer.blend(x, y, {0, 0, 0, 1},
                        0.5 * (1 - smoothstep(R - R * 0.2, R + R * 0.14, shadow.r)));

            const Polar p = polarOf(x, y, centre, centre);
            // Past R + 1 the skirt coverage is zero and the cap lies further in, so only the
            // shadow reaches these pixels.
            if (p.r > R + 1) continue;
            const double towardsLight = std::cos(p.angle - kLightAngle);
            // Skirt: knurled ridges that turn with the pointer, lit from the upper left.
            const double ridge = std::cos(look.knurlCount * (p.angle - pointerAngle));
            const double rim = smoothstep(R - 3.0, R, p.r);
            double skirt = 0.56 + 0.2 * towardsLight + 0.11 * ridge - 0.22 * rim;
            skirt += 0.12 * towardsLight * (1 - smoothstep(Rc, Rc + 3, p.r));
            // Coverage is full from R - 0.5 inwards and 0.5 at r = R, which anti-aliases the rim.
            layer.blend(x, y, grey(skirt, look.skirtTint), discCoverage(p.r, R));

            if (p.r > Rc + 1) continue;
            // Cap: spun metal, bright where the circular brushing faces the light.
            const double ringNoise = hashNoise(static_cast<int>(p.r * 2.5), 7, 11) - 0.5;
            double cap = 0.7 + 0.17 * std::cos(2 * (p.angle - kLightAngle)) +
                         0.05 * std::cos(6 * p.angle + 1.1) + 0.06 * ringNoise;
            // A narrow bevel at the cap's edge: light above left, dark below right.
            const double bevel = smoothstep(Rc - 3.5, Rc - 0.5, p.r);
            cap += bevel * 0.28 * towardsLight;
            layer.blend(x, y, grey(cap, look.capTint), discCoverage(p.r, Rc));
        }
    }
    // The pointer: an engraved line with a light lower edge.
    const double inner = R * 0.22, outer = R - 2.5;
    for (int y = 0; y < frameSize; ++y) {
        for (int x = 0; x < frameSize; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            const auto distance = [&](double ox, double oy) {
                return segmentDistance(px - ox, py - oy, centre + pointerX * inner,
                                       centre + pointerY * inner, centre + pointerX * outer,
                                       centre + pointerY * outer);
            };
            // Shifting the sample point by (0.7, 0.9) draws a faint white copy of the line down
            // and to the right. It goes first, so the pointer colour covers it except along its
            // lower-right edge.
            layer.blend(x, y, {1, 1, 1, 1},
                        0.45 * clamp01(pointerWidth + 0.5 - distance(0.7, 0.9)));
            layer.blend(x, y, look.pointer, clamp01(pointerWidth + 0.5 - distance(0, 0)));
        }
    }
    layer.drawOnto(canvas, 0, top);
}

void paintLamp(const Canvas& canvas, double top, int frameSize, bool on)
{
    Layer layer(frameSize, frameSize);
    const double centre = frameSize / 2.0;
    // For a 20 px frame the bezel radius is 7.8 and the lens radius 5.9.
    const double bezelOuter = frameSize * 0.39, lens = frameSize * 0.295;
    for (int y = 0; y < frameSize; ++y) {
        for (int x = 0; x < frameSize; ++x) {
            const Polar p = polarOf(x, y, centre, centre);
            const double towardsLight = std::cos(p.angle - kLightAngle);
            if (on) {
                // Glow spilling over the bezel onto the paint around it.
                const double glow = 1 - smoothstep(lens, centre, p.r);
                layer.blend(x, y, {1, 0.12, 0.08, 1}, 0.75 * glow * glow);
            } else {
                const Polar shadow = polarOf(x, y, centre + 0.8, centre + 1.6);
                layer.blend(x, y, {0, 0, 0, 1},
                            0.45 * (1 - smoothstep(bezelOuter - 1.5, bezelOuter + 2, shadow.r)));
            }
            // The light term flips sign halfway across the ring, so the outer half is bright to
            // the upper left and the inner half to the lower right, like a bevel.
            const double chrome = 0.62 +
                                  0.3 * towardsLight * (p.r > (bezelOuter + lens) / 2 ? 1 : -1) +
                                  0.08 * std::cos(3 * p.angle);
            layer.blend(x, y, grey(chrome, {1, 1, 1.03, 1}), discCoverage(p.r, bezelOuter));

            // Lens: a dome, brightest at its centre when lit.
            const double depth = p.r / lens;
            Rgba glass;
            if (on) {
                glass =
                    mix(Rgba{1, 0.86, 0.75, 1}, Rgba{1, 0.14, 0.1, 1}, smoothstep(0, 0.55, depth));
                glass = mix(glass, Rgba{0.78, 0.04, 0.04, 1}, smoothstep(0.6, 1.0, depth));
            } else {
                glass = mix(Rgba{0.42, 0.05, 0.06, 1}, Rgba{0.18, 0.01, 0.02, 1},
                            smoothstep(0.1, 1.0, depth));
            }
            layer.blend(x, y, glass, discCoverage(p.r, lens));
            // Specular highlight above left of the centre.
            const double hx = x + 0.5 - (centre - lens * 0.35),
                         hy = y + 0.5 - (centre - lens * 0.4);
            // Scaling hy by 1.3 squashes the highlight into a flatter ellipse, and lens coverage
            // keeps it inside the glass.
            const double highlight = 1 - smoothstep(0, lens * 0.38, std::hypot(hx, hy * 1.3));
            layer.blend(x, y, {1, 1, 1, 1},
                        (on ? 0.75 : 0.45) * highlight * discCoverage(p.r, lens));
        }
    }
    layer.drawOnto(canvas, 0, top);
}

void paintToggle(const Canvas& canvas, double top, int frameSize, bool on)
{
    cairo_t* cr = canvas.cr();
    // Drawn with vector paths in frame-centred coordinates. Save and restore undo the translation
    // for the caller.
    const double c = frameSize / 2.0;
    cairo_save(cr);
    cairo_translate(cr, c, top + c);
    // Hex nut.
    cairo_new_path(cr);
    for (int corner = 0; corner < 6; ++corner) {
        // Corners at 30° + 60° steps put vertices straight above and below the centre. With no
        // current point, the first line_to acts as a move.
        const double a = corner * M_PI / 3 + M_PI / 6;
        cairo_line_to(cr, 13 * std::cos(a), 13 * std::sin(a));
    }
    cairo_close_path(cr);
    cairo_pattern_t* nut = cairo_pattern_create_linear(-13, -13, 13, 13);
    cairo_pattern_add_color_stop_rgb(nut, 0, 0.92, 0.92, 0.94);
    cairo_pattern_add_color_stop_rgb(nut, 1, 0.42, 0.42, 0.46);
    cairo_set_source(cr, nut);
    // The path is preserved for the dark outline stroked next.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(nut);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_arc(cr, 0, 0, 6, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 0.15, 0.15, 0.17);
    cairo_fill(cr);
    // Lever: a tapered rod ending in a ball.
    const double direction = on ? -1 : 1;
    cairo_move_to(cr, -3.2, 0);
    cairo_line_to(cr, -2.0, direction * 15);
    cairo_line_to(cr, 2.0, direction * 15);
    cairo_line_to(cr, 3.2, 0);
    cairo_close_path(cr);
    cairo_pattern_t* rod = cairo_pattern_create_linear(-3, 0, 3, 0);
    cairo_pattern_add_color_stop_rgb(rod, 0, 0.55, 0.55, 0.58);
    cairo_pattern_add_color_stop_rgb(rod, 0.35, 0.98, 0.98, 1.0);
    cairo_pattern_add_color_stop_rgb(rod, 1, 0.4, 0.4, 0.44);
    cairo_set_source(cr, rod);
    cairo_fill(cr);
    cairo_pattern_destroy(rod);
    cairo_arc(cr, 0, direction * 15, 4, 0, 2 * M_PI);
    // The inner circle sits up and left of the ball's centre, placing the bright spot towards the
    // light.
    cairo_pattern_t* ball =
        cairo_pattern_create_radial(-1.5, direction * 15 - 1.5, 0.5, 0, direction * 15, 4);
    cairo_pattern_add_color_stop_rgb(ball, 0, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(ball, 1, 0.45, 0.45, 0.5);
    cairo_set_source(cr, ball);
    cairo_fill(cr);
    cairo_pattern_destroy(ball);
    cairo_restore(cr);
}

void paintSliderTrack(const Canvas& canvas)
{
    cairo_t* cr = canvas.cr();
    const double w = canvas.width(), h = canvas.height();
    cairo_set_source_rgba(cr, 0.35, 0.35, 0.38, 1);
    cairo_set_line_width(cr, 1);
    for (int tick = 0; tick <= 10; ++tick) {
        // Eleven ticks from y = 7.5 to h - 7.5. Ticks 0, 5 and 10 are longer, and the half-pixel
        // start keeps 1 px lines sharp when h is odd.
        const double y = 7.5 + tick * (h - 15) / 10;
        const double length = tick % 5 == 0 ? 7 : 4;
        cairo_move_to(cr, 2, y);
        cairo_line_to(cr, 2 + length, y);
        cairo_move_to(cr, w - 2, y);
        cairo_line_to(cr, w - 2 - length, y);
    }
    // One stroke draws every tick on both sides.
    cairo_stroke(cr);
    // A slot 6 px wide, centred, with 4 px clear at both ends.
    roundedRectPath(cr, w / 2 - 3, 4, 6, h - 8, 3);
    cairo_pattern_t* slot = cairo_pattern_create_linear(w / 2 - 3, 0, w / 2 + 3, 0);
    cairo_pattern_add_color_stop_rgb(slot, 0, 0.05, 0.05, 0.06);
    cairo_pattern_add_color_stop_rgb(slot, 1, 0.25, 0.25, 0.28);
    cairo_set_source(cr, slot);
    cairo_fill(cr);
    cairo_pattern_destroy(slot);
}

void paintSliderHandle(const Canvas& canvas)
{
    cairo_t* cr = canvas.cr();
    const double w = canvas.width(), h = canvas.height();
    // The 1 px inset keeps the outline stroke inside the canvas.
    roundedRectPath(cr, 1, 1, w - 2, h - 2, 3);
    cairo_pattern_t* body = cairo_pattern_create_linear(0, 1, 0, h - 1);
    cairo_pattern_add_color_stop_rgb(body, 0, 0.9, 0.9, 0.92);
    cairo_pattern_add_color_stop_rgb(body, 0.5, 0.66, 0.66, 0.7);
    cairo_pattern_add_color_stop_rgb(body, 1, 0.45, 0.45, 0.5);
    cairo_set_source(cr, body);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(body);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.6);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // A dark grip line across the handle's middle, 4 px in from each side.
    cairo_move_to(cr, 4, h / 2);
    cairo_line_to(cr, w - 4, h / 2);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.12);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

}  // namespace artwork
