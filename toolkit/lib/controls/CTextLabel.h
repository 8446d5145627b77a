#pragma once

#include "CParamDisplay.h"

namespace VSTGUI {

// A CParamDisplay that shows its own text instead of its value.
class CTextLabel : public CParamDisplay {
public:
    explicit CTextLabel(const CRect& size, const std::string& text = "",
                        CBitmap* background = nullptr, int32_t style = 0);

    virtual void setText(const std::string& newText);
    const std::string& getText() const { return labelText; }
    void draw(CDrawContext* context) override;

private:
    std::string labelText;
};

}  // namespace VSTGUI
