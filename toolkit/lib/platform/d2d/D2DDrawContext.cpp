/*
 * Draws CDrawContext primitives onto a Direct2D render target that the caller owns. Each primitive
 * opens a Scope, which pushes the device clip and sets the current transform, then draws with one
 * reused solid brush or with a gradient brush made for that call. Ellipses, polygons and graphics
 * paths become path geometries through PathWriter, which replays elements into a geometry sink
 * with cairo's current-point rules and draws arcs as cubic Béziers. Bitmaps come from a
 * D2DBitmapCache keyed by CBitmap and bound to one target, and text goes through DirectWrite
 * layouts placed on whole pixels.
 */
#include "D2DDrawContext.h"

#include "D2DFactories.h"
#include "D2DText.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace VSTGUI {

namespace {

// Releases the object and nulls the pointer, so a later clear or destructor sees null and does not
// release it a second time.
template <typename T>
void releaseInto(T*& object)
{
    if (object) object->Release();
    object = nullptr;
}

// Releases a COM object at the end of a scope.
template <typename T>
class ComScope {
public:
    explicit ComScope(T* object = nullptr) : pointer(object) {}
    ~ComScope()
    {
        if (pointer) pointer->Release();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;
    T* get() const { return pointer; }
    // Hands the slot to a COM out-parameter; a pointer already held is not released first, so call
    // it only on an empty scope.
    T** out() { return &pointer; }
    explicit operator bool() const { return pointer != nullptr; }

private:
    T* pointer;
};

D2D1_POINT_2F point(double x, double y)
{
    return D2D1::Point2F(static_cast<float>(x), static_cast<float>(y));
}
D2D1_POINT_2F point(const CPoint& p) { return point(p.x, p.y); }
D2D1_RECT_F rectF(const CRect& r)
{
    return D2D1::RectF(static_cast<float>(r.left), static_cast<float>(r.top),
                       static_cast<float>(r.right), static_cast<float>(r.bottom));
}

// Matrix3x2F takes _11, _12, _21, _22, _31, _32 in that order, so t.m21 fills _12 and t.m12 fills
// _21: x' = m11 x + m12 y + dx and y' = m21 x + m22 y + dy.
D2D1_MATRIX_3X2_F toD2D(const CGraphicsTransform& t)
{
    // D2D maps x' = x _11 + y _21 + _31, y' = x _12 + y _22 + _32.
    return D2D1::Matrix3x2F(static_cast<float>(t.m11), static_cast<float>(t.m21),
                            static_cast<float>(t.m12), static_cast<float>(t.m22),
                            static_cast<float>(t.dx), static_cast<float>(t.dy));
}

// The global alpha scales the colour's own alpha and the channels are not premultiplied; a colour
// at alpha 0.5 under a global alpha of 0.5 gives 0.25.
D2D1_COLOR_F colorF(const CColor& color, float alpha)
{
    return D2D1::ColorF(static_cast<float>(color.normRed()), static_cast<float>(color.normGreen()),
                        static_cast<float>(color.normBlue()),
                        static_cast<float>(color.normAlpha()) * alpha);
}

// True only for a pure translation, where drawBitmap samples with nearest neighbour so that pixels
// drawn 1:1 stay sharp.
bool unscaled(const CGraphicsTransform& t)
{
    return t.m11 == 1. && t.m22 == 1. && t.m12 == 0. && t.m21 == 0.;
}

// Replays a CGraphicsPath into a geometry sink with cairo's path semantics:
// a line without a current point starts a subpath there, an arc joins the
// current point with a line, and after a closed subpath the next segment
// starts from the closed subpath's first point.
class PathWriter {
public:
    // The sink is not owned; the caller calls finish once after the last element.
    explicit PathWriter(ID2D1GeometrySink* geometrySink) : sink(geometrySink) {}

    void moveTo(const CPoint& p)
    {
        // A sink takes one figure at a time, so any open figure is ended open before the new one
        // begins.
        endOpenFigure();
        sink->BeginFigure(point(p), D2D1_FIGURE_BEGIN_FILLED);
        figureOpen = true;
        start = current = p;
        hasCurrent = true;
    }
    void lineTo(const CPoint& p)
    {
        if (!hasCurrent) {
            moveTo(p);
            return;
        }
        // After close, figureOpen is false but current is the closed subpath's first point, so the
        // next line starts a new figure there.
        if (!figureOpen) moveTo(current);
        sink->AddLine(point(p));
        current = p;
    }
    void close()
    {
        if (figureOpen) sink->EndFigure(D2D1_FIGURE_END_CLOSED);
        figureOpen = false;
        current = start;
    }
    // Clockwise (in y-down coordinates) from `startAngle` to `endAngle`
    // (radians), which cairo first raises by whole turns past the start.
    void arc(const CPoint& centre, double radiusX, double radiusY, double startAngle,
             double endAngle)
    {
        constexpr double kTurn = 2 * std::numbers::pi;
        // Example: a start of 3π/2 and an end of 0 raise the end by 2π·ceil(3π/2 ÷ 2π) = 2π,
        // giving a sweep of π/2. Equal angles stay equal and sweep 0.
        if (endAngle < startAngle) endAngle += kTurn * std::ceil((startAngle - endAngle) / kTurn);
        auto at = [&](double angle) {
            return CPoint(centre.x + radiusX * std::cos(angle),
                          centre.y + radiusY * std::sin(angle));
        };
        CPoint first = at(startAngle);
        // Joins the current point with a line when a figure is open; otherwise, including straight
        // after close, starts a new figure at the arc's first point.
        if (hasCurrent && figureOpen)
            lineTo(first);
        else
            moveTo(first);
        // Cubic Béziers of a quarter turn at most, as cairo draws arcs:
        // Wine's Direct2D draws nothing for arc segments, and the same curves
        // everywhere keep both platforms' pictures alike.
        double sweep = endAngle - startAngle;
        // A full turn gives 4 pieces and half a turn 2; a sweep of 0 still gives 1 piece, with
        // step and k 0, so a zero-length Bézier is added at the start point.
        auto pieces = std::max(1, static_cast<int>(std::ceil(sweep / (std::numbers::pi / 2.))));
        const double step = sweep / pieces;
        // The control-point distance for a circular arc of angle `step`; a quarter turn gives k =
        // 4/3·tan(π/8) ≈ 0.5523.
        const double k = 4. / 3. * std::tan(step / 4.);
        for (int i = 0; i < pieces; ++i) {
            const double a0 = startAngle + step * i, a1 = a0 + step;
            CPoint end = at(a1);
            // Control points lie along the tangents (−sin, cos) at a0 and a1, scaled by k and each
            // radius. The first uses current, which equals at(a0) because moveTo or lineTo to
            // `first`, and each earlier piece, left it there.
            D2D1_BEZIER_SEGMENT segment{
                point(current.x - k * radiusX * std::sin(a0),
                      current.y + k * radiusY * std::cos(a0)),
                point(end.x + k * radiusX * std::sin(a1), end.y - k * radiusY * std::cos(a1)),
                point(end)};
            sink->AddBezier(&segment);
            current = end;
        }
    }
    void rect(const CRect& r)
    {
        moveTo(r.getTopLeft());
        lineTo(CPoint(r.right, r.top));
        lineTo(CPoint(r.right, r.bottom));
        lineTo(CPoint(r.left, r.bottom));
        close();
    }
    void ellipse(const CRect& r)
    {
        // A rectangle with no width or height adds nothing and leaves the writer's state as it
        // was.
        if (r.getWidth() <= 0 || r.getHeight() <= 0) return;
        endOpenFigure();
        // Clearing the current point makes arc start a fresh figure instead of drawing a line from
        // an earlier point.
        hasCurrent = false;
        arc(r.getCenter(), r.getWidth() / 2., r.getHeight() / 2., 0, 2 * std::numbers::pi);
    }
    void roundRect(const CRect& r, double radius)
    {
        // The radius is clamped to half the shorter side; a 40 × 10 rectangle with radius 8 uses
        // 5. A radius of 0 or less gives a plain rectangle.
        radius = std::min({radius, r.getWidth() / 2., r.getHeight() / 2.});
        if (radius <= 0) {
            rect(r);
            return;
        }
        constexpr double kQuarter = std::numbers::pi / 2.;
        endOpenFigure();
        hasCurrent = false;
        // Four quarter arcs go clockwise from the top-right corner. Each arc's lineTo to its first
        // point draws the straight edge before it, and close adds the top edge.
        arc(CPoint(r.right - radius, r.top + radius), radius, radius, -kQuarter, 0);
        arc(CPoint(r.right - radius, r.bottom - radius), radius, radius, 0, kQuarter);
        arc(CPoint(r.left + radius, r.bottom - radius), radius, radius, kQuarter, 2 * kQuarter);
        arc(CPoint(r.left + radius, r.top + radius), radius, radius, 2 * kQuarter, 3 * kQuarter);
        close();
    }
    // Ends any open figure and closes the sink; no element may follow.
    void finish()
    {
        endOpenFigure();
        sink->Close();
    }

private:
    void endOpenFigure()
    {
        if (figureOpen) sink->EndFigure(D2D1_FIGURE_END_OPEN);
        figureOpen = false;
    }

    ID2D1GeometrySink* sink;
    bool figureOpen = false;
    bool hasCurrent = false;
    CPoint start, current;
};

void writePath(PathWriter& writer, const CGraphicsPath& path)
{
    using Kind = CGraphicsPath::ElementKind;
    for (const auto& e : path.getElements()) {
        switch (e.kind) {
            case Kind::kBeginSubpath:
                writer.moveTo(e.point);
                break;
            case Kind::kLine:
                writer.lineTo(e.point);
                break;
            case Kind::kRect:
                writer.rect(e.rect);
                break;
            case Kind::kEllipse:
                writer.ellipse(e.rect);
                break;
            case Kind::kRoundRect:
                writer.roundRect(e.rect, e.radius);
                break;
            case Kind::kArc: {
                // An arc element uses a circle of half the rectangle's shorter side, centred in
                // it, with angles in degrees: 90° becomes π/2.
                double radius = std::min(e.rect.getWidth(), e.rect.getHeight()) / 2.;
                writer.arc(e.rect.getCenter(), radius, radius,
                           e.startAngle * std::numbers::pi / 180.,
                           e.endAngle * std::numbers::pi / 180.);
                break;
            }
            case Kind::kClose:
                writer.close();
                break;
        }
    }
}

// A path geometry filled in by `write`; null when it cannot be made.
template <typename Write>
ID2D1PathGeometry* makeGeometry(D2D1_FILL_MODE fillMode, Write&& write)
{
    // Returns a geometry the caller must release; the sink is released by its ComScope after
    // finish closes it.
    ID2D1Factory* factory = d2dFactory();
    if (!factory) return nullptr;
    ID2D1PathGeometry* geometry = nullptr;
    if (FAILED(factory->CreatePathGeometry(&geometry))) return nullptr;
    ComScope<ID2D1GeometrySink> sink;
    // If the sink cannot be opened, the new geometry is released here, since nothing else holds
    // it.
    if (FAILED(geometry->Open(sink.out()))) {
        geometry->Release();
        return nullptr;
    }
    sink.get()->SetFillMode(fillMode);
    PathWriter writer(sink.get());
    write(writer);
    writer.finish();
    return geometry;
}

// Pixels are read as premultiplied B8G8R8A8, one 32-bit word each. pitchWords counts pixels per
// source row and is turned into bytes, so a part cut from a 100-pixel-wide bitmap still steps 400
// bytes per row.
ID2D1Bitmap* uploadPixels(ID2D1RenderTarget* target, const uint32_t* pixels, uint32_t width,
                          uint32_t height, uint32_t pitchWords)
{
    ID2D1Bitmap* device = nullptr;
    D2D1_BITMAP_PROPERTIES properties = D2D1::BitmapProperties(
        D2D1::PixelFormat(DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED));
    if (FAILED(target->CreateBitmap(D2D1::SizeU(width, height), pixels, pitchWords * 4, properties,
                                    &device)))
        return nullptr;
    return device;
}

bool fitsDevice(ID2D1RenderTarget* target, int32_t width, int32_t height)
{
    // The device's maximum bitmap size, capped at 2^30 so the int32 cast stays positive; with a
    // maximum of 16384, a 100 × 20000 strip does not fit.
    auto limit = static_cast<int32_t>(std::min<UINT32>(target->GetMaximumBitmapSize(), 1u << 30));
    return width > 0 && height > 0 && width <= limit && height <= limit;
}

}  // namespace

D2DBitmapCache::~D2DBitmapCache() { clear(); }

void D2DBitmapCache::clear()
{
    // Releases each device bitmap; clearing the map then drops the SharedPointer references to the
    // CBitmaps.
    for (auto& [key, entry] : entries) releaseInto(entry.device);
    entries.clear();
    releaseInto(target);
}

ID2D1Bitmap* D2DBitmapCache::get(ID2D1RenderTarget* renderTarget, CBitmap* bitmap)
{
    // An unloaded bitmap, or a missing target or bitmap, gives null and leaves the cache as it is.
    if (!renderTarget || !bitmap || !bitmap->isLoaded()) return nullptr;
    if (renderTarget != target) {
        clear();
        // Held, so that a new target can never reuse the address of the one
        // these device bitmaps belong to.
        target = renderTarget;
        target->AddRef();
    }
    // Entries are keyed by the CBitmap's address; the SharedPointer in each entry keeps that
    // bitmap alive, so its address cannot go to another bitmap while the entry exists.
    auto found = entries.find(bitmap);
    if (found != entries.end()) return found->second.device;
    const PixelBuffer& pixels = bitmap->getPixels();
    // A bitmap too large for the device gives null and is not cached, so drawBitmap uploads only
    // its visible part on each call. The pitch passed below equals the width because the pixels
    // are stored row after row with no padding.
    if (!fitsDevice(renderTarget, pixels.width, pixels.height)) return nullptr;
    ID2D1Bitmap* device =
        uploadPixels(renderTarget, pixels.pixels.data(), static_cast<uint32_t>(pixels.width),
                     static_cast<uint32_t>(pixels.height), static_cast<uint32_t>(pixels.width));
    // A failure is not remembered: the next paint (on a new device) tries again.
    if (device) entries.emplace(bitmap, Entry{SharedPointer<CBitmap>(bitmap), device});
    return device;
}

D2DDrawContext::Scope::Scope(D2DDrawContext& drawContext) : context(drawContext)
{
    // The device clip is in device pixels, so it is pushed under the identity transform; the
    // current transform is set afterwards for the primitive. An empty clip pushes nothing and
    // leaves the scope inactive.
    const CRect& clip = context.currentState().deviceClip;
    if (clip.isEmpty()) return;
    ID2D1RenderTarget* target = context.target;
    target->SetTransform(D2D1::Matrix3x2F::Identity());
    target->PushAxisAlignedClip(rectF(clip), D2D1_ANTIALIAS_MODE_PER_PRIMITIVE);
    target->SetTransform(toD2D(context.getCurrentTransform()));
    pushed = true;
}

D2DDrawContext::Scope::~Scope()
{
    // Pops only what the constructor pushed, then restores the transform the target had when the
    // context was made, not the one set by the constructor.
    if (!pushed) return;
    context.target->PopAxisAlignedClip();
    context.target->SetTransform(context.initialTransform);
}

D2DDrawContext::D2DDrawContext(ID2D1RenderTarget* renderTarget, const CRect& surface)
    : D2DDrawContext(renderTarget, surface, nullptr)
{
}

D2DDrawContext::D2DDrawContext(ID2D1RenderTarget* renderTarget, const CRect& surface,
                               D2DBitmapCache* bitmapCache)
    : CDrawContext(surface), target(renderTarget), bitmaps(bitmapCache ? bitmapCache : &ownBitmaps)
{
    // The target's transform at creation is recorded so that every Scope and the destructor can
    // put it back. A null target makes every drawing call return at once.
    if (target) {
        target->AddRef();
        target->GetTransform(&initialTransform);
    }
}

D2DDrawContext::~D2DDrawContext()
{
    // The brush and the context's own device bitmaps are released while the target is still
    // referenced; the target's transform is restored before the reference is dropped.
    releaseInto(solidBrush);
    ownBitmaps.clear();
    if (target) {
        target->SetTransform(initialTransform);
        target->Release();
    }
}

ID2D1SolidColorBrush* D2DDrawContext::brush(const CColor& color)
{
    D2D1_COLOR_F value = colorF(color, getGlobalAlpha());
    // One brush serves every colour and is recoloured on each call, so a returned brush is valid
    // only until the next call. The first failed creation is remembered, so later calls return
    // null without trying again for this context's lifetime.
    if (!solidBrush && !brushFailed) {
        if (FAILED(target->CreateSolidColorBrush(value, &solidBrush))) {
            solidBrush = nullptr;
            brushFailed = true;
        }
        return solidBrush;
    }
    if (solidBrush) solidBrush->SetColor(value);
    return solidBrush;
}

void D2DDrawContext::fillAndStroke(ID2D1Geometry* geometry, CDrawStyle style)
{
    if (!geometry) return;
    // Fill is drawn before stroke, so the outline lies over the fill.
    if (style == kDrawFilled || style == kDrawFilledAndStroked) {
        if (ID2D1Brush* fill = brush(getFillColor())) target->FillGeometry(geometry, fill);
    }
    if (style == kDrawStroked || style == kDrawFilledAndStroked) {
        if (ID2D1Brush* stroke = brush(getFrameColor()))
            target->DrawGeometry(geometry, stroke, static_cast<float>(getLineWidth()));
    }
}

void D2DDrawContext::drawLine(const CPoint& from, const CPoint& to)
{
    if (!target) return;
    Scope scope(*this);
    if (!scope.active()) return;
    // Odd widths on whole coordinates would straddle two pixel rows.
    double shift = static_cast<int64_t>(getLineWidth()) % 2 ? 0.5 : 0.;
    if (ID2D1Brush* stroke = brush(getFrameColor()))
        target->DrawLine(point(from.x + shift, from.y + shift), point(to.x + shift, to.y + shift),
                         stroke, static_cast<float>(getLineWidth()));
}

void D2DDrawContext::drawRect(const CRect& rect, CDrawStyle style)
{
    if (!target) return;
    Scope scope(*this);
    if (!scope.active()) return;
    if (style == kDrawFilled || style == kDrawFilledAndStroked) {
        if (ID2D1Brush* fill = brush(getFillColor())) target->FillRectangle(rectF(rect), fill);
    }
    if (style == kDrawStroked || style == kDrawFilledAndStroked) {
        CRect r(rect);
        // Keep the outline of a stroked-only rectangle inside it.
        if (style == kDrawStroked) r.inset(getLineWidth() / 2., getLineWidth() / 2.);
        if (ID2D1Brush* stroke = brush(getFrameColor()))
            target->DrawRectangle(rectF(r), stroke, static_cast<float>(getLineWidth()));
    }
}

void D2DDrawContext::drawEllipse(const CRect& rect, CDrawStyle style)
{
    // Degenerate rectangles are rejected before a Scope is opened, so no clip is pushed for them.
    if (!target || rect.getWidth() <= 0 || rect.getHeight() <= 0) return;
    Scope scope(*this);
    if (!scope.active()) return;
    ComScope<ID2D1PathGeometry> geometry(
        makeGeometry(D2D1_FILL_MODE_WINDING, [&](PathWriter& w) { w.ellipse(rect); }));
    fillAndStroke(geometry.get(), style);
}

void D2DDrawContext::drawPolygon(const std::vector<CPoint>& points, CDrawStyle style)
{
    // Fewer than two points draw nothing.
    if (!target || points.size() < 2) return;
    Scope scope(*this);
    if (!scope.active()) return;
    ComScope<ID2D1PathGeometry> geometry(makeGeometry(D2D1_FILL_MODE_WINDING, [&](PathWriter& w) {
        w.moveTo(points[0]);
        for (size_t i = 1; i < points.size(); ++i) w.lineTo(points[i]);
        // A stroke-only polygon stays open as a polyline; every other style closes the figure back
        // to the first point.
        if (style != kDrawStroked) w.close();
    }));
    fillAndStroke(geometry.get(), style);
}

void D2DDrawContext::drawGraphicsPath(const CGraphicsPath& path, PathDrawMode mode)
{
    if (!target) return;
    Scope scope(*this);
    if (!scope.active()) return;
    // Only the even-odd mode uses alternate filling; filled and stroked paths use winding.
    D2D1_FILL_MODE fillMode =
        mode == kPathFilledEvenOdd ? D2D1_FILL_MODE_ALTERNATE : D2D1_FILL_MODE_WINDING;
    ComScope<ID2D1PathGeometry> geometry(
        makeGeometry(fillMode, [&](PathWriter& w) { writePath(w, path); }));
    // Stroked mode draws with the frame colour; both fill modes fill with the fill colour and
    // differ only in fill rule.
    fillAndStroke(geometry.get(), mode == kPathStroked ? kDrawStroked : kDrawFilled);
}

void D2DDrawContext::fillLinearGradient(const CGraphicsPath& path, const CGradient& gradient,
                                        const CPoint& startPoint, const CPoint& endPoint,
                                        bool evenOdd)
{
    if (!target) return;
    Scope scope(*this);
    if (!scope.active()) return;
    ComScope<ID2D1PathGeometry> geometry(
        makeGeometry(evenOdd ? D2D1_FILL_MODE_ALTERNATE : D2D1_FILL_MODE_WINDING,
                     [&](PathWriter& w) { writePath(w, path); }));
    if (!geometry) return;
    const auto& stops = gradient.getColorStops();
    std::vector<D2D1_GRADIENT_STOP> d2dStops;
    d2dStops.reserve(stops.size());
    // Each stop's colour takes the global alpha; an empty stop list draws nothing.
    for (const auto& [position, color] : stops)
        d2dStops.push_back({static_cast<float>(position), colorF(color, getGlobalAlpha())});
    if (d2dStops.empty()) return;
    ComScope<ID2D1GradientStopCollection> collection;
    if (FAILED(target->CreateGradientStopCollection(
            d2dStops.data(), static_cast<UINT32>(d2dStops.size()), collection.out())))
        return;
    ComScope<ID2D1LinearGradientBrush> gradientBrush;
    // The start and end points are in user space; the gradient follows the transform the Scope
    // set.
    if (FAILED(target->CreateLinearGradientBrush(
            D2D1::LinearGradientBrushProperties(point(startPoint), point(endPoint)),
            collection.get(), gradientBrush.out())))
        return;
    target->FillGeometry(geometry.get(), gradientBrush.get());
}

void D2DDrawContext::drawBitmap(CBitmap* bitmap, const CRect& dest, const CPoint& offset,
                                float alpha)
{
    if (!target || !bitmap || !bitmap->isLoaded() || dest.isEmpty()) return;
    Scope scope(*this);
    if (!scope.active()) return;
    const PixelBuffer& pixels = bitmap->getPixels();
    // Null when the bitmap is too large for the device or its upload failed.
    ID2D1Bitmap* device = bitmaps->get(target, bitmap);
    ComScope<ID2D1Bitmap> part;
    // The whole bitmap is placed so that pixel `offset` lands on dest's top-left. Example: dest
    // top 10 with offset y 32 on a 320-pixel-tall strip places it from −22 to 298, and the clip to
    // dest shows the second 32-pixel frame.
    CRect placed(dest.left - offset.x, dest.top - offset.y, dest.left - offset.x + pixels.width,
                 dest.top - offset.y + pixels.height);
    if (!device) {
        // Too large for the device (a tall strip of frames): upload only the
        // part that shows.
        CRect source(offset.x, offset.y, offset.x + dest.getWidth(), offset.y + dest.getHeight());
        // The visible source is bounded to the bitmap, then rounded outwards to whole pixels.
        source.bound(CRect(0, 0, pixels.width, pixels.height));
        auto left = static_cast<int32_t>(std::floor(source.left));
        auto top = static_cast<int32_t>(std::floor(source.top));
        auto right = static_cast<int32_t>(std::ceil(source.right));
        auto bottom = static_cast<int32_t>(std::ceil(source.bottom));
        if (!fitsDevice(target, right - left, bottom - top)) return;
        *part.out() = uploadPixels(
            target,
            pixels.pixels.data() + static_cast<size_t>(top) * static_cast<size_t>(pixels.width) +
                static_cast<size_t>(left),
            static_cast<uint32_t>(right - left), static_cast<uint32_t>(bottom - top),
            static_cast<uint32_t>(pixels.width));
        device = part.get();
        if (!device) return;
        // The part is placed where its pixels sit in the whole-bitmap placement, so the picture
        // matches the cached path.
        placed = CRect(dest.left - offset.x + left, dest.top - offset.y + top,
                       dest.left - offset.x + right, dest.top - offset.y + bottom);
    }
    // Clipping to dest shows only the offset window; this clip nests inside the Scope's device
    // clip.
    target->PushAxisAlignedClip(rectF(dest), D2D1_ANTIALIAS_MODE_PER_PRIMITIVE);
    target->DrawBitmap(device, rectF(placed), alpha * getGlobalAlpha(),
                       unscaled(getCurrentTransform())
                           ? D2D1_BITMAP_INTERPOLATION_MODE_NEAREST_NEIGHBOR
                           : D2D1_BITMAP_INTERPOLATION_MODE_LINEAR);
    target->PopAxisAlignedClip();
}

void D2DDrawContext::clearRect(const CRect& rect)
{
    if (!target || rect.isEmpty()) return;
    Scope scope(*this);
    if (!scope.active()) return;
    target->PushAxisAlignedClip(rectF(rect), D2D1_ANTIALIAS_MODE_PER_PRIMITIVE);
    // Clear fills the whole target, so the pushed clip limits it to `rect`, leaving those pixels
    // fully transparent.
    target->Clear(D2D1::ColorF(0, 0, 0, 0));
    target->PopAxisAlignedClip();
}

void D2DDrawContext::drawString(const std::string& text, const CRect& rect, CHoriTxtAlign align,
                                bool antialias)
{
    if (!target || text.empty()) return;
    const TextFont* font = textFont(getFont());
    // A font that textFont cannot resolve draws nothing.
    if (!font) return;
    const CGraphicsTransform& t = getCurrentTransform();
    // Only the linear part of the current transform is given to the layout; the translation comes
    // from the transform the Scope sets.
    const DWRITE_MATRIX scale{static_cast<float>(t.m11),
                              static_cast<float>(t.m21),
                              static_cast<float>(t.m12),
                              static_cast<float>(t.m22),
                              0.f,
                              0.f};
    ComScope<IDWriteTextLayout> layout(makeTextLayout(*font, text, &scale));
    if (!layout) return;
    TextExtent extent = measureLayout(layout.get());
    // The width is rounded before alignment: in a 0..100 rectangle a width of 37.4 counts as 37,
    // so centring gives x = 31.5, which is rounded to 32 below.
    double width = std::round(extent.width);
    double x = rect.left;
    if (align == kCenterText)
        x = rect.left + (rect.getWidth() - width) / 2.;
    else if (align == kRightText)
        x = rect.right - width;
    // Centres ascent plus descent: in a rectangle 20 high with ascent 11 and descent 3, y is top +
    // 3.
    double y = rect.top + (rect.getHeight() - (font->ascent + font->descent)) / 2.;
    // The layout's first baseline lands one ascent below the rounded top.
    D2D1_POINT_2F origin = point(std::round(x), std::round(y) + font->ascent - extent.baseline);
    // The Scope opens only after the font and layout succeed, so a failed layout pushes no clip.
    Scope scope(*this);
    if (!scope.active()) return;
    ID2D1Brush* fontBrush = brush(getFontColor());
    if (!fontBrush) return;
    // The antialias mode is set on the target for this call and stays set after it.
    target->SetTextAntialiasMode(antialias ? D2D1_TEXT_ANTIALIAS_MODE_GRAYSCALE
                                           : D2D1_TEXT_ANTIALIAS_MODE_ALIASED);
    target->DrawTextLayout(origin, layout.get(), fontBrush, D2D1_DRAW_TEXT_OPTIONS_NONE);
}

CCoord D2DDrawContext::getStringWidth(const std::string& text)
{
    if (text.empty()) return 0;
    const TextFont* font = textFont(getFont());
    if (!font) return 0;
    // Measured without a transform, in the context's own units, and rounded the same way as
    // drawString.
    ComScope<IDWriteTextLayout> layout(makeTextLayout(*font, text, nullptr));
    if (!layout) return 0;
    return std::round(measureLayout(layout.get()).width);
}

}  // namespace VSTGUI
