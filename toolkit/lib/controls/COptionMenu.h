#pragma once

#include "CMenuItem.h"
#include "CParamDisplay.h"

#include <string>
#include <vector>

namespace VSTGUI {

// A control whose value is the index of its current entry; it shows that
// entry's title. A click opens a list over the frame; choosing an entry
// sets the value and reports the change, a click elsewhere or Escape closes
// the list without a change. Adding or removing entries keeps the range at
// 0 .. number of entries - 1.
class COptionMenu : public CParamDisplay {
public:
    explicit COptionMenu(const CRect& size, IControlListener* listener = nullptr, int32_t tag = -1,
                         CBitmap* background = nullptr, CBitmap* backgroundSelected = nullptr,
                         int32_t style = 0);
    ~COptionMenu() override;

    CMenuItem* addEntry(CMenuItem* item, int32_t index = -1);
    CMenuItem* addEntry(const std::string& title, int32_t index = -1,
                        int32_t itemFlags = CMenuItem::kNoFlags);
    CMenuItem* addSeparator(int32_t index = -1);
    bool removeEntry(int32_t index);
    bool removeAllEntry();
    int32_t getNbEntries() const { return static_cast<int32_t>(entries.size()); }
    CMenuItem* getEntry(int32_t index) const;
    int32_t getCurrentIndex() const;
    CMenuItem* getCurrent() const { return getEntry(getCurrentIndex()); }
    bool setCurrent(int32_t index);
    int32_t getLastResult() const { return lastResult; }

    // Opens the list; false when there is no frame or no entry.
    bool popup();
    bool isPopupOpen() const { return popupView && popupView->isAttached(); }
    // Selects entry `index` as a user choice would (value, listener).
    void selectEntry(int32_t index);
    void closePopup();

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    bool removed(CView* parent) override;

private:
    void updateRange();

    std::vector<SharedPointer<CMenuItem>> entries;
    int32_t lastResult = -1;
    // Held so that a frame clearing its views cannot leave it dangling.
    SharedPointer<CView> popupView;
};

}  // namespace VSTGUI
