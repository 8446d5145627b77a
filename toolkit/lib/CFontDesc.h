#pragma once

#include "VSTGUIBase.h"

#include <string>

namespace VSTGUI {

enum CTxtFace : int32_t {
    kNormalFace = 0,
    kBoldFace = 1 << 1,
    kItalicFace = 1 << 2,
    kUnderlineFace = 1 << 3,
    kStrikethroughFace = 1 << 4,
};

// A font request: family name, size in pixels and a style word of CTxtFace
// bits. Rendering picks the nearest installed font (fontconfig).
class CFontDesc : public CBaseObject {
public:
    CFontDesc(const std::string& name = "", CCoord size = 0, int32_t style = 0)
        : fontName(name), fontSize(size), fontStyle(style)
    {
    }
    const std::string& getName() const { return fontName; }
    CCoord getSize() const { return fontSize; }
    int32_t getStyle() const { return fontStyle; }
    void setName(const std::string& name) { fontName = name; }
    void setSize(CCoord size) { fontSize = size; }
    void setStyle(int32_t style) { fontStyle = style; }

private:
    std::string fontName;
    CCoord fontSize;
    int32_t fontStyle;
};

using CFontRef = CFontDesc*;

// Built-in fonts; they live for the whole process.
extern const CFontRef kSystemFont;
extern const CFontRef kNormalFontVeryBig;
extern const CFontRef kNormalFontBig;
extern const CFontRef kNormalFont;
extern const CFontRef kNormalFontSmall;
extern const CFontRef kNormalFontSmaller;
extern const CFontRef kNormalFontVerySmall;
extern const CFontRef kSymbolFont;

// The fonts a UI description may name with a leading "~ " ("~ NormalFont");
// null for any other name.
CFontRef lookupBuiltInFont(const std::string& name);

}  // namespace VSTGUI
