/*
 * Implements in-place text editing on top of CTextLabel. takeFocus copies the label text into
 * editText with the caret at its end. onKeyDown edits that copy while stepping the caret over
 * whole UTF-8 sequences, and finishEditing commits it through takeText, which calls setText and
 * valueChanged only on real changes. Clicks, Enter and Escape go through the owning CFrame's
 * focus. looseFocus then finishes, and the cancelled flag decides whether the text is kept.
 */
#include "CTextEdit.h"

#include "../CFrame.h"

namespace VSTGUI {

namespace {

// UTF-8 continuation bytes have the form 10xxxxxx, so masking with 0xC0 and comparing with 0x80
// detects them.
bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Steps back over continuation bytes to the previous lead byte. Position 0 stays 0.
size_t previousCharacter(const std::string& text, size_t position)
{
    if (position == 0) return 0;
    --position;
    while (position > 0 && isContinuationByte(text[position])) --position;
    return position;
}

// Returns the byte index just past the character at `position`, capped at the string size; at the
// end it returns the size, so Delete there erases nothing.
size_t nextCharacter(const std::string& text, size_t position)
{
    if (position >= text.size()) return text.size();
    ++position;
    while (position < text.size() && isContinuationByte(text[position])) ++position;
    return position;
}

// Encodes a code point as 1 to 4 UTF-8 bytes chosen by range; for example, U+00E9 gives 0xC3 0xA9.
// Values of 0x110000 or more, including negatives after the unsigned cast, give an empty string.
std::string utf8(int32_t codePoint)
{
    std::string out;
    auto c = static_cast<uint32_t>(codePoint);
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x110000) {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

}  // namespace

CTextEdit::CTextEdit(const CRect& size, IControlListener* listener, int32_t tag,
                     const std::string& text, CBitmap* background, int32_t style)
    : CTextLabel(size, text, background, style)
{
    setListener(listener);
    if (tag != -1) setTag(tag);
    setWantsFocus(true);
}

CMouseEventResult CTextEdit::onMouseDown(CPoint&, const CButtonState& buttons)
{
    if (!buttons.isLeftButton()) return kMouseEventNotHandled;
    // Asks the frame for focus rather than starting the edit here; without a frame, a click starts
    // no edit.
    if (CFrame* owner = getFrame(); owner && !inTextEdit) owner->setFocusView(this);
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

void CTextEdit::takeFocus()
{
    if (inTextEdit) return;
    inTextEdit = true;
    // Clears any earlier Escape so that it cannot discard this new edit.
    cancelled = false;
    editText = getText();
    // The caret is a byte offset into editText, not a character count.
    caret = editText.size();
    beginEdit();
    invalid();
}

// Escape sets cancelled before focus is cleared, so losing focus after Escape discards the typed
// text.
void CTextEdit::looseFocus() { finishEditing(!cancelled); }

void CTextEdit::finishEditing(bool shouldTakeText)
{
    if (!inTextEdit) return;
    // Keeps this view referenced for the rest of the call, since takeText and endEdit notify other
    // code while the view is still in use.
    SharedPointer<CTextEdit> guard(this);
    // Cleared before committing, so a re-entrant finish or focus change returns early instead of
    // committing twice.
    inTextEdit = false;
    if (shouldTakeText) takeText(editText);
    endEdit();
    invalid();
}

void CTextEdit::takeText(const std::string& newText)
{
    // Unchanged text sends no valueChanged. With immediate text change, this also makes the final
    // commit after the last keystroke a no-op.
    if (newText == getText()) return;
    setText(newText);
    valueChanged();
}

bool CTextEdit::removed(CView* parent)
{
    // Leaving the tree abandons an edit in progress.
    if (inTextEdit) {
        inTextEdit = false;
        endEdit();
    }
    return CTextLabel::removed(parent);
}

int32_t CTextEdit::onKeyDown(VstKeyCode& keyCode)
{
    // Returns -1 when not editing so the key is left to other handlers.
    if (!inTextEdit) return -1;
    SharedPointer<CTextEdit> guard(this);
    switch (keyCode.virt) {
        case VKEY_RETURN:
        case VKEY_ENTER:
            // Ends the edit through the frame's focus when a frame exists; only without a frame is
            // the edit finished directly here.
            if (CFrame* owner = getFrame())
                owner->setFocusView(nullptr);
            else
                finishEditing(true);
            return 1;
        case VKEY_ESCAPE:
            // Set before the focus change so the resulting looseFocus discards the text.
            cancelled = true;
            if (CFrame* owner = getFrame())
                owner->setFocusView(nullptr);
            else
                finishEditing(false);
            return 1;
        case VKEY_BACK:
            if (caret > 0) {
                size_t start = previousCharacter(editText, caret);
                // Erases the whole character before the caret, which may be several bytes.
                editText.erase(start, caret - start);
                caret = start;
            }
            break;
        case VKEY_DELETE:
            editText.erase(caret, nextCharacter(editText, caret) - caret);
            break;
        case VKEY_LEFT:
            caret = previousCharacter(editText, caret);
            break;
        case VKEY_RIGHT:
            caret = nextCharacter(editText, caret);
            break;
        case VKEY_HOME:
            caret = 0;
            break;
        case VKEY_SPACE:
            editText.insert(caret, 1, ' ');
            ++caret;
            break;
        case VKEY_END:
            caret = editText.size();
            break;
        default:
            // Control characters (below 32, and 127) are left unhandled. Any other character is
            // inserted as UTF-8, and the caret advances by its byte count, for example 2 for
            // U+00E9.
            if (keyCode.character < 32 || keyCode.character == 127) return -1;
            {
                std::string inserted = utf8(keyCode.character);
                editText.insert(caret, inserted);
                caret += inserted.size();
            }
            break;
    }
    // With immediate text change, every edit or caret move is committed at once.
    if (immediateTextChange) takeText(editText);
    invalid();
    return 1;
}

void CTextEdit::draw(CDrawContext* context)
{
    if (!inTextEdit) {
        if (getText().empty() && !placeholder.empty()) {
            drawBack(context);
            CColor normal = getFontColor();
            CColor faded = normal;
            // The placeholder is drawn at half the font colour's alpha, for example 255 becomes
            // 127.
            faded.alpha = static_cast<uint8_t>(normal.alpha / 2);
            setFontColor(faded);
            drawPlatformText(context, placeholder);
            // The stored font colour is restored, because setFontColor changed the label's own
            // colour.
            setFontColor(normal);
            setDirty(false);
            return;
        }
        CTextLabel::draw(context);
        return;
    }
    drawBack(context);
    drawPlatformText(context, editText);
    // Caret: where the typed text before it ends, under the label's alignment.
    CRect textRect(getViewSize());
    textRect.inset(getTextInset().x, getTextInset().y);
    context->setFont(getFont());
    // The caret's x is the aligned start of the text plus the width of the bytes before the caret.
    // For example, centred text 40 wide in a 100-wide rect starts at left + 30, and a prefix 10 px
    // wide puts the caret at left + 40.
    CCoord fullWidth = context->getStringWidth(editText);
    CCoord start = textRect.left;
    if (getHoriAlign() == kCenterText)
        start = textRect.left + (textRect.getWidth() - fullWidth) / 2.;
    else if (getHoriAlign() == kRightText)
        start = textRect.right - fullWidth;
    // Rounded to a whole pixel so the 1-px caret line falls on a pixel column.
    CCoord x = std::round(start + context->getStringWidth(editText.substr(0, caret)));
    context->setFrameColor(getFontColor());
    context->setLineWidth(1);
    context->drawLine(CPoint(x, textRect.top + 2), CPoint(x, textRect.bottom - 3));
    setDirty(false);
}

}  // namespace VSTGUI
