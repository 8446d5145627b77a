// What only the Direct2D context has: device bitmaps kept per target, pictures
// larger than the device takes, no target at all, and factories released and
// made again while the process runs.
#include "TestSupport.h"

#include "lib/platform/d2d/D2DDrawContext.h"
#include "lib/platform/d2d/D2DFactories.h"
#include "lib/platform/headless/OffscreenSurface.h"

#include <gtest/gtest.h>

using namespace VSTGUI;
using namespace toolkit_test;

namespace {

// A WIC bitmap and a Direct2D target over it, released at the end.
struct WicTarget {
    // Both stay null if either factory is missing or a creation step fails; tests check target
    // before use.
    IWICBitmap* bitmap = nullptr;
    ID2D1RenderTarget* target = nullptr;

    WicTarget(UINT width, UINT height)
    {
        if (!wicFactory() || !d2dFactory()) return;
        if (FAILED(wicFactory()->CreateBitmap(width, height, GUID_WICPixelFormat32bppPBGRA,
                                              WICBitmapCacheOnLoad, &bitmap)))
            return;
        // The target draws into the WIC bitmap; its B8G8R8A8 premultiplied format has the same
        // layout as the bitmap's 32bppPBGRA.
        d2dFactory()->CreateWicBitmapRenderTarget(
            bitmap,
            D2D1::RenderTargetProperties(
                D2D1_RENDER_TARGET_TYPE_DEFAULT,
                D2D1::PixelFormat(DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED)),
            &target);
    }
    ~WicTarget()
    {
        // The target is released before the bitmap it draws into.
        if (target) target->Release();
        if (bitmap) bitmap->Release();
    }
    // Copying is refused so each interface is released once.
    WicTarget(const WicTarget&) = delete;
    WicTarget& operator=(const WicTarget&) = delete;
};

}  // namespace

TEST(D2DDrawContext, WithoutATargetDrawsNothingAndSurvives)
{
    auto bitmap = framesBitmap(2, 2, {kRedCColor});
    auto path = makeOwned<CGraphicsPath>();
    path->addEllipse(CRect(0, 0, 5, 5));
    auto gradient = makeOwned<CGradient>();
    gradient->addColorStop(0, kRedCColor);
    // A null render target: every call below must return without drawing or crashing, while string
    // measurement still works.
    D2DDrawContext context(nullptr, CRect(0, 0, 10, 10));
    context.drawLine(CPoint(0, 0), CPoint(5, 5));
    context.drawRect(CRect(0, 0, 5, 5), kDrawFilledAndStroked);
    context.drawEllipse(CRect(0, 0, 5, 5), kDrawFilledAndStroked);
    context.drawPolygon({CPoint(0, 0), CPoint(5, 0), CPoint(0, 5)}, kDrawFilled);
    context.drawGraphicsPath(*path);
    context.fillLinearGradient(*path, *gradient, CPoint(), CPoint(0, 5));
    context.drawBitmap(bitmap, CRect(0, 0, 2, 2));
    context.clearRect(CRect(0, 0, 5, 5));
    context.drawString("text", CRect(0, 0, 10, 10));
    EXPECT_GT(context.getStringWidth("text"), 0.) << "measuring needs no target";
}

TEST(D2DDrawContext, BitmapCacheUploadsOncePerTarget)
{
    WicTarget first(4, 4), second(4, 4);
    ASSERT_TRUE(first.target && second.target);
    auto bitmap = framesBitmap(2, 2, {kRedCColor});
    auto empty = makeOwned<CBitmap>(0., 0.);
    D2DBitmapCache cache;
    // One device bitmap per target and bitmap: asking again for the same pair returns the same
    // pointer, and an empty bitmap or a null target gives none.
    ID2D1Bitmap* device = cache.get(first.target, bitmap);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(cache.get(first.target, bitmap), device);
    EXPECT_EQ(cache.get(first.target, empty), nullptr);
    EXPECT_EQ(cache.get(nullptr, bitmap), nullptr);
    // Another target: the old device bitmaps go, the bitmap is made anew.
    EXPECT_NE(cache.get(second.target, bitmap), nullptr);
    cache.clear();
    EXPECT_NE(cache.get(second.target, bitmap), nullptr);
}

TEST(D2DDrawContext, DrawsFramesOfAStripTallerThanTheDeviceTakes)
{
    WicTarget probe(1, 1);
    ASSERT_TRUE(probe.target);
    const auto limit = static_cast<int32_t>(probe.target->GetMaximumBitmapSize());
    ASSERT_GT(limit, 16);
    // Frames of 8 rows, one more than fit: the last one lies beyond the limit.
    const int32_t frames = limit / 8 + 1;
    std::vector<CColor> colors;
    for (int32_t i = 1; i < frames; ++i) colors.push_back(kRedCColor);
    colors.push_back(kBlueCColor);
    auto strip = makeOwned<CBitmap>(framesImage(2, 8, colors));
    auto surface = OffscreenSurface::create(2, 8);
    ASSERT_TRUE(surface);
    ASSERT_TRUE(surface->draw([&](CDrawContext& context) {
        // The source offset 8 × (frames − 1) selects the last frame.
        context.drawBitmap(strip, CRect(0, 0, 2, 8), CPoint(0, 8. * (frames - 1)));
    }));
    PixelBuffer image = surface->snapshot();
    EXPECT_EQ(image.at(0, 0), argb(kBlueCColor));
    EXPECT_EQ(image.at(1, 7), argb(kBlueCColor));
}

TEST(D2DFactories, ComeBackAfterTheyAreReleased)
{
    const CFontDesc font("Sans", 12);
    CCoord before = 0, after = 0;
    auto surface = OffscreenSurface::create(4, 4);
    ASSERT_TRUE(surface);
    surface->draw([&](CDrawContext& context) {
        context.setFont(&font);
        before = context.getStringWidth("width");
    });
    // The surface goes first, so no surface built on the old factories exists when they are
    // released.
    surface.reset();
    releaseD2DFactories();
    surface = OffscreenSurface::create(4, 4);
    ASSERT_TRUE(surface);
    EXPECT_TRUE(surface->draw([&](CDrawContext& context) {
        context.setFont(&font);
        after = context.getStringWidth("width");
        context.setFillColor(kRedCColor);
        context.drawRect(CRect(0, 0, 4, 4), kDrawFilled);
    }));
    EXPECT_GT(before, 0.);
    // Text measured through the new factories must match the width measured before the release.
    EXPECT_EQ(after, before);
    EXPECT_EQ(surface->snapshot().at(2, 2), argb(kRedCColor));
}
