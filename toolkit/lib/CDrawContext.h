#pragma once

#include "CColor.h"
#include "CFontDesc.h"
#include "CGradient.h"
#include "CGraphicsPath.h"
#include "CGraphicsTransform.h"
#include "CRect.h"

#include <string>
#include <vector>

namespace VSTGUI {

class CBitmap;

enum CDrawStyle { kDrawStroked = 0, kDrawFilled, kDrawFilledAndStroked };
enum CHoriTxtAlign { kLeftText = 0, kCenterText, kRightText };

// The drawing surface views paint on. It keeps the drawing state (colours,
// line width, font, alpha, clip and a transform stack); a platform subclass
// turns the primitives into pixels. Coordinates are those of the current
// transform; the clip rectangle is kept in device space so that it survives
// transform changes.
class CDrawContext : public CBaseObject {
public:
    enum PathDrawMode { kPathFilled, kPathFilledEvenOdd, kPathStroked };

    // Pushes a transform for the lifetime of the helper (applied after the
    // current one, in the current coordinates).
    class Transform {
    public:
        Transform(CDrawContext& drawContext, const CGraphicsTransform& transform)
            : context(drawContext)
        {
            context.pushTransform(transform);
        }
        ~Transform() { context.popTransform(); }
        Transform(const Transform&) = delete;
        Transform& operator=(const Transform&) = delete;

    private:
        CDrawContext& context;
    };

    explicit CDrawContext(const CRect& surfaceRect);

    void setLineWidth(CCoord width) { state.lineWidth = width; }
    CCoord getLineWidth() const { return state.lineWidth; }
    void setFrameColor(const CColor& color) { state.frameColor = color; }
    const CColor& getFrameColor() const { return state.frameColor; }
    void setFillColor(const CColor& color) { state.fillColor = color; }
    const CColor& getFillColor() const { return state.fillColor; }
    void setFontColor(const CColor& color) { state.fontColor = color; }
    const CColor& getFontColor() const { return state.fontColor; }
    void setFont(const CFontDesc* font, CCoord size = 0, int32_t style = -1);
    const CFontDesc& getFont() const { return state.font; }
    void setGlobalAlpha(float alpha) { state.globalAlpha = alpha; }
    float getGlobalAlpha() const { return state.globalAlpha; }

    // Intersects nothing: replaces the clip with `rect` (current coordinates).
    void setClipRect(const CRect& rect);
    // The clip in current coordinates.
    CRect& getClipRect(CRect& rect) const;
    void resetClipRect();

    void saveGlobalState();
    void restoreGlobalState();

    void pushTransform(const CGraphicsTransform& transform);
    void popTransform();
    const CGraphicsTransform& getCurrentTransform() const { return state.transform; }
    const CRect& getSurfaceRect() const { return surfaceRect; }

    virtual void drawLine(const CPoint& from, const CPoint& to) = 0;
    virtual void drawLines(const std::vector<std::pair<CPoint, CPoint>>& lines);
    virtual void drawRect(const CRect& rect, CDrawStyle style = kDrawStroked) = 0;
    virtual void drawEllipse(const CRect& rect, CDrawStyle style = kDrawStroked) = 0;
    virtual void drawPolygon(const std::vector<CPoint>& points,
                             CDrawStyle style = kDrawStroked) = 0;
    virtual void drawGraphicsPath(const CGraphicsPath& path, PathDrawMode mode = kPathFilled) = 0;
    virtual void fillLinearGradient(const CGraphicsPath& path, const CGradient& gradient,
                                    const CPoint& startPoint, const CPoint& endPoint,
                                    bool evenOdd = false) = 0;
    // Copies the part of `bitmap` that starts at `offset` into `dest`,
    // unscaled and clipped to `dest`.
    virtual void drawBitmap(CBitmap* bitmap, const CRect& dest, const CPoint& offset = CPoint(),
                            float alpha = 1.f) = 0;
    // Makes the rectangle fully transparent.
    virtual void clearRect(const CRect& rect) = 0;
    // One line of text, vertically centred in `rect`.
    virtual void drawString(const std::string& text, const CRect& rect,
                            CHoriTxtAlign align = kCenterText, bool antialias = true) = 0;
    virtual CCoord getStringWidth(const std::string& text) = 0;

    SharedPointer<CGraphicsPath> createRoundRectGraphicsPath(const CRect& rect, CCoord radius);

protected:
    struct State {
        CCoord lineWidth = 1.;
        CColor frameColor = kBlackCColor;
        CColor fillColor = kWhiteCColor;
        CColor fontColor = kBlackCColor;
        CFontDesc font{"Sans", 12};
        float globalAlpha = 1.f;
        CRect deviceClip;
        CGraphicsTransform transform;
    };
    const State& currentState() const { return state; }

private:
    CRect surfaceRect;
    State state;
    std::vector<State> savedStates;
    std::vector<CGraphicsTransform> transformStack;
};

}  // namespace VSTGUI
