#pragma once

#include "../../CDrawContext.h"

#include <cairo.h>

typedef struct _PangoLayout PangoLayout;

namespace VSTGUI {

// Draw context over a cairo surface (an image surface headless, a window
// surface on screen). Text goes through pango.
class CairoDrawContext : public CDrawContext {
public:
    // Draws on `surface` (one reference taken) whose device area is `surfaceRect`.
    CairoDrawContext(cairo_surface_t* surface, const CRect& surfaceRect);
    ~CairoDrawContext() override;
    CairoDrawContext(const CairoDrawContext&) = delete;
    CairoDrawContext& operator=(const CairoDrawContext&) = delete;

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

    cairo_t* getCairo() const { return cr; }

private:
    // Saves cairo's state, clips to the device clip and applies the current
    // transform; the destructor restores.
    class Scope {
    public:
        explicit Scope(CairoDrawContext& context);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        cairo_t* cr;
    };

    void setSourceColor(const CColor& color);
    void fillAndStroke(CDrawStyle style);
    void appendPath(const CGraphicsPath& path);
    PangoLayout* layoutFor(const std::string& text);

    cairo_t* cr;
    PangoLayout* layout = nullptr;
};

}  // namespace VSTGUI
