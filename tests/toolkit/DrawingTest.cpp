#include "TestSupport.h"

#include "lib/CViewContainer.h"
#include "lib/Resources.h"
#include "lib/platform/cairo/CairoDrawContext.h"
#include "lib/platform/headless/HeadlessFrame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace VSTGUI;
using namespace toolkit_test;

TEST(Color, ParsesHashNotationAndBuiltInNames)
{
    struct Case {
        const char* text;
        bool ok;
        CColor expected;
    };
    const Case cases[] = {
        {"#c8c8c8ff", true, {200, 200, 200, 255}},
        {"#64646480", true, {100, 100, 100, 128}},
        {"#102030", true, {16, 32, 48, 255}},
        {"c8c8c8ff", false, {}},
        {"#c8c8", false, {}},
        {"#zzzzzzzz", false, {}},
    };
    for (const auto& c : cases) {
        CColor color;
        EXPECT_EQ(color.fromString(c.text), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(color, c.expected) << c.text;
        }
    }
    CColor grey;
    ASSERT_TRUE(lookupBuiltInColor("~ GreyCColor", grey));
    EXPECT_EQ(grey, kGreyCColor);
    EXPECT_FALSE(lookupBuiltInColor("GreyCColor", grey));
}

TEST(Transform, InverseUndoesScaleAndOffset)
{
    CGraphicsTransform t = CGraphicsTransform().scale(0.65, 0.65).translate(10, 20);
    CPoint p(100, 50);
    t.transform(p);
    EXPECT_DOUBLE_EQ(p.x, 75.);
    EXPECT_DOUBLE_EQ(p.y, 52.5);
    t.inverse().transform(p);
    EXPECT_NEAR(p.x, 100., 1e-9);
    EXPECT_NEAR(p.y, 50., 1e-9);
}

TEST(Bitmap, DecodesPngDataAndRejectsGarbage)
{
    auto bitmap = framesBitmap(4, 3, {kRedCColor, kBlueCColor});
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->getWidth(), 4);
    EXPECT_EQ(bitmap->getHeight(), 6);
    EXPECT_EQ(bitmap->getPixels().at(0, 4), argb(kBlueCColor));

    const uint8_t notPng[] = "this is not a png image at all";
    EXPECT_FALSE(CBitmap::fromPngData(notPng, sizeof notPng));
    auto truncated = framesPng(4, 3, {kRedCColor});
    truncated.resize(truncated.size() / 2);
    EXPECT_FALSE(CBitmap::fromPngData(truncated.data(), truncated.size()));
    EXPECT_FALSE(CBitmap::fromPngData(nullptr, 0));
}

TEST(Bitmap, LoadsResourcesCaseInsensitivelyAndStaysEmptyWhenMissing)
{
    auto folder = std::filesystem::temp_directory_path() / "toolkit_resources_test";
    std::filesystem::create_directories(folder);
    auto png = framesPng(2, 2, {kGreenCColor});
    std::ofstream(folder / "Lamp.PNG", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    setResourceFolder(folder.string());

    auto found = makeOwned<CBitmap>(CResourceDescription("lamp.png"));
    EXPECT_TRUE(found->isLoaded());
    EXPECT_EQ(found->getWidth(), 2);
    auto missing = makeOwned<CBitmap>(CResourceDescription("nothing.png"));
    EXPECT_FALSE(missing->isLoaded());
    EXPECT_EQ(missing->getWidth(), 0);

    setResourceFolder("");
    std::filesystem::remove_all(folder);
}

TEST(CairoDrawContext, ClipsAndTransformsPrimitives)
{
    auto view = makeOwned<CViewContainer>(CRect(0, 0, 40, 40));
    view->setBackgroundColor(kWhiteCColor);
    PixelBuffer image = renderViewToImage(view, 1.);
    ASSERT_EQ(image.width, 40);

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 40);
    {
        CairoDrawContext context(surface, CRect(0, 0, 40, 40));
        context.setFillColor(kRedCColor);
        CDrawContext::Transform scale(context, CGraphicsTransform().scale(2, 2));
        context.setClipRect(CRect(0, 0, 10, 20));  // device 0..20 x 0..40
        context.drawRect(CRect(0, 0, 20, 20), kDrawFilled);
    }
    cairo_surface_flush(surface);
    auto* data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface));
    auto stride = static_cast<size_t>(cairo_image_surface_get_stride(surface)) / 4;
    EXPECT_EQ(data[5 * stride + 5], argb(kRedCColor));
    EXPECT_EQ(data[35 * stride + 15], argb(kRedCColor));
    EXPECT_EQ(data[5 * stride + 25], 0u);  // outside the clip
    cairo_surface_destroy(surface);
}

TEST(CairoDrawContext, DrawsTheBitmapFrameAtTheOffset)
{
    auto bitmap = framesBitmap(8, 8, {kRedCColor, kGreenCColor, kBlueCColor});
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
    {
        CairoDrawContext context(surface, CRect(0, 0, 8, 8));
        context.drawBitmap(bitmap, CRect(0, 0, 8, 8), CPoint(0, 16));
    }
    cairo_surface_flush(surface);
    auto* data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface));
    EXPECT_EQ(data[0], argb(kBlueCColor));
    cairo_surface_destroy(surface);
}
