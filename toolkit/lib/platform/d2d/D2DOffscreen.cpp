/*
 * Draws offscreen on Windows. create() makes a premultiplied BGRA WIC bitmap, zeroes it and wraps
 * it in a D2DOffscreenSurface. The surface makes its Direct2D render target over that bitmap
 * lazily, and makes a new one after a failed EndDraw, so the bitmap and its pixels outlive any
 * target. draw() brackets the caller's paint with BeginDraw and EndDraw around a D2DDrawContext
 * that shares the surface's bitmap cache. snapshot() copies the bitmap's rows straight into a
 * PixelBuffer.
 */
#include "../headless/OffscreenSurface.h"

#include "D2DDrawContext.h"
#include "D2DFactories.h"

#include <algorithm>

namespace VSTGUI {

namespace {

// A Direct2D target over a WIC bitmap in premultiplied BGRA, which in memory
// is exactly PixelBuffer's native ARGB words.
class D2DOffscreenSurface final : public OffscreenSurface {
public:
    // Takes over the caller's reference on `pixels` and releases it in the destructor.
    D2DOffscreenSurface(int32_t width, int32_t height, IWICBitmap* pixels)
        : OffscreenSurface(width, height), bitmap(pixels)
    {
    }
    ~D2DOffscreenSurface() override
    {
        dropTarget();
        bitmap->Release();
    }
    D2DOffscreenSurface(const D2DOffscreenSurface&) = delete;
    D2DOffscreenSurface& operator=(const D2DOffscreenSurface&) = delete;

    bool makeTarget()
    {
        // An existing target is reused; after a failure target stays null, so the next call tries
        // again.
        if (target) return true;
        ID2D1Factory* factory = d2dFactory();
        if (!factory) return false;
        // 96 DPI makes one Direct2D unit one pixel of the bitmap.
        D2D1_RENDER_TARGET_PROPERTIES properties = D2D1::RenderTargetProperties(
            D2D1_RENDER_TARGET_TYPE_DEFAULT,
            D2D1::PixelFormat(DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED), 96.f,
            96.f);
        if (FAILED(factory->CreateWicBitmapRenderTarget(bitmap, properties, &target))) {
            target = nullptr;
            return false;
        }
        return true;
    }

    bool draw(const std::function<void(CDrawContext&)>& paint) override
    {
        if (!makeTarget()) return false;
        target->BeginDraw();
        {
            D2DDrawContext context(target, CRect(0, 0, width(), height()), &bitmaps);
            paint(context);
        }
        HRESULT result = target->EndDraw();
        // The device went away: the next draw starts on a new target.
        if (FAILED(result)) dropTarget();
        return SUCCEEDED(result);
    }

    PixelBuffer snapshot() const override
    {
        PixelBuffer pixels;
        pixels.width = width();
        pixels.height = height();
        // Rows are packed at 4 bytes a pixel: a 3 × 2 surface gives a 12-byte stride and 24 bytes
        // in all, the size given to CopyPixels; a failed copy returns an empty buffer.
        pixels.pixels.resize(static_cast<size_t>(width()) * static_cast<size_t>(height()));
        const auto stride = static_cast<UINT>(width()) * 4;
        if (FAILED(bitmap->CopyPixels(nullptr, stride, static_cast<UINT>(pixels.pixels.size() * 4),
                                      reinterpret_cast<BYTE*>(pixels.pixels.data()))))
            return {};
        return pixels;
    }

private:
    void dropTarget()
    {
        // The bitmap cache is emptied along with the target, so nothing kept for one target is
        // handed to the next.
        bitmaps.clear();
        if (target) target->Release();
        target = nullptr;
    }

    IWICBitmap* bitmap;
    ID2D1RenderTarget* target = nullptr;
    D2DBitmapCache bitmaps;
};

}  // namespace

std::unique_ptr<OffscreenSurface> OffscreenSurface::create(int32_t width, int32_t height)
{
    // Zero or negative sides become 1, so a 0 × 5 request makes a 1 × 5 surface.
    width = std::max(width, 1);
    height = std::max(height, 1);
    IWICImagingFactory* factory = wicFactory();
    if (!factory) return nullptr;
    IWICBitmap* bitmap = nullptr;
    if (FAILED(factory->CreateBitmap(static_cast<UINT>(width), static_cast<UINT>(height),
                                     GUID_WICPixelFormat32bppPBGRA, WICBitmapCacheOnLoad, &bitmap)))
        return nullptr;
    // A new surface is transparent, as on every platform.
    IWICBitmapLock* lock = nullptr;
    WICRect whole{0, 0, width, height};
    if (SUCCEEDED(bitmap->Lock(&whole, WICBitmapLockWrite, &lock))) {
        UINT size = 0;
        BYTE* data = nullptr;
        if (SUCCEEDED(lock->GetDataPointer(&size, &data)) && data) std::fill_n(data, size, 0);
        lock->Release();
    }
    auto surface = std::make_unique<D2DOffscreenSurface>(width, height, bitmap);
    surface->makeTarget();  // early, so that the first draw is not the slow one
    return surface;
}

}  // namespace VSTGUI
