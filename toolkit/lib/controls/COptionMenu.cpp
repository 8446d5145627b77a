/*
 * Implements the option menu control and the list it opens. popup places an OptionMenuPopup over
 * the whole frame and makes it modal; that view draws the entries, moves a keyboard highlight and,
 * on a choice, calls closePopup and then selectEntry on the menu. selectEntry runs a command
 * entry's target, stores the index as the value and notifies the listener. The entries vector is
 * the store both views read, and every add or remove resets the value range to 0 .. count - 1.
 */
#include "COptionMenu.h"

#include "../CFrame.h"

#include <algorithm>
#include <cmath>

namespace VSTGUI {

namespace {

// Rows use this height both when drawn and when a click is mapped back to an index, so the two
// always agree.
constexpr CCoord kRowHeight = 18;
// The list is at least this wide even under a narrower menu.
constexpr CCoord kMinimumListWidth = 80;

// The open list: a transparent view over the whole frame (so that a click
// anywhere reaches it) that draws the entries below the menu.
class OptionMenuPopup : public CView {
public:
    OptionMenuPopup(const CRect& frameArea, const CRect& list, COptionMenu* owner)
        : CView(frameArea), listRect(list), menu(owner), highlighted(owner->getCurrentIndex())
    {
        setTransparency(true);
    }

    void draw(CDrawContext* context) override
    {
        context->setFillColor(kWhiteCColor);
        context->drawRect(listRect, kDrawFilled);
        context->setFont(menu->getFont());
        int32_t current = highlighted;
        for (int32_t i = 0; i < menu->getNbEntries(); ++i) {
            CMenuItem* item = menu->getEntry(i);
            CRect row = rowRect(i);
            if (item->isSeparator()) {
                context->setFrameColor(kGreyCColor);
                // A separator is a grey line through the row's middle, floored to a whole
                // coordinate, and gets no highlight or text.
                CCoord y = std::floor(row.getCenter().y);
                context->drawLine(CPoint(row.left + 2, y), CPoint(row.right - 2, y));
                continue;
            }
            bool isHighlighted = i == current;
            if (isHighlighted) {
                context->setFillColor(CColor(60, 60, 60));
                context->drawRect(row, kDrawFilled);
            }
            // Highlighted rows get white text on dark grey; disabled rows get grey text.
            context->setFontColor(isHighlighted       ? kWhiteCColor
                                  : item->isEnabled() ? kBlackCColor
                                                      : kGreyCColor);
            context->drawString(item->getTitle(), CRect(row).inset(6, 0), kLeftText);
        }
        context->setFrameColor(kBlackCColor);
        context->setLineWidth(1);
        context->drawRect(listRect, kDrawStroked);
        setDirty(false);
    }

    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override
    {
        // Both references keep this view and the menu alive for the rest of the handler, because
        // closePopup removes this view from the frame and selectEntry notifies the listener.
        SharedPointer<CView> guard(this);
        SharedPointer<COptionMenu> owner(menu);
        if (buttons.isLeftButton() && listRect.pointInside(where)) {
            // Example: a click 40 below the list top gives 40 / 18, truncated to index 2, the
            // third row.
            auto index = static_cast<int32_t>((where.y - listRect.top) / kRowHeight);
            CMenuItem* item = menu->getEntry(index);
            // A click on a separator, title, disabled entry or below the last row is consumed and
            // leaves the list open.
            if (!item || !item->isSelectable())
                return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
            // The list is closed before the choice is applied, so the listener sees the menu
            // without its popup.
            owner->closePopup();
            owner->selectEntry(index);
            return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
        }
        // A click outside the list, or with another button, closes without changing the value.
        owner->closePopup();
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }

    // Up and Down move the highlight over selectable entries, Return
    // chooses it, Escape closes; every key is consumed while open.
    int32_t onKeyDown(VstKeyCode& keyCode) override
    {
        SharedPointer<COptionMenu> owner(menu);
        if (keyCode.virt == VKEY_ESCAPE) {
            owner->closePopup();
        } else if (keyCode.virt == VKEY_RETURN || keyCode.virt == VKEY_ENTER) {
            // The index is copied before closePopup removes this view from the frame.
            int32_t chosen = highlighted;
            CMenuItem* item = menu->getEntry(chosen);
            owner->closePopup();
            if (item && item->isSelectable()) owner->selectEntry(chosen);
        } else if (keyCode.virt == VKEY_UP || keyCode.virt == VKEY_DOWN) {
            int32_t step = keyCode.virt == VKEY_UP ? -1 : 1;
            // The search steps toward one end and stops at the first selectable entry without
            // wrapping; at an end, or with nothing selectable, the highlight stays. Example: with
            // A, a separator and B, and A highlighted, Down skips index 1 and lands on 2.
            for (int32_t i = highlighted + step; i >= 0 && i < menu->getNbEntries(); i += step) {
                if (menu->getEntry(i)->isSelectable()) {
                    highlighted = i;
                    invalid();
                    break;
                }
            }
        }
        return 1;
    }

    CRect rowRect(int32_t index) const
    {
        // Example: index 2 spans listRect.top + 36 to listRect.top + 54.
        CRect row(listRect.left, listRect.top + index * kRowHeight, listRect.right,
                  listRect.top + (index + 1) * kRowHeight);
        return row;
    }

private:
    CRect listRect;
    COptionMenu* menu;
    int32_t highlighted;
};

}  // namespace

COptionMenu::COptionMenu(const CRect& size, IControlListener* listener, int32_t tag,
                         CBitmap* background, CBitmap*, int32_t style)
    : CParamDisplay(size, background, style)
{
    setListener(listener);
    // A tag of -1 leaves the control's default tag.
    if (tag != -1) setTag(tag);
    // The range stays 0..0 until entries are added and updateRange widens it.
    setMin(0);
    setMax(0);
    setWantsFocus(true);
}

COptionMenu::~COptionMenu() = default;

void COptionMenu::updateRange()
{
    setMin(0);
    // With no entries the maximum stays 0 rather than -1.
    setMax(static_cast<float>(std::max(0, getNbEntries() - 1)));
}

CMenuItem* COptionMenu::addEntry(CMenuItem* item, int32_t index)
{
    if (!item) return nullptr;
    SharedPointer<CMenuItem> entry = owned(item);
    // A negative or past-the-end index appends; otherwise the item goes before the entry at that
    // index, shifting later entries up.
    if (index < 0 || index >= getNbEntries())
        entries.push_back(entry);
    else
        entries.insert(entries.begin() + index, entry);
    updateRange();
    setDirty();
    return item;
}

CMenuItem* COptionMenu::addEntry(const std::string& title, int32_t index, int32_t itemFlags)
{
    // The title "-" makes a separator instead of a titled entry, and itemFlags are not used.
    if (title == "-") return addSeparator(index);
    return addEntry(new CMenuItem(title, itemFlags), index);
}

CMenuItem* COptionMenu::addSeparator(int32_t index)
{
    return addEntry(new CMenuItem("", CMenuItem::kSeparator), index);
}

bool COptionMenu::removeEntry(int32_t index)
{
    if (index < 0 || index >= getNbEntries()) return false;
    entries.erase(entries.begin() + index);
    updateRange();
    setDirty();
    return true;
}

bool COptionMenu::removeAllEntry()
{
    entries.clear();
    updateRange();
    setDirty();
    return true;
}

CMenuItem* COptionMenu::getEntry(int32_t index) const
{
    if (index < 0 || index >= getNbEntries()) return nullptr;
    return entries[static_cast<size_t>(index)].get();
}

int32_t COptionMenu::getCurrentIndex() const
{
    if (entries.empty()) return -1;
    // The value is rounded and clamped: 2.6 with three entries rounds to 3 and clamps to 2. With
    // no entries -1 is returned, so getCurrent gives null.
    return std::clamp(static_cast<int32_t>(std::lround(getValue())), 0, getNbEntries() - 1);
}

bool COptionMenu::setCurrent(int32_t index)
{
    if (index < 0 || index >= getNbEntries()) return false;
    // Unlike selectEntry, this calls no valueChanged and leaves lastResult untouched.
    setValue(static_cast<float>(index));
    invalid();
    return true;
}

void COptionMenu::selectEntry(int32_t index)
{
    if (index < 0 || index >= getNbEntries()) return;
    // When a command entry's validation fails, the value and lastResult stay unchanged; the result
    // of execute does not stop the selection. An entry without a target passes validation and
    // execute returns false.
    if (auto* command = dynamic_cast<CCommandMenuItem*>(getEntry(index))) {
        if (!command->validate()) return;
        command->execute();
    }
    // lastResult and the value are set, and the listener notified, even when the index equals the
    // current one.
    lastResult = index;
    beginEdit();
    setValue(static_cast<float>(index));
    valueChanged();
    endEdit();
    invalid();
}

void COptionMenu::draw(CDrawContext* context)
{
    // kNoDrawStyle skips the background and the title alike.
    if (!(getStyle() & kNoDrawStyle)) {
        drawBack(context);
        if (CMenuItem* current = getCurrent()) drawPlatformText(context, current->getTitle());
    }
    setDirty(false);
}

CMouseEventResult COptionMenu::onMouseDown(CPoint&, const CButtonState& buttons)
{
    if (!buttons.isLeftButton()) return kMouseEventNotHandled;
    // The click is consumed even when popup declines to open.
    popup();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

bool COptionMenu::popup()
{
    CFrame* owner = getFrame();
    // A second call while the list is open does nothing.
    if (!owner || entries.empty() || isPopupOpen()) return false;
    // The menu's rectangle in the frame's child coordinates.
    CRect anchor(getViewSize());
    // Each container between the menu and the frame converts the rectangle into its parent's
    // coordinates.
    for (CView* ancestor = getParentView(); ancestor && ancestor != owner;
         ancestor = ancestor->getParentView())
        if (auto* container = dynamic_cast<CViewContainer*>(ancestor))
            container->childToParent(anchor);
    CRect area(0, 0, owner->getWidth(), owner->getHeight());
    // The frame's visible extent, mapped through the inverse of the frame transform into the same
    // coordinates as anchor.
    owner->getTransform().inverse().transform(area);
    // Example: a menu at (10, 100, 70, 120) with four entries gives a list at (10, 120, 90, 192),
    // 80 wide and 4 × 18 tall.
    CRect list(anchor.left, anchor.bottom,
               anchor.left + std::max(anchor.getWidth(), kMinimumListWidth),
               anchor.bottom + kRowHeight * getNbEntries());
    // Keep the list inside the frame: above the menu when there is no room below.
    if (list.bottom > area.bottom) list.offset(0, anchor.top - list.bottom);
    // After the flip, the top and then the right edge are clamped to the frame; for a list taller
    // than the frame the top edge takes priority.
    if (list.top < area.top) list.offset(0, area.top - list.top);
    if (list.right > area.right) list.offset(area.right - list.right, 0);
    popupView = owned<CView>(new OptionMenuPopup(area, list, this));
    popupView->remember();  // the frame's reference
    owner->addView(popupView);
    // While modal, keys and clicks go to the list until it closes.
    owner->setModalView(popupView);
    return true;
}

void COptionMenu::closePopup()
{
    if (!popupView) return;
    // popupView is cleared before the frame is touched, so a nested closePopup returns at the
    // first check; the local reference keeps the view alive through removeView.
    SharedPointer<CView> view = popupView;
    popupView = nullptr;
    if (CFrame* owner = view->getFrame()) {
        // The modal slot is cleared only when it still holds this list.
        if (owner->getModalView() == view) owner->setModalView(nullptr);
        owner->removeView(view);
    }
}

bool COptionMenu::removed(CView* parent)
{
    // Closing here keeps no list in the frame once the menu has left its parent.
    closePopup();
    return CParamDisplay::removed(parent);
}

}  // namespace VSTGUI
