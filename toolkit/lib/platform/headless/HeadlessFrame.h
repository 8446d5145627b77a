#pragma once

#include "../../CBitmap.h"
#include "../IPlatformFrame.h"
#include "OffscreenSurface.h"

#include <string>
#include <vector>

namespace VSTGUI {

class CView;
class CFrame;

// A window without a display: the frame draws into an offscreen image.
// Invalidated rectangles are collected and drawn, and only those, by
// flush(); the image can then be read or saved as PNG.
class HeadlessPlatformFrame : public IPlatformFrame {
public:
    HeadlessPlatformFrame(IPlatformFrameCallback* callback, const CRect& size);
    ~HeadlessPlatformFrame() override;
    HeadlessPlatformFrame(const HeadlessPlatformFrame&) = delete;
    HeadlessPlatformFrame& operator=(const HeadlessPlatformFrame&) = delete;

    bool getSize(CRect& size) const override;
    bool setSize(const CRect& size) override;
    void invalidRect(const CRect& rect) override;
    void flush() override;

    // Rectangles waiting to be drawn (merged where they overlap).
    const std::vector<CRect>& pendingRects() const { return pending; }
    // Rectangles drawn by the last flush, and the count of all drawn so far.
    const std::vector<CRect>& lastDrawnRects() const { return lastDrawn; }
    uint64_t drawCount() const { return drawnTotal; }
    PixelBuffer snapshot() const;
    bool writePng(const std::string& path) const;

private:
    void recreateSurface();

    IPlatformFrameCallback* callback;
    CRect frameSize;
    std::unique_ptr<OffscreenSurface> surface;
    std::vector<CRect> pending;
    std::vector<CRect> lastDrawn;
    uint64_t drawnTotal = 0;
};

class HeadlessFrameFactory : public IPlatformFrameFactory {
public:
    std::unique_ptr<IPlatformFrame> createFrame(IPlatformFrameCallback* callback, const CRect& size,
                                                void* parent, PlatformType type) override;
};

// The headless window of an open frame, or null for another platform.
HeadlessPlatformFrame* getHeadlessFrame(CFrame* frame);

// Draws `view` (and its subtree) alone into an image of its size, at `scale`.
// Works for attached and detached views; needs no display.
PixelBuffer renderViewToImage(CView* view, double scale = 1.);
bool renderViewToPng(CView* view, const std::string& path, double scale = 1.);
// The whole frame as its window shows it (size and transform included).
PixelBuffer renderFrameToImage(CFrame* frame);
bool renderFrameToPng(CFrame* frame, const std::string& path);

}  // namespace VSTGUI
