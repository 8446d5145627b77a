/*
 * Runs frames without a display. The process-wide frame factory defaults to HeadlessFrameFactory,
 * whose frames keep an OffscreenSurface sized to their rectangle, rounded up to whole pixels.
 * invalidRect() only collects dirty rectangles. flush() hands them to drawDirtyRects inside one
 * draw of the surface and records what it drew, and snapshot() or writePng() read the result. The
 * render helpers make a one-off surface for a single view or frame and return or save its pixels.
 */
#include "HeadlessFrame.h"

#include "../../CFrame.h"
#include "../DirtyRegion.h"
#include "../PngCodec.h"

#include <cmath>
#include <cstring>

namespace VSTGUI {

namespace {

// Rounds up and keeps at least 1: 10.2 gives 11, and 0 gives 1.
int32_t pixelExtent(CCoord value) { return static_cast<int32_t>(std::max(1., std::ceil(value))); }

std::shared_ptr<IPlatformFrameFactory>& currentFactory()
{
    static std::shared_ptr<IPlatformFrameFactory> factory =
        std::make_shared<HeadlessFrameFactory>();
    return factory;
}

}  // namespace

void setPlatformFrameFactory(std::shared_ptr<IPlatformFrameFactory> factory)
{
    // Passing null restores a fresh headless factory.
    currentFactory() = factory ? std::move(factory) : std::make_shared<HeadlessFrameFactory>();
}

IPlatformFrameFactory& getPlatformFrameFactory() { return *currentFactory(); }

std::unique_ptr<IPlatformFrame> HeadlessFrameFactory::createFrame(IPlatformFrameCallback* callback,
                                                                  const CRect& size, void*,
                                                                  PlatformType)
{
    return std::make_unique<HeadlessPlatformFrame>(callback, size);
}

HeadlessPlatformFrame::HeadlessPlatformFrame(IPlatformFrameCallback* frameCallback,
                                             const CRect& size)
    : callback(frameCallback), frameSize(size)
{
    recreateSurface();
}

HeadlessPlatformFrame::~HeadlessPlatformFrame() = default;

void HeadlessPlatformFrame::recreateSurface()
{
    // The old surface is freed before the new one is made, and pending rectangles are dropped; the
    // new surface stays transparent until something is invalidated again.
    surface.reset();
    surface = OffscreenSurface::create(pixelExtent(frameSize.getWidth()),
                                       pixelExtent(frameSize.getHeight()));
    pending.clear();
}

bool HeadlessPlatformFrame::getSize(CRect& size) const
{
    size = frameSize;
    return true;
}

bool HeadlessPlatformFrame::setSize(const CRect& size)
{
    // Only a change of width or height makes a new surface; a move keeps it and its pixels.
    if (size.getWidth() == frameSize.getWidth() && size.getHeight() == frameSize.getHeight()) {
        frameSize = size;
        return true;
    }
    frameSize = size;
    recreateSurface();
    return true;
}

void HeadlessPlatformFrame::invalidRect(const CRect& rect) { addDirtyRect(pending, rect); }

void HeadlessPlatformFrame::flush()
{
    // Cleared on every flush, so a flush with nothing pending reports nothing drawn.
    lastDrawn.clear();
    if (pending.empty()) return;
    std::vector<CRect> toDraw;
    // Swapping empties `pending` before drawing, so rectangles invalidated during the draw wait
    // for the next flush; with no surface the taken rectangles are dropped.
    toDraw.swap(pending);
    if (!surface) return;
    bool drawn = surface->draw([&](CDrawContext& context) {
        drawDirtyRects(context, *callback, toDraw, std::nullopt, lastDrawn, drawnTotal);
    });
    // A lost device drew nothing that lasts: the next flush draws it all again.
    if (!drawn)
        for (const CRect& rect : toDraw) addDirtyRect(pending, rect);
}

PixelBuffer HeadlessPlatformFrame::snapshot() const
{
    return surface ? surface->snapshot() : PixelBuffer();
}

bool HeadlessPlatformFrame::writePng(const std::string& path) const
{
    return encodePngFile(snapshot(), path);
}

HeadlessPlatformFrame* getHeadlessFrame(CFrame* frame)
{
    return frame ? dynamic_cast<HeadlessPlatformFrame*>(frame->getPlatformFrame()) : nullptr;
}

PixelBuffer renderViewToImage(CView* view, double scale)
{
    if (!view) return {};
    const CRect& size = view->getViewSize();
    // A 100 × 50 view at scale 2 gives a 200 × 100 image.
    auto surface = OffscreenSurface::create(pixelExtent(size.getWidth() * scale),
                                            pixelExtent(size.getHeight() * scale));
    if (!surface) return {};
    surface->draw([&](CDrawContext& context) {
        // Map the view's parent coordinates so that the view's corner lands at (0, 0).
        CDrawContext::Transform transform(
            context, CGraphicsTransform().scale(scale, scale) *
                         CGraphicsTransform().translate(-size.left, -size.top));
        // The clip is in parent coordinates, as the view's own size is.
        context.setClipRect(size);
        view->drawRect(&context, size);
    });
    return surface->snapshot();
}

bool renderViewToPng(CView* view, const std::string& path, double scale)
{
    return encodePngFile(renderViewToImage(view, scale), path);
}

PixelBuffer renderFrameToImage(CFrame* frame)
{
    if (!frame) return {};
    const CRect& size = frame->getViewSize();
    auto surface =
        OffscreenSurface::create(pixelExtent(size.getWidth()), pixelExtent(size.getHeight()));
    if (!surface) return {};
    surface->draw([&](CDrawContext& context) {
        // The rectangle covers the whole surface, in pixels.
        frame->platformDrawRect(&context, CRect(0, 0, surface->width(), surface->height()));
    });
    return surface->snapshot();
}

bool renderFrameToPng(CFrame* frame, const std::string& path)
{
    return encodePngFile(renderFrameToImage(frame), path);
}

}  // namespace VSTGUI
