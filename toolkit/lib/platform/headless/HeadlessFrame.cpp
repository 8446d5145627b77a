#include "HeadlessFrame.h"

#include "../../CFrame.h"
#include "../DirtyRegion.h"
#include "../cairo/CairoDrawContext.h"
#include "../cairo/CairoPng.h"

#include <cmath>
#include <cstring>

namespace VSTGUI {

namespace {

int32_t pixelExtent(CCoord value) { return static_cast<int32_t>(std::max(1., std::ceil(value))); }

PixelBuffer copySurface(cairo_surface_t* surface)
{
    PixelBuffer pixels;
    cairo_surface_flush(surface);
    pixels.width = cairo_image_surface_get_width(surface);
    pixels.height = cairo_image_surface_get_height(surface);
    auto stride = static_cast<size_t>(cairo_image_surface_get_stride(surface));
    auto rowBytes = static_cast<size_t>(pixels.width) * 4;
    pixels.pixels.resize(static_cast<size_t>(pixels.width) * static_cast<size_t>(pixels.height));
    const unsigned char* source = cairo_image_surface_get_data(surface);
    auto* target = reinterpret_cast<unsigned char*>(pixels.pixels.data());
    for (size_t row = 0; row < static_cast<size_t>(pixels.height); ++row)
        std::memcpy(target + row * rowBytes, source + row * stride, rowBytes);
    return pixels;
}

std::shared_ptr<IPlatformFrameFactory>& currentFactory()
{
    static std::shared_ptr<IPlatformFrameFactory> factory =
        std::make_shared<HeadlessFrameFactory>();
    return factory;
}

}  // namespace

void setPlatformFrameFactory(std::shared_ptr<IPlatformFrameFactory> factory)
{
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

HeadlessPlatformFrame::~HeadlessPlatformFrame()
{
    if (surface) cairo_surface_destroy(surface);
}

void HeadlessPlatformFrame::recreateSurface()
{
    if (surface) cairo_surface_destroy(surface);
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelExtent(frameSize.getWidth()),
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
    lastDrawn.clear();
    if (pending.empty()) return;
    std::vector<CRect> toDraw;
    toDraw.swap(pending);
    CRect surfaceRect(0, 0, cairo_image_surface_get_width(surface),
                      cairo_image_surface_get_height(surface));
    CairoDrawContext context(surface, surfaceRect);
    for (const CRect& rect : toDraw) {
        context.clearRect(rect);
        callback->platformDrawRect(&context, rect);
        lastDrawn.push_back(rect);
        ++drawnTotal;
    }
    cairo_surface_flush(surface);
}

PixelBuffer HeadlessPlatformFrame::snapshot() const { return copySurface(surface); }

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
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelExtent(size.getWidth() * scale),
                                   pixelExtent(size.getHeight() * scale));
    {
        CRect surfaceRect(0, 0, cairo_image_surface_get_width(surface),
                          cairo_image_surface_get_height(surface));
        CairoDrawContext context(surface, surfaceRect);
        // Map the view's parent coordinates so that the view's corner lands at (0, 0).
        CDrawContext::Transform transform(
            context, CGraphicsTransform().scale(scale, scale) *
                         CGraphicsTransform().translate(-size.left, -size.top));
        context.setClipRect(size);
        view->drawRect(&context, size);
    }
    PixelBuffer pixels = copySurface(surface);
    cairo_surface_destroy(surface);
    return pixels;
}

bool renderViewToPng(CView* view, const std::string& path, double scale)
{
    return encodePngFile(renderViewToImage(view, scale), path);
}

PixelBuffer renderFrameToImage(CFrame* frame)
{
    if (!frame) return {};
    const CRect& size = frame->getViewSize();
    cairo_surface_t* surface = cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, pixelExtent(size.getWidth()), pixelExtent(size.getHeight()));
    {
        CRect surfaceRect(0, 0, cairo_image_surface_get_width(surface),
                          cairo_image_surface_get_height(surface));
        CairoDrawContext context(surface, surfaceRect);
        frame->platformDrawRect(&context, surfaceRect);
    }
    PixelBuffer pixels = copySurface(surface);
    cairo_surface_destroy(surface);
    return pixels;
}

bool renderFrameToPng(CFrame* frame, const std::string& path)
{
    return encodePngFile(renderFrameToImage(frame), path);
}

}  // namespace VSTGUI
