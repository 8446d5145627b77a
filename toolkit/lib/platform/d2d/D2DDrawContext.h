#pragma once

#include "../../CBitmap.h"
#include "../../CDrawContext.h"

#include <d2d1.h>

#include <map>

namespace VSTGUI {

// Device bitmaps made from CBitmaps for one render target, kept across
// paints so that pictures are uploaded once and not on every paint. Whoever
// owns the target owns the cache and clears it whenever the target goes (a
// lost device included); it holds a reference to its target until then. The
// cache keeps the CBitmaps it holds alive.
class D2DBitmapCache {
public:
    D2DBitmapCache() = default;
    ~D2DBitmapCache();
    D2DBitmapCache(const D2DBitmapCache&) = delete;
    D2DBitmapCache& operator=(const D2DBitmapCache&) = delete;

    // The device bitmap of `bitmap` on `target` (made on first use); null
    // when it cannot be made. A different target than before empties the
    // cache first.
    ID2D1Bitmap* get(ID2D1RenderTarget* target, CBitmap* bitmap);
    void clear();

private:
    struct Entry {
        SharedPointer<CBitmap> owner;
        ID2D1Bitmap* device = nullptr;
    };
    ID2D1RenderTarget* target = nullptr;
    std::map<const CBitmap*, Entry> entries;
};

// Draw context over a Direct2D render target (a window's, or a WIC bitmap's
// headless). The caller owns the target, brackets the paint with BeginDraw
// and EndDraw (the context never calls them) and keeps the target at 96 DPI,
// so that one unit of the surface rectangle is one pixel; scaling goes
// through the context's transform as on every platform. The context's
// lifetime is one paint. Text goes through DirectWrite.
//
// Geometry follows the cairo context so that both platforms give the same
// picture: lines of odd width sit on pixel centres, stroked rectangles keep
// their outline inside, text is placed on whole pixels and centred on its
// ascent plus descent. A device resource that cannot be made (a lost device,
// say) makes the primitive that needs it draw nothing.
class D2DDrawContext : public CDrawContext {
public:
    D2DDrawContext(ID2D1RenderTarget* target, const CRect& surfaceRect);
    // With a cache that keeps device bitmaps across paints of `target`.
    D2DDrawContext(ID2D1RenderTarget* target, const CRect& surfaceRect, D2DBitmapCache* bitmaps);
    ~D2DDrawContext() override;
    D2DDrawContext(const D2DDrawContext&) = delete;
    D2DDrawContext& operator=(const D2DDrawContext&) = delete;

    void drawLine(const CPoint& from, const CPoint& to) override;
    void drawRect(const CRect& rect, CDrawStyle style = kDrawStroked) override;
    void drawEllipse(const CRect& rect, CDrawStyle style = kDrawStroked) override;
    void drawPolygon(const std::vector<CPoint>& points, CDrawStyle style = kDrawStroked) override;
    void drawGraphicsPath(const CGraphicsPath& path, PathDrawMode mode = kPathFilled) override;
    void fillLinearGradient(const CGraphicsPath& path, const CGradient& gradient,
                            const CPoint& startPoint, const CPoint& endPoint,
                            bool evenOdd = false) override;
    void drawBitmap(CBitmap* bitmap, const CRect& dest, const CPoint& offset = CPoint(),
                    float alpha = 1.f) override;
    void clearRect(const CRect& rect) override;
    void drawString(const std::string& text, const CRect& rect, CHoriTxtAlign align = kCenterText,
                    bool antialias = true) override;
    CCoord getStringWidth(const std::string& text) override;

    ID2D1RenderTarget* getRenderTarget() const { return target; }

private:
    // Clips to the device clip and applies the current transform for one
    // primitive; the destructor undoes both. `active()` is false when the
    // clip is empty: the primitive then draws nothing.
    class Scope {
    public:
        explicit Scope(D2DDrawContext& context);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        bool active() const { return pushed; }

    private:
        D2DDrawContext& context;
        bool pushed = false;
    };

    ID2D1SolidColorBrush* brush(const CColor& color);
    void fillAndStroke(ID2D1Geometry* geometry, CDrawStyle style);

    ID2D1RenderTarget* target;
    D2D1_MATRIX_3X2_F initialTransform{};
    ID2D1SolidColorBrush* solidBrush = nullptr;
    bool brushFailed = false;
    D2DBitmapCache ownBitmaps;
    D2DBitmapCache* bitmaps;
};

}  // namespace VSTGUI
