#pragma once

// DirectWrite text for the Direct2D context: text formats made once per
// font and kept until the factories are released, and single-line layouts.

#include "../../CFontDesc.h"

#include <dwrite.h>

#include <string>

namespace VSTGUI {

struct TextFont {
    IDWriteTextFormat* format = nullptr;
    std::string family;  // the family actually used (after any fallback)
    double ascent = 0;   // pixels
    double descent = 0;
};

struct TextExtent {
    double width = 0;     // advance width, trailing spaces included
    double baseline = 0;  // from the layout's top
};

// The format for `font`: its family when installed, else the first
// installed of a few common families. Null when DirectWrite is unavailable.
const TextFont* textFont(const CFontDesc& font);
// One unwrapped line of UTF-8 `text` (invalid bytes become U+FFFD); null on
// failure. The caller releases it. Glyphs are hinted and advance by whole
// pixels of the device that `transform` (null: none) maps to, as pango's
// text on cairo does, so that lines measure the same on both platforms.
IDWriteTextLayout* makeTextLayout(const TextFont& font, const std::string& text,
                                  const DWRITE_MATRIX* transform);
TextExtent measureLayout(IDWriteTextLayout* layout);

}  // namespace VSTGUI
