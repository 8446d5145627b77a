#pragma once

// Views a kernel can feed from its own thread through the connector's
// wrappers: the producer calls queueDataValue/deliverMessage, the GUI thread
// drains the queue in refreshView (on every editor tick).

#include "GUIInterfaces.h"
#include "LockFreeQueue.h"

#include "lib/controls/CKnob.h"

#include <memory>
#include <string>

// A message a kernel hands to a custom view's deliverMessage.
struct ViewMessage {
    enum Kind : uint32_t { Notify = 1, SetTransparency = 2, PresenceQuery = 3 };
    uint32_t kind = Notify;
    double value = 1.0;
    std::string text;
    std::string replyText;
    void* replyView = nullptr;
};

namespace VSTGUI {

// A scrolling history of signal peaks, one pixel column per refresh, the
// newest at the left edge.
class WaveView : public CControl, public ICustomView {
public:
    WaveView(const CRect& size, IControlListener* listener, int32_t tag);
    // A copy starts with an empty history and queue of its own.
    WaveView(const WaveView& other);

    void queueDataValue(double value) override;
    void refreshView() override;
    void draw(CDrawContext* context) override;
    CView* newCopy() const override { return new WaveView(*this); }

    void setCentreLine(bool on) { centreLine = on; }
    int32_t getHistoryLength() const { return historyLength; }
    // The entry `stepsBack` refreshes ago (0: the newest).
    double historyEntry(int32_t stepsBack) const;

private:
    bool centreLine = true;
    int32_t historyLength;
    std::unique_ptr<double[]> history;
    int32_t writeIndex = 0;
    std::unique_ptr<LockFreeQueue<double, 4096>> samples;
};

// An animated knob that a kernel can fade (message kind 2) and ask whether
// it is there (kind 3, "Hello There!", answered at once).
class CustomKnobView : public CAnimKnob, public ICustomView {
public:
    CustomKnobView(const CRect& size, IControlListener* listener, int32_t tag, int32_t subPixmaps,
                   CCoord heightOfOneImage, CBitmap* background, const CPoint& offset);

    void deliverMessage(void* message) override;
    void refreshView() override;

private:
    std::unique_ptr<LockFreeQueue<ViewMessage, 32>> messages;
};

}  // namespace VSTGUI
