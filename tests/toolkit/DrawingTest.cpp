/*
 * Checks the toolkit's drawing basics on the platform's draw context: colour parsing, transforms,
 * PNG decoding and resource loading, then painting on transparent offscreen surfaces and reading
 * the pixels back. paintOffscreen wraps each paint in a fresh surface and returns its snapshot.
 * Most checks read only alpha, so they hold for any colour and for anti-aliasing within the stated
 * ranges. KeepsTheSharedGeometryConventions runs a table of GeometryCase entries, each a paint
 * function plus Probe pixels with an alpha range. inkBounds finds where text landed so that its
 * alignment can be checked.
 */
#include "TestSupport.h"

#include "lib/CViewContainer.h"
#include "lib/Resources.h"
#include "lib/platform/headless/HeadlessFrame.h"
#include "lib/platform/headless/OffscreenSurface.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

using namespace VSTGUI;
using namespace toolkit_test;

TEST(Color, ParsesHashNotationAndBuiltInNames)
{
    struct Case {
        const char* text;
        bool ok;
        CColor expected;
    };
    // Eight hex digits are RGBA, and six digits get an opaque alpha (#102030 → 16, 32, 48, 255).
    // Parsing fails without the leading #, with four digits, or with non-hex digits.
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
    // Built-in names are found only with the "~ " prefix.
    ASSERT_TRUE(lookupBuiltInColor("~ GreyCColor", grey));
    EXPECT_EQ(grey, kGreyCColor);
    EXPECT_FALSE(lookupBuiltInColor("GreyCColor", grey));
}

TEST(Transform, InverseUndoesScaleAndOffset)
{
    // Scale first, then offset: 100 × 0.65 + 10 = 75 and 50 × 0.65 + 20 = 52.5.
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
    // Two 4 × 3 frames stacked vertically make a 4 × 6 bitmap, whose row 4 lies in the second,
    // blue frame.
    auto bitmap = framesBitmap(4, 3, {kRedCColor, kBlueCColor});
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->getWidth(), 4);
    EXPECT_EQ(bitmap->getHeight(), 6);
    EXPECT_EQ(bitmap->getPixels().at(0, 4), argb(kBlueCColor));

    const uint8_t notPng[] = "this is not a png image at all";
    EXPECT_FALSE(CBitmap::fromPngData(notPng, sizeof notPng));
    auto truncated = framesPng(4, 3, {kRedCColor});
    // Half of a valid PNG must fail as well, not yield a partial image.
    truncated.resize(truncated.size() / 2);
    EXPECT_FALSE(CBitmap::fromPngData(truncated.data(), truncated.size()));
    EXPECT_FALSE(CBitmap::fromPngData(nullptr, 0));
}

TEST(Bitmap, LoadsResourcesCaseInsensitivelyAndStaysEmptyWhenMissing)
{
    auto folder = std::filesystem::temp_directory_path() / "toolkit_resources_test";
    std::filesystem::create_directories(folder);
    auto png = framesPng(2, 2, {kGreenCColor});
    // The file name differs in case from the name looked up below.
    std::ofstream(folder / "Lamp.PNG", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    setResourceFolder(folder.string());

    auto found = makeOwned<CBitmap>(CResourceDescription("lamp.png"));
    EXPECT_TRUE(found->isLoaded());
    EXPECT_EQ(found->getWidth(), 2);
    auto missing = makeOwned<CBitmap>(CResourceDescription("nothing.png"));
    EXPECT_FALSE(missing->isLoaded());
    EXPECT_EQ(missing->getWidth(), 0);

    // Resetting the folder and deleting it keep later tests from seeing this file.
    setResourceFolder("");
    std::filesystem::remove_all(folder);
}

namespace {

// Paints on a transparent offscreen surface of the platform's draw context
// and returns the pixels.
template <typename Paint>
PixelBuffer paintOffscreen(int32_t width, int32_t height, Paint&& paint)
{
    auto surface = OffscreenSurface::create(width, height);
    // Gives an empty buffer when no surface can be made; callers assert the width, which catches
    // this case, since the paint then never ran.
    if (!surface) return {};
    EXPECT_TRUE(surface->draw([&](CDrawContext& context) { paint(context); }));
    return surface->snapshot();
}

}  // namespace

TEST(DrawContext, ClipsAndTransformsPrimitives)
{
    PixelBuffer image = paintOffscreen(40, 40, [](CDrawContext& context) {
        context.setFillColor(kRedCColor);
        // The transform lasts until `scale` goes out of scope at the lambda's end, so the clip and
        // the rectangle are both doubled: the rectangle covers 0..40 device pixels and the clip
        // cuts it to 20 wide.
        CDrawContext::Transform scale(context, CGraphicsTransform().scale(2, 2));
        context.setClipRect(CRect(0, 0, 10, 20));  // device 0..20 x 0..40
        context.drawRect(CRect(0, 0, 20, 20), kDrawFilled);
    });
    ASSERT_EQ(image.width, 40);
    EXPECT_EQ(image.at(5, 5), argb(kRedCColor));
    EXPECT_EQ(image.at(15, 35), argb(kRedCColor));
    EXPECT_EQ(image.at(25, 5), 0u);  // outside the clip
}

TEST(DrawContext, DrawsTheBitmapFrameAtTheOffset)
{
    auto bitmap = framesBitmap(8, 8, {kRedCColor, kGreenCColor, kBlueCColor});
    PixelBuffer image = paintOffscreen(8, 8, [&](CDrawContext& context) {
        // Three 8 × 8 frames are stacked; offset (0, 16) selects the third, blue one.
        context.drawBitmap(bitmap, CRect(0, 0, 8, 8), CPoint(0, 16));
    });
    ASSERT_EQ(image.width, 8);
    EXPECT_EQ(image.at(0, 0), argb(kBlueCColor));
    EXPECT_EQ(image.at(7, 7), argb(kBlueCColor));
}

namespace {

// The top byte of a 0xAARRGGBB pixel.
uint32_t alphaOf(uint32_t pixel) { return pixel >> 24; }

// The geometry conventions every platform's context keeps, so that the same
// view looks the same everywhere: each case paints on a transparent 40 × 40
// surface and names pixels with the alpha range they must have (ranges,
// because edges may be anti-aliased differently).
struct Probe {
    // Inclusive alpha bounds for the pixel at (x, y).
    int32_t x, y;
    uint32_t minAlpha, maxAlpha;
};
constexpr uint32_t kOpaque = 255;
Probe inside(int32_t x, int32_t y) { return {x, y, kOpaque, kOpaque}; }
Probe outside(int32_t x, int32_t y) { return {x, y, 0, 0}; }

struct GeometryCase {
    const char* name;
    std::function<void(CDrawContext&)> paint;
    std::vector<Probe> probes;
};

SharedPointer<CGraphicsPath> nestedSquares()
{
    auto path = makeOwned<CGraphicsPath>();
    path->addRect(CRect(5, 5, 35, 35));
    path->addRect(CRect(15, 15, 25, 25));
    return path;
}

}  // namespace

TEST(DrawContext, KeepsTheSharedGeometryConventions)
{
    // Stroked rectangle: the 1-pixel outline lies on columns 10 and 29, so 9, 30 and 11 stay
    // clear. Polygon: (25, 11) lies inside the edge x + y = 40 and (28, 28) lies beyond it.
    const GeometryCase cases[] = {
        {"1-pixel line on whole coordinates covers one pixel row",
         [](CDrawContext& c) { c.drawLine(CPoint(5, 10), CPoint(35, 10)); },
         {inside(20, 10), outside(20, 9), outside(20, 11)}},
        {"2-pixel line covers the rows either side",
         [](CDrawContext& c) {
             c.setLineWidth(2);
             c.drawLine(CPoint(5, 10), CPoint(35, 10));
         },
         {inside(20, 9), inside(20, 10), outside(20, 8), outside(20, 11)}},
        {"stroked rectangle keeps its outline inside",
         [](CDrawContext& c) { c.drawRect(CRect(10, 10, 30, 30)); },
         {inside(10, 20), inside(29, 20), inside(20, 10), inside(20, 29), outside(9, 20),
          outside(30, 20), outside(11, 20), outside(20, 20)}},
        {"filled rectangle covers exactly its pixels",
         [](CDrawContext& c) { c.drawRect(CRect(10, 10, 30, 30), kDrawFilled); },
         {inside(10, 10), inside(29, 29), outside(9, 9), outside(30, 30)}},
        {"filled ellipse leaves the corners",
         [](CDrawContext& c) { c.drawEllipse(CRect(10, 10, 30, 30), kDrawFilled); },
         {inside(20, 20), inside(11, 20), inside(20, 28), inside(26, 26), outside(11, 11),
          outside(28, 28)}},
        {"rounded rectangle path rounds only the corners",
         [](CDrawContext& c) {
             // With radius 6, the corner arc centres on (16, 16); the centre of pixel (12, 12) is
             // about 4.9 from it and so inside, while that of (10, 10) is about 7.8 away and
             // outside.
             c.drawGraphicsPath(*c.createRoundRectGraphicsPath(CRect(10, 10, 30, 30), 6));
         },
         {inside(20, 10),
          inside(10, 20),
          inside(20, 20),
          {12, 12, 200, 255},
          outside(10, 10),
          outside(29, 29)}},
        {"even-odd fill leaves the inner square empty",
         [](CDrawContext& c) {
             c.drawGraphicsPath(*nestedSquares(), CDrawContext::kPathFilledEvenOdd);
         },
         {inside(10, 10), outside(20, 20)}},
        {"winding fill covers the inner square",
         [](CDrawContext& c) { c.drawGraphicsPath(*nestedSquares(), CDrawContext::kPathFilled); },
         {inside(10, 10), inside(20, 20)}},
        {"arc runs clockwise from its start angle",
         [](CDrawContext& c) {
             auto path = makeOwned<CGraphicsPath>();
             // With the circle centred on (20, 20), (27, 27) and (29, 20) lie on the lower-right
             // quarter the arc covers; the centre and the points in other quarters stay clear.
             path->addArc(CRect(10, 10, 30, 30), 0, 90);  // 3 o'clock to 6 o'clock
             c.setLineWidth(3);
             c.drawGraphicsPath(*path, CDrawContext::kPathStroked);
         },
         {{27, 27, 128, 255},
          {29, 20, 128, 255},
          outside(12, 12),
          outside(20, 20),
          outside(12, 27)}},
        {"filled polygon closes itself",
         [](CDrawContext& c) {
             c.drawPolygon({CPoint(10, 10), CPoint(30, 10), CPoint(10, 30)}, kDrawFilled);
         },
         {inside(12, 12), inside(25, 11), outside(28, 28)}},
        {"clearing makes the rectangle transparent",
         [](CDrawContext& c) {
             c.drawRect(CRect(0, 0, 40, 40), kDrawFilled);
             c.clearRect(CRect(10, 10, 20, 20));
         },
         {outside(10, 10), outside(19, 19), inside(9, 9), inside(20, 20)}},
        {"global alpha scales every primitive",
         [](CDrawContext& c) {
             // Half of 255 is 127.5, hence the range 126 to 129.
             c.setGlobalAlpha(0.5f);
             c.drawRect(CRect(0, 0, 40, 40), kDrawFilled);
         },
         {{20, 20, 126, 129}}},
        {"gradient fills with the even-odd rule",
         [](CDrawContext& c) {
             auto gradient = makeOwned<CGradient>();
             gradient->addColorStop(0, kRedCColor);
             gradient->addColorStop(1, kBlueCColor);
             // The last argument selects the even-odd rule, so the inner square stays empty while
             // the bands of the outer square near its top and bottom are filled.
             c.fillLinearGradient(*nestedSquares(), *gradient, CPoint(0, 5), CPoint(0, 35), true);
         },
         {inside(10, 6), inside(10, 34), outside(20, 20), outside(2, 2)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PixelBuffer image = paintOffscreen(40, 40, [&](CDrawContext& context) {
            // Black fill and frame for every case, so only coverage, read as alpha, differs.
            context.setFillColor(kBlackCColor);
            context.setFrameColor(kBlackCColor);
            c.paint(context);
        });
        ASSERT_EQ(image.width, 40);
        for (const Probe& p : c.probes) {
            uint32_t alpha = alphaOf(image.at(p.x, p.y));
            EXPECT_GE(alpha, p.minAlpha) << "at " << p.x << ", " << p.y;
            EXPECT_LE(alpha, p.maxAlpha) << "at " << p.x << ", " << p.y;
        }
    }
}

TEST(DrawContext, GradientRunsFromTheStartToTheEndColour)
{
    auto gradient = makeOwned<CGradient>();
    gradient->addColorStop(0, kRedCColor);
    gradient->addColorStop(1, kBlueCColor);
    PixelBuffer image = paintOffscreen(40, 40, [&](CDrawContext& context) {
        auto path = makeOwned<CGraphicsPath>();
        path->addRect(CRect(0, 0, 40, 40));
        context.fillLinearGradient(*path, *gradient, CPoint(0, 0), CPoint(0, 40));
    });
    ASSERT_EQ(image.width, 40);
    auto red = [](uint32_t p) { return static_cast<int>((p >> 16) & 0xff); };
    auto blue = [](uint32_t p) { return static_cast<int>(p & 0xff); };
    // Red sits in bits 16..23 and blue in bits 0..7: the top row is nearly pure red, the bottom
    // nearly pure blue, and the middle about half of each.
    EXPECT_GT(red(image.at(20, 0)), 240);
    EXPECT_LT(blue(image.at(20, 0)), 15);
    EXPECT_GT(blue(image.at(20, 39)), 240);
    EXPECT_NEAR(red(image.at(20, 20)), 128, 12);
}

TEST(DrawContext, DrawsBitmapsWithTheirAlphaTimesTheRequestedOne)
{
    auto bitmap = framesBitmap(4, 4, {kRedCColor});
    PixelBuffer image = paintOffscreen(8, 8, [&](CDrawContext& context) {
        // Half alpha on opaque red gives an alpha of about 128.
        context.drawBitmap(bitmap, CRect(0, 0, 4, 4), CPoint(), 0.5f);
        // The 4 × 4 bitmap read from (2, 2) has only a 2 × 2 corner left, which lands on pixels
        // 4..5 in each direction.
        context.drawBitmap(bitmap, CRect(4, 4, 8, 8), CPoint(2, 2));  // only a 2 × 2 corner
    });
    ASSERT_EQ(image.width, 8);
    EXPECT_NEAR(static_cast<double>(alphaOf(image.at(1, 1))), 128., 2.);
    EXPECT_EQ(image.at(4, 4), argb(kRedCColor));
    EXPECT_EQ(image.at(6, 6), 0u) << "nothing beyond the bitmap's edge";
}

namespace {

// Rows and columns that hold ink (alpha above a half).
CRect inkBounds(const PixelBuffer& image)
{
    // Starts inverted (left at the width, right at 0) so that an image with no ink gives an empty
    // rectangle.
    CRect bounds(image.width, image.height, 0, 0);
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = 0; x < image.width; ++x)
            if (alphaOf(image.at(x, y)) > 128) {
                bounds.left = std::min<CCoord>(bounds.left, x);
                bounds.top = std::min<CCoord>(bounds.top, y);
                bounds.right = std::max<CCoord>(bounds.right, x + 1);
                bounds.bottom = std::max<CCoord>(bounds.bottom, y + 1);
            }
    return bounds;
}

}  // namespace

TEST(DrawContext, PlacesTextByAlignmentAndCentresItVertically)
{
    const CFontDesc font("Sans", 14);
    struct Case {
        CHoriTxtAlign align;
    };
    const Case cases[] = {{kLeftText}, {kCenterText}, {kRightText}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.align));
        CCoord width = 0;
        PixelBuffer image = paintOffscreen(120, 40, [&](CDrawContext& context) {
            context.setFont(&font);
            context.setFontColor(kBlackCColor);
            width = context.getStringWidth("HHHH");
            // The rectangle runs from 10 to 110, so its centre is at 60.
            context.drawString("HHHH", CRect(10, 0, 110, 40), c.align);
        });
        ASSERT_EQ(image.width, 120);
        CRect ink = inkBounds(image);
        ASSERT_FALSE(ink.isEmpty());
        // Capitals sit above the baseline, so their middle is a little above
        // the line box's; within a few pixels of the rectangle's middle.
        EXPECT_NEAR(ink.getCenter().y, 20., 4.);
        EXPECT_NEAR(ink.getWidth(), width, 4.);
        if (c.align == kLeftText) {
            EXPECT_NEAR(ink.left, 10., 3.);
        } else if (c.align == kCenterText) {
            EXPECT_NEAR(ink.getCenter().x, 60., 3.);
        } else {
            EXPECT_NEAR(ink.right, 110., 3.);
        }
    }
}

TEST(DrawContext, MeasuresStringsByTheirAdvance)
{
    PixelBuffer image = paintOffscreen(4, 4, [](CDrawContext& context) {
        const CFontDesc font("Sans", 12);
        context.setFont(&font);
        EXPECT_EQ(context.getStringWidth(""), 0.);
        CCoord one = context.getStringWidth("M");
        EXPECT_GT(one, 4.);
        // Eight M's span about eight times one M, within 8 pixels to allow for rounding or
        // kerning.
        EXPECT_NEAR(context.getStringWidth("MMMMMMMM"), 8 * one, 8.);
        const CFontDesc missing("No Such Family Anywhere", 12);
        context.setFont(&missing);
        EXPECT_GT(context.getStringWidth("M"), 4.) << "a missing family falls back";
    });
    // Confirms the surface was made, so the checks inside the lambda actually ran.
    EXPECT_EQ(image.width, 4);
}
