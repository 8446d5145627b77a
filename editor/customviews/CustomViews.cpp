/*
 * Two views are fed from another thread through lock-free queues created with a capacity argument
 * of 15: producers enqueue, and refreshView on the GUI thread drains the queue and then
 * invalidates the view. WaveView folds each tick's samples into one peak in a ring buffer with one
 * entry per pixel column, and draw reads the ring back newest first. CustomKnobView answers a
 * presence query at once on the caller's thread and applies transparency messages later.
 */
#include "CustomViews.h"

#include <algorithm>
#include <cmath>

namespace VSTGUI {

namespace {

constexpr size_t kQueueCapacity = 15;

}  // namespace

// The history holds one entry per pixel of the initial width; a negative width gives an empty
// buffer, which refreshView and historyEntry then skip.
WaveView::WaveView(const CRect& size, IControlListener* listener, int32_t tag)
    : CControl(size, listener, tag),
      historyLength(static_cast<int32_t>(size.right - size.left)),
      history(std::make_unique<double[]>(static_cast<size_t>(std::max(historyLength, 0)))),
      samples(std::make_unique<LockFreeQueue<double, 4096>>(kQueueCapacity))
{
}

WaveView::WaveView(const WaveView& other)
    : CControl(other),
      ICustomView(other),
      centreLine(other.centreLine),
      historyLength(other.historyLength),
      history(std::make_unique<double[]>(static_cast<size_t>(std::max(historyLength, 0)))),
      samples(std::make_unique<LockFreeQueue<double, 4096>>(kQueueCapacity))
{
}

void WaveView::queueDataValue(double sample) { samples->enqueue(sample); }

void WaveView::refreshView()
{
    double sample = 0.0;
    // All samples queued since the last tick collapse into one entry, the absolute value of the
    // largest signed sample (for −0.2 and −0.8 that is 0.2). With nothing queued nothing is
    // written and the display does not scroll, though it is still redrawn.
    if (samples->dequeue(sample) && historyLength > 0) {
        double maximum = sample;
        while (samples->dequeue(sample)) maximum = std::max(maximum, sample);
        history[static_cast<size_t>(writeIndex)] = std::fabs(maximum);
        // writeIndex wraps to 0 after the last slot, so it always names the next slot to
        // overwrite.
        if (++writeIndex > historyLength - 1) writeIndex = 0;
    }
    invalid();
}

double WaveView::historyEntry(int32_t stepsBack) const
{
    if (historyLength <= 0) return 0.0;
    // Counts back from the slot before writeIndex. The remainder can be negative in C++, hence the
    // correction: length 100, writeIndex 0 and stepsBack 0 give -1 % 100 = -1, then 99.
    int32_t index = writeIndex - 1 - stepsBack;
    index %= historyLength;
    if (index < 0) index += historyLength;
    return history[static_cast<size_t>(index)];
}

void WaveView::draw(CDrawContext* context)
{
    const CRect& r = getViewSize();
    context->setLineWidth(1);
    context->setFillColor(CColor(200, 200, 200, 255));
    context->drawRect(r, kDrawFilled);
    context->setFrameColor(CColor(0, 0, 0, 255));
    context->drawRect(r, kDrawStroked);
    context->setFrameColor(CColor(32, 0, 255, 200));
    if (history && historyLength >= 2) {
        const double height = r.getHeight();
        const double centre = r.getCenter().y;
        std::vector<std::pair<CPoint, CPoint>> lines;
        for (int32_t i = 1; i < historyLength; ++i) {
            const double x = r.left + i;
            if (centreLine) {
                lines.emplace_back(CPoint(x, centre), CPoint(x, centre - 1));
                lines.emplace_back(CPoint(x, centre), CPoint(x, centre + 1));
            }
            // Column i shows the entry i−1 steps back, so the newest sits at left+1. An entry of
            // 0.5 in a 40-pixel view gives a 20-pixel bar, 10 pixels each side of the centre. A
            // bar within 2 pixels of full height is drawn full, and a zero entry becomes a
            // 0.05-pixel stub.
            double bar = height * historyEntry(i - 1);
            if (bar > height - 2) bar = height;
            const double half = bar == 0.0 ? 0.05 : bar / 2.0;
            lines.emplace_back(CPoint(x, centre), CPoint(x, centre - half));
            lines.emplace_back(CPoint(x, centre), CPoint(x, centre + half));
        }
        context->drawLines(lines);
    }
    setDirty(false);
}

CustomKnobView::CustomKnobView(const CRect& size, IControlListener* listener, int32_t tag,
                               int32_t frameCount, CCoord frameHeight, CBitmap* background,
                               const CPoint& offset)
    : CAnimKnob(size, listener, tag, frameCount, frameHeight, background, offset),
      messages(std::make_unique<LockFreeQueue<ViewMessage, 32>>(kQueueCapacity))
{
}

void CustomKnobView::deliverMessage(void* message)
{
    auto* viewMessage = static_cast<ViewMessage*>(message);
    if (viewMessage == nullptr) return;
    // The query is answered in the caller's own message before the copy is queued, so the reply is
    // there when deliverMessage returns.
    if (viewMessage->kind == ViewMessage::PresenceQuery && viewMessage->text == "Hello There!") {
        viewMessage->replyText = "I'm Here!!";
        viewMessage->replyView = this;
    }
    messages->enqueue(*viewMessage);
}

void CustomKnobView::refreshView()
{
    ViewMessage message;
    // Every queued message is drained: with several transparency messages the last one sets the
    // alpha, and other kinds are dropped.
    while (messages->dequeue(message))
        if (message.kind == ViewMessage::SetTransparency)
            setAlphaValue(static_cast<float>(message.value));
    invalid();
}

}  // namespace VSTGUI
