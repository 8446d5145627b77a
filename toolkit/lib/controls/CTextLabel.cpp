/*
 * Implements a label that stores its own string and draws it over the background unless
 * kNoDrawStyle is set.
 */
#include "CTextLabel.h"

namespace VSTGUI {

CTextLabel::CTextLabel(const CRect& size, const std::string& text, CBitmap* background,
                       int32_t style)
    : CParamDisplay(size, background, style), labelText(text)
{
}

void CTextLabel::setText(const std::string& newText)
{
    // Identical text returns early, so no redraw is requested.
    if (labelText == newText) return;
    labelText = newText;
    setDirty();
}

void CTextLabel::draw(CDrawContext* context)
{
    if (!(getStyle() & kNoDrawStyle)) {
        drawBack(context);
        drawPlatformText(context, labelText);
    }
    setDirty(false);
}

}  // namespace VSTGUI
