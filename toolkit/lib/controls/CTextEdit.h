#pragma once

#include "CTextLabel.h"

namespace VSTGUI {

// A text label the user edits in place. A click gives it the focus and
// starts editing (caret at the end); typing inserts at the caret, Backspace
// and Delete remove, Left/Right/Home/End move the caret. Enter or losing the
// focus takes the text (setText, then valueChanged when it changed); Escape
// restores the old text. With immediate text change every keystroke is
// taken at once.
class CTextEdit : public CTextLabel {
public:
    CTextEdit(const CRect& size, IControlListener* listener, int32_t tag,
              const std::string& text = "", CBitmap* background = nullptr, int32_t style = 0);

    void setImmediateTextChange(bool state) { immediateTextChange = state; }
    bool getImmediateTextChange() const { return immediateTextChange; }
    void setPlaceholderString(const std::string& text)
    {
        placeholder = text;
        setDirty();
    }
    const std::string& getPlaceholderString() const { return placeholder; }
    bool isEditingText() const { return inTextEdit; }
    // The text being typed (equals getText() when not editing).
    const std::string& getEditText() const { return inTextEdit ? editText : getText(); }
    size_t getCaretPosition() const { return caret; }

    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    int32_t onKeyDown(VstKeyCode& keyCode) override;
    void takeFocus() override;
    void looseFocus() override;
    bool removed(CView* parent) override;
    void draw(CDrawContext* context) override;

private:
    void finishEditing(bool takeText);
    void takeText(const std::string& newText);

    std::string placeholder;
    std::string editText;
    size_t caret = 0;
    bool immediateTextChange = false;
    bool inTextEdit = false;
    bool cancelled = false;
};

}  // namespace VSTGUI
