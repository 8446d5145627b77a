/*
 * Implements the toolkit's drawing calls on a cairo context and its text on pango. Each drawing
 * call opens a Scope, which saves cairo's state, clips to the device clip, applies the current
 * transform and line width, and restores everything on exit, so no call leaks state into the next.
 * Shapes are built as cairo paths and then filled, stroked or both with colours scaled by the
 * global alpha. Font descriptions are cached per family, size and style, and one pango layout is
 * reused for all text measuring and drawing.
 */
#include "CairoDrawContext.h"

#include "../../CBitmap.h"

#include <pango/pangocairo.h>

#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <tuple>

namespace VSTGUI {

namespace {

using FontKey = std::tuple<std::string, double, int32_t>;

struct FontDescriptionDeleter {
    void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
};

// Font descriptions are built once per (family, size, style); UI thread only.
PangoFontDescription* pangoFont(const CFontDesc& font)
{
    // Entries are never removed, so the returned pointer stays owned by the cache and valid for
    // the life of the process; callers must not free it.
    static std::map<FontKey, std::unique_ptr<PangoFontDescription, FontDescriptionDeleter>> cache;
    FontKey key{font.getName(), font.getSize(), font.getStyle()};
    auto found = cache.find(key);
    if (found != cache.end()) return found->second.get();
    PangoFontDescription* description = pango_font_description_new();
    // An empty family name falls back to the generic Sans family.
    pango_font_description_set_family(description,
                                      font.getName().empty() ? "Sans" : font.getName().c_str());
    // Absolute size is in device units, so a size of 12 means 12 pixels, scaled by PANGO_SCALE
    // into pango's fixed-point units.
    pango_font_description_set_absolute_size(description, font.getSize() * PANGO_SCALE);
    if (font.getStyle() & kBoldFace)
        pango_font_description_set_weight(description, PANGO_WEIGHT_BOLD);
    if (font.getStyle() & kItalicFace)
        pango_font_description_set_style(description, PANGO_STYLE_ITALIC);
    cache.emplace(key, description);
    return description;
}

cairo_matrix_t toCairo(const CGraphicsTransform& t)
{
    cairo_matrix_t matrix;
    // cairo_matrix_init takes xx, yx, xy, yy, x0, y0, so the mapping is x' = m11·x + m12·y + dx
    // and y' = m21·x + m22·y + dy.
    cairo_matrix_init(&matrix, t.m11, t.m21, t.m12, t.m22, t.dx, t.dy);
    return matrix;
}

void roundRectPath(cairo_t* cr, const CRect& r, double radius)
{
    // The radius is clamped to half the smaller side so corner arcs never overlap: a 20×10
    // rectangle asked for radius 8 gets 5.
    radius = std::min({radius, r.getWidth() / 2., r.getHeight() / 2.});
    if (radius <= 0) {
        cairo_rectangle(cr, r.left, r.top, r.getWidth(), r.getHeight());
        return;
    }
    constexpr double kQuarter = std::numbers::pi / 2.;
    // Starting a new sub-path keeps the first arc from being joined by a line to any earlier
    // point; the corners then run clockwise from the top-right.
    cairo_new_sub_path(cr);
    cairo_arc(cr, r.right - radius, r.top + radius, radius, -kQuarter, 0);
    cairo_arc(cr, r.right - radius, r.bottom - radius, radius, 0, kQuarter);
    cairo_arc(cr, r.left + radius, r.bottom - radius, radius, kQuarter, 2 * kQuarter);
    cairo_arc(cr, r.left + radius, r.top + radius, radius, 2 * kQuarter, 3 * kQuarter);
    cairo_close_path(cr);
}

void ellipsePath(cairo_t* cr, const CRect& r)
{
    // A rectangle with no width or height adds nothing to the path.
    if (r.getWidth() <= 0 || r.getHeight() <= 0) return;
    // The scale turns a unit circle into the ellipse; cairo keeps the path after restore, so a
    // later stroke uses the unscaled matrix and an even line width.
    cairo_save(cr);
    cairo_translate(cr, r.left + r.getWidth() / 2., r.top + r.getHeight() / 2.);
    cairo_scale(cr, r.getWidth() / 2., r.getHeight() / 2.);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
    cairo_restore(cr);
}

}  // namespace

CairoDrawContext::Scope::Scope(CairoDrawContext& context) : cr(context.cr)
{
    // The clip is set before the transform is applied, so deviceClip is taken in device pixels
    // rather than in user coordinates.
    cairo_save(cr);
    const CRect& clip = context.currentState().deviceClip;
    cairo_rectangle(cr, clip.left, clip.top, clip.getWidth(), clip.getHeight());
    cairo_clip(cr);
    cairo_matrix_t matrix = toCairo(context.getCurrentTransform());
    cairo_set_matrix(cr, &matrix);
    cairo_set_line_width(cr, context.getLineWidth());
}

CairoDrawContext::Scope::~Scope() { cairo_restore(cr); }

CairoDrawContext::CairoDrawContext(cairo_surface_t* surface, const CRect& deviceRect)
    : CDrawContext(deviceRect), cr(cairo_create(surface))
{
}

CairoDrawContext::~CairoDrawContext()
{
    // The layout exists only once layoutFor has run, and it is released before the cairo context
    // it was created for.
    if (layout) g_object_unref(layout);
    cairo_destroy(cr);
}

void CairoDrawContext::setSourceColor(const CColor& color)
{
    // The global alpha multiplies the colour's own alpha: a colour at 0.5 alpha under a global
    // alpha of 0.5 is drawn at 0.25.
    cairo_set_source_rgba(cr, color.normRed(), color.normGreen(), color.normBlue(),
                          color.normAlpha() * static_cast<double>(getGlobalAlpha()));
}

void CairoDrawContext::fillAndStroke(CDrawStyle style)
{
    // For filled-and-stroked the fill preserves the path so the stroke can reuse it, and the
    // outline is painted over the fill.
    if (style == kDrawFilled || style == kDrawFilledAndStroked) {
        setSourceColor(getFillColor());
        if (style == kDrawFilledAndStroked)
            cairo_fill_preserve(cr);
        else
            cairo_fill(cr);
    }
    if (style == kDrawStroked || style == kDrawFilledAndStroked) {
        setSourceColor(getFrameColor());
        cairo_stroke(cr);
    }
    // Discards any path left over, for instance when the style matched neither branch, so it
    // cannot leak into the next shape.
    cairo_new_path(cr);
}

void CairoDrawContext::drawLine(const CPoint& from, const CPoint& to)
{
    Scope scope(*this);
    // Odd widths on whole coordinates would straddle two pixel rows.
    double shift = static_cast<int64_t>(getLineWidth()) % 2 ? 0.5 : 0.;
    cairo_move_to(cr, from.x + shift, from.y + shift);
    cairo_line_to(cr, to.x + shift, to.y + shift);
    setSourceColor(getFrameColor());
    cairo_stroke(cr);
}

void CairoDrawContext::drawRect(const CRect& rect, CDrawStyle style)
{
    Scope scope(*this);
    CRect r(rect);
    if (style == kDrawStroked) {
        // Keep the outline inside the rectangle.
        double half = getLineWidth() / 2.;
        // A 2-pixel outline insets by 1, so the stroke centred on the inset edge ends exactly at
        // the rectangle's border; other styles are not inset.
        r.inset(half, half);
    }
    cairo_rectangle(cr, r.left, r.top, r.getWidth(), r.getHeight());
    fillAndStroke(style);
}

void CairoDrawContext::drawEllipse(const CRect& rect, CDrawStyle style)
{
    Scope scope(*this);
    ellipsePath(cr, rect);
    fillAndStroke(style);
}

void CairoDrawContext::drawPolygon(const std::vector<CPoint>& points, CDrawStyle style)
{
    // Fewer than two points draws nothing; stroked polygons are left open, while filled ones close
    // back to the first point.
    if (points.size() < 2) return;
    Scope scope(*this);
    cairo_move_to(cr, points[0].x, points[0].y);
    for (size_t i = 1; i < points.size(); ++i) cairo_line_to(cr, points[i].x, points[i].y);
    if (style != kDrawStroked) cairo_close_path(cr);
    fillAndStroke(style);
}

void CairoDrawContext::appendPath(const CGraphicsPath& path)
{
    using Kind = CGraphicsPath::ElementKind;
    // Only appends to cairo's current path; the caller opens the Scope and does the filling or
    // stroking.
    for (const auto& e : path.getElements()) {
        switch (e.kind) {
            case Kind::kBeginSubpath:
                cairo_move_to(cr, e.point.x, e.point.y);
                break;
            case Kind::kLine:
                cairo_line_to(cr, e.point.x, e.point.y);
                break;
            case Kind::kRect:
                cairo_rectangle(cr, e.rect.left, e.rect.top, e.rect.getWidth(), e.rect.getHeight());
                break;
            case Kind::kEllipse:
                ellipsePath(cr, e.rect);
                break;
            case Kind::kRoundRect:
                roundRectPath(cr, e.rect, e.radius);
                break;
            case Kind::kArc: {
                CPoint centre = e.rect.getCenter();
                // The arc uses half the smaller side as its radius, angles are converted from
                // degrees to radians, and cairo joins it to any current point with a straight
                // line.
                double radius = std::min(e.rect.getWidth(), e.rect.getHeight()) / 2.;
                cairo_arc(cr, centre.x, centre.y, radius, e.startAngle * std::numbers::pi / 180.,
                          e.endAngle * std::numbers::pi / 180.);
                break;
            }
            case Kind::kClose:
                cairo_close_path(cr);
                break;
        }
    }
}

void CairoDrawContext::drawGraphicsPath(const CGraphicsPath& path, PathDrawMode mode)
{
    Scope scope(*this);
    appendPath(path);
    if (mode == kPathStroked) {
        setSourceColor(getFrameColor());
        cairo_stroke(cr);
    } else {
        // Even-odd leaves overlapping sub-paths hollow, while winding fills them when they run the
        // same way.
        cairo_set_fill_rule(
            cr, mode == kPathFilledEvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
        setSourceColor(getFillColor());
        cairo_fill(cr);
    }
}

void CairoDrawContext::fillLinearGradient(const CGraphicsPath& path, const CGradient& gradient,
                                          const CPoint& startPoint, const CPoint& endPoint,
                                          bool evenOdd)
{
    Scope scope(*this);
    appendPath(path);
    // The gradient axis is given in user coordinates, so it follows the transform that Scope
    // applied.
    cairo_pattern_t* pattern =
        cairo_pattern_create_linear(startPoint.x, startPoint.y, endPoint.x, endPoint.y);
    for (const auto& [position, color] : gradient.getColorStops())
        cairo_pattern_add_color_stop_rgba(
            pattern, position, color.normRed(), color.normGreen(), color.normBlue(),
            color.normAlpha() * static_cast<double>(getGlobalAlpha()));
    cairo_set_source(cr, pattern);
    cairo_set_fill_rule(cr, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr);
    // The local reference is dropped after the fill; cairo keeps its own while the pattern is the
    // source, until the Scope restores.
    cairo_pattern_destroy(pattern);
}

void CairoDrawContext::drawBitmap(CBitmap* bitmap, const CRect& dest, const CPoint& offset,
                                  float alpha)
{
    // A null or unloaded bitmap draws nothing.
    if (!bitmap || !bitmap->isLoaded()) return;
    const PixelBuffer& pixels = bitmap->getPixels();
    // The buffer is packed ARGB32, which is cairo's stride for that format.
    cairo_surface_t* image = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(pixels.pixels.data())),
        CAIRO_FORMAT_ARGB32, pixels.width, pixels.height, pixels.width * 4);
    Scope scope(*this);
    cairo_rectangle(cr, dest.left, dest.top, dest.getWidth(), dest.getHeight());
    cairo_clip(cr);
    // The image origin is shifted so pixel `offset` of the bitmap lands at dest's top-left: offset
    // (10,0) with dest.left 100 places the origin at x 90.
    cairo_set_source_surface(cr, image, dest.left - offset.x, dest.top - offset.y);
    const CGraphicsTransform& t = getCurrentTransform();
    // Only a pure translation uses the fast nearest filter; any scale, skew or rotation uses the
    // smoother filter.
    bool unscaled = t.m11 == 1. && t.m22 == 1. && t.m12 == 0. && t.m21 == 0.;
    cairo_pattern_set_filter(cairo_get_source(cr),
                             unscaled ? CAIRO_FILTER_FAST : CAIRO_FILTER_GOOD);
    // The bitmap's alpha is combined with the global alpha, so 0.5 under a global 0.5 paints at
    // 0.25.
    cairo_paint_with_alpha(cr, static_cast<double>(alpha * getGlobalAlpha()));
    cairo_surface_destroy(image);
}

void CairoDrawContext::clearRect(const CRect& rect)
{
    Scope scope(*this);
    // The CLEAR operator makes the area fully transparent instead of painting a colour; Scope's
    // restore puts the previous operator back.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_rectangle(cr, rect.left, rect.top, rect.getWidth(), rect.getHeight());
    cairo_fill(cr);
}

PangoLayout* CairoDrawContext::layoutFor(const std::string& text)
{
    if (!layout) layout = pango_cairo_create_layout(cr);
    // Refreshing the layout before each use makes it follow cr's current transform and font
    // options, including the antialias choice drawString has just set.
    pango_cairo_update_layout(cr, layout);
    pango_layout_set_font_description(layout, pangoFont(getFont()));
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    return layout;
}

void CairoDrawContext::drawString(const std::string& text, const CRect& rect, CHoriTxtAlign align,
                                  bool antialias)
{
    // An empty string draws nothing.
    if (text.empty()) return;
    Scope scope(*this);
    cairo_font_options_t* options = cairo_font_options_create();
    // The options are set before layoutFor so that pango picks them up when it refreshes the
    // layout.
    cairo_font_options_set_antialias(options,
                                     antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
    PangoLayout* textLayout = layoutFor(text);
    PangoRectangle logical;
    pango_layout_get_pixel_extents(textLayout, nullptr, &logical);
    double x = rect.left;
    if (align == kCenterText)
        x = rect.left + (rect.getWidth() - logical.width) / 2.;
    else if (align == kRightText)
        x = rect.right - logical.width;
    // Text is centred vertically by its logical height: a 20-pixel-high rect with 14-pixel text
    // starts 3 pixels below the top.
    double y = rect.top + (rect.getHeight() - logical.height) / 2.;
    setSourceColor(getFontColor());
    // Rounding to whole pixels keeps glyphs from being smeared across pixel boundaries.
    cairo_move_to(cr, std::round(x), std::round(y));
    pango_cairo_show_layout(cr, textLayout);
}

CCoord CairoDrawContext::getStringWidth(const std::string& text)
{
    // An empty string measures 0 without touching the layout; otherwise the width is pango's
    // logical width in pixels.
    if (text.empty()) return 0;
    PangoRectangle logical;
    pango_layout_get_pixel_extents(layoutFor(text), nullptr, &logical);
    return logical.width;
}

}  // namespace VSTGUI
