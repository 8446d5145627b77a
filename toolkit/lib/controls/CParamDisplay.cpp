/*
 * Draws a value display in two steps: drawBack fills the colour and bitmap background and strokes
 * the frame, then drawPlatformText draws the text from formatValue with an optional shadow.
 * Subclasses reuse both steps with their own text.
 */
#include "CParamDisplay.h"

#include <charconv>
#include <system_error>

namespace VSTGUI {

CParamDisplay::CParamDisplay(const CRect& size, CBitmap* background, int32_t style)
    : CControl(size, nullptr, -1, background), font(kNormalFont), displayStyle(style)
{
    // A plain display takes no keyboard focus.
    setWantsFocus(false);
}

void CParamDisplay::setFont(CFontRef newFont)
{
    // A null font is ignored and the previous font is kept.
    if (newFont) font = newFont;
    setDirty();
}

std::string CParamDisplay::formatValue() const
{
    std::string text;
    // A set function that returns true supplies the text; one returning false falls back to the
    // numeric form below.
    if (valueToString && valueToString(value, text, const_cast<CParamDisplay*>(this))) return text;
    // printf's "%.*f" in the "C" locale: a point as decimal separator whatever
    // locale the host has set. Room for any float at any uint8_t precision.
    char buffer[48 + 256];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                      std::chars_format::fixed, static_cast<int>(valuePrecision));
    // Example: 0.5 at precision 2 gives "0.50". A conversion error gives an empty string, which
    // draws nothing.
    return error == std::errc() ? std::string(buffer, end) : std::string();
}

void CParamDisplay::draw(CDrawContext* context)
{
    if (!(displayStyle & kNoDrawStyle)) {
        drawBack(context);
        drawPlatformText(context, formatValue());
    }
    setDirty(false);
}

void CParamDisplay::drawBack(CDrawContext* context)
{
    const CRect& size = getViewSize();
    bool rounded = (displayStyle & kRoundRectStyle) != 0;
    auto path = context->createRoundRectGraphicsPath(
        CRect(size).inset(frameWidth / 2., frameWidth / 2.), rounded ? roundRectRadius : 0);
    if (!getTransparency()) {
        context->setFillColor(backColor);
        context->drawGraphicsPath(*path, CDrawContext::kPathFilled);
    }
    // The bitmap is drawn over the fill colour.
    if (CBitmap* bitmap = getBackground()) bitmap->draw(context, size, backOffset);
    if (displayStyle & kNoFrame) return;
    context->setLineWidth(frameWidth);
    if (displayStyle & (k3DIn | k3DOut)) {
        // Light from the top left: the raised edge is white, the sunk one the frame colour.
        CColor topLeft = (displayStyle & k3DIn) ? frameColor : kWhiteCColor;
        CColor bottomRight = (displayStyle & k3DIn) ? kWhiteCColor : frameColor;
        CRect r(size);
        // Pulling the right and bottom edges in by 1 keeps the edge lines within the view.
        r.right -= 1;
        r.bottom -= 1;
        context->setFrameColor(topLeft);
        context->drawLine(r.getBottomLeft(), r.getTopLeft());
        context->drawLine(r.getTopLeft(), r.getTopRight());
        context->setFrameColor(bottomRight);
        context->drawLine(r.getTopRight(), r.getBottomRight());
        context->drawLine(r.getBottomRight(), r.getBottomLeft());
        // The 3D edges replace the stroked path, so no rounded outline is drawn with a 3D style.
        return;
    }
    context->setFrameColor(frameColor);
    context->drawGraphicsPath(*path, CDrawContext::kPathStroked);
}

void CParamDisplay::drawPlatformText(CDrawContext* context, const std::string& text)
{
    // An empty string draws nothing, shadow included.
    if ((displayStyle & kNoTextStyle) || text.empty()) return;
    CRect textRect(getViewSize());
    textRect.inset(textInset.x, textInset.y);
    context->setFont(font.get());
    if (displayStyle & kShadowText) {
        CRect shadowRect(textRect);
        // The shadow sits one unit down and right and is drawn first, so the main text covers it.
        shadowRect.offset(1, 1);
        context->setFontColor(shadowColor);
        context->drawString(text, shadowRect, horiTxtAlign, antialias);
    }
    context->setFontColor(fontColor);
    context->drawString(text, textRect, horiTxtAlign, antialias);
}

}  // namespace VSTGUI
