/*
 * Drives controls inside an opened 200 × 200 frame through the Mouse helper and checks both their
 * values and what a Listener was told, reading rendered pixels where the look matters. The
 * remaining tests stand alone: they cover the XY pad's packing of two axes into one value, the
 * file selector with and without a factory, the truncate and append modes of CFileStream, and
 * writing a frame to a PNG file and reading it back.
 */
#include "TestSupport.h"

#include "vstgui.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace VSTGUI;
using namespace toolkit_test;

namespace {

// Keeps every value a control reports, in order, so a test can tell a press and release apart from
// a single report.
struct Listener : IControlListener {
    void valueChanged(CControl* control) override { values.push_back(control->getValue()); }
    std::vector<float> values;
};

class ControlInFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new CFrame(CRect(0, 0, 200, 200), nullptr);
        ASSERT_TRUE(frame->open(nullptr));
    }
    void TearDown() override { frame->close(); }
    template <class T>
    T* add(T* view)
    {
        frame->addView(view);
        return view;
    }
    CFrame* frame = nullptr;
    Listener listener;
    // Built before SetUp has a frame, so it starts with none, and each test assigns a Mouse for
    // the opened frame before using it.
    Mouse mouse{nullptr};
};

}  // namespace

TEST_F(ControlInFrame, KickButtonReportsPressAndReleaseAndNotAReleaseOutside)
{
    auto* button = add(new CKickButton(CRect(10, 10, 30, 30), &listener, 5));
    mouse = Mouse{frame};
    mouse.down(20, 20);
    // A kick button is 1 while held and reports that at once.
    EXPECT_FLOAT_EQ(button->getValue(), 1.f);
    mouse.up(20, 20);
    EXPECT_EQ(listener.values, (std::vector<float>{1.f, 0.f}));

    listener.values.clear();
    mouse.down(20, 20);
    mouse.move(100, 100);  // dragged off: released state, no report of the release
    EXPECT_FLOAT_EQ(button->getValue(), 0.f);
    mouse.up(100, 100);
    // Only the press was reported: leaving the button set it back to 0 without a report, and the
    // release outside added none.
    EXPECT_EQ(listener.values, (std::vector<float>{1.f}));
}

TEST_F(ControlInFrame, TextButtonInOnOffStyleTogglesAndHighlights)
{
    auto* button = add(
        new CTextButton(CRect(10, 10, 110, 40), &listener, 6, "Link", CTextButton::kOnOffStyle));
    // A gradient from red to red gives a solid highlight, so one pixel inside the 10..110 × 10..40
    // button is enough to show the on state.
    button->setGradientHighlighted(owned(CGradient::create(0, 1, kRedCColor, kRedCColor)));
    button->setTextColorHighlighted(kWhiteCColor);
    mouse = Mouse{frame};
    mouse.click(20, 20);
    EXPECT_FLOAT_EQ(button->getValue(), 1.f);
    EXPECT_EQ(pixelAt(renderFrameToImage(frame), 15, 30), argb(kRedCColor));
    mouse.click(20, 20);
    EXPECT_FLOAT_EQ(button->getValue(), 0.f);
    EXPECT_EQ(listener.values, (std::vector<float>{1.f, 0.f}));
}

TEST_F(ControlInFrame, SliderJumpsToTheClickAndDragsFinelyWithShift)
{
    // Track 110 px wide, handle 10 px: 100 px of travel.
    auto* slider =
        add(new CHorizontalSlider(CRect(0, 0, 110, 20), &listener, 7, 0, 1, nullptr, nullptr));
    mouse = Mouse{frame};
    mouse.down(55, 10);
    // The handle is centred on the click, giving (55 − 5) / 100 = 0.5 of the 100 px travel.
    EXPECT_NEAR(slider->getValue(), 0.5f, 1e-6);
    mouse.move(65, 10);
    // Ten pixels more adds 10 / 100 = 0.1.
    EXPECT_NEAR(slider->getValue(), 0.6f, 1e-6);
    mouse.move(165, 10, kLButton | kShift);  // 100 px at a tenth of the speed
    EXPECT_NEAR(slider->getValue(), 0.64f, 1e-5);
    mouse.up(165, 10);

    auto* vertical =
        add(new CVerticalSlider(CRect(150, 0, 170, 110), &listener, 8, 0, 1, nullptr, nullptr));
    // (160, 105) is 5 px above the bottom of the 110 px track, where the handle's centre sits at
    // its lowest, so (110 − 5 − 105) / 100 = 0.
    mouse.click(160, 105);
    EXPECT_NEAR(vertical->getValue(), 0.f, 1e-6) << "the minimum sits at the bottom";
    vertical->setValue(0.5f);
    vertical->setDefaultValue(0.25f);
    // A click with kControl held sets the default value instead of following the pointer.
    mouse.click(160, 5, kLButton | kControl);
    EXPECT_FLOAT_EQ(vertical->getValue(), 0.25f);
}

TEST_F(ControlInFrame, VuMeterLightsTheLitPartFromTheBottom)
{
    auto on = framesBitmap(10, 100, {kGreenCColor});
    auto off = framesBitmap(10, 100, {kBlackCColor});
    auto* meter = add(new CVuMeter(CRect(0, 0, 10, 100), on, off, 10, kVertical));
    // 0.3 of the 100 px meter lights rows 70 to 99, and the rows checked next, 71 and 69, sit just
    // either side of that edge.
    meter->setValue(0.3f);
    PixelBuffer image = renderFrameToImage(frame);
    EXPECT_EQ(pixelAt(image, 5, 95), argb(kGreenCColor));
    EXPECT_EQ(pixelAt(image, 5, 71), argb(kGreenCColor));
    EXPECT_EQ(pixelAt(image, 5, 69), argb(kBlackCColor));
    meter->setValue(0.f);
    image = renderFrameToImage(frame);
    // Falls by one step (0.1) per redraw: 0.2 lights the bottom 20 pixels.
    EXPECT_EQ(pixelAt(image, 5, 81), argb(kGreenCColor));
    EXPECT_EQ(pixelAt(image, 5, 78), argb(kBlackCColor));
}

TEST(XYPad, PacksAndUnpacksBothAxes)
{
    struct Case {
        float x, y;
    };
    for (const Case& c :
         {Case{0.f, 0.f}, Case{0.25f, 0.75f}, Case{1.f, 0.5f}, Case{0.123f, 0.987f}}) {
        float x = -1, y = -1;
        // Packs both axes into the one control value and back. Each axis must come back within its
        // tolerance, and y is allowed twice the error of x.
        CXYPad::calculateXY(CXYPad::calculateValue(c.x, c.y), x, y);
        EXPECT_NEAR(x, c.x, 1e-3) << c.x << "," << c.y;
        EXPECT_NEAR(y, c.y, 2e-3) << c.x << "," << c.y;
    }
}

TEST_F(ControlInFrame, XYPadFollowsTheDrag)
{
    // 120 px square, 20 px handle: positions 10..110 map to 0..1.
    auto* pad = add(new CXYPad(CRect(0, 0, 120, 120)));
    pad->setListener(&listener);
    mouse = Mouse{frame};
    // The click gives (35 − 10) / 100 = 0.25 across and (85 − 10) / 100 = 0.75 down.
    mouse.down(35, 85);
    float x = 0, y = 0;
    CXYPad::calculateXY(pad->getValue(), x, y);
    EXPECT_NEAR(x, 0.25f, 1e-3);
    EXPECT_NEAR(y, 0.75f, 2e-3);
    // Far outside the pad the handle stops at a corner, so x clamps to 1 and y to 0.
    mouse.move(500, -50);
    CXYPad::calculateXY(pad->getValue(), x, y);
    EXPECT_NEAR(x, 1.f, 1e-3);
    EXPECT_NEAR(y, 0.f, 1e-3);
    mouse.up(500, -50);
    EXPECT_EQ(listener.values.size(), 2u);
}

TEST(FileSelector, RunsWhatTheFactoryMakesAndFindsNothingWithoutOne)
{
    // With no factory set, create still gives a selector, but it finds no file.
    auto* plain = CNewFileSelector::create(nullptr, CNewFileSelector::kSelectSaveFile);
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->runModal());
    EXPECT_EQ(plain->getNumSelectedFiles(), 0u);
    EXPECT_EQ(plain->getSelectedFile(0), nullptr);
    plain->forget();

    struct Fake : CNewFileSelector {
        Fake(CFrame* frame, Style style) : CNewFileSelector(frame, style) {}
        bool runModalInternal() override
        {
            // Reports one chosen file built from the default save name, so the test can see the
            // name it set come back.
            selectedFiles.push_back("/tmp/" + getDefaultSaveName());
            return true;
        }
    };
    CNewFileSelector::setFactory(
        [](CFrame* frame, CNewFileSelector::Style style) { return new Fake(frame, style); });
    auto* fake = CNewFileSelector::create(nullptr, CNewFileSelector::kSelectSaveFile);
    fake->setTitle("Save Preset File");
    fake->setDefaultSaveName("Preset_X.txt");
    EXPECT_TRUE(fake->runModal());
    ASSERT_EQ(fake->getNumSelectedFiles(), 1u);
    EXPECT_STREQ(fake->getSelectedFile(0), "/tmp/Preset_X.txt");
    fake->forget();
    // Clearing the factory leaves later tests with the plain selector.
    CNewFileSelector::setFactory(nullptr);
}

TEST(FileStream, TruncatesOrAppendsAsAsked)
{
    auto path = (std::filesystem::temp_directory_path() / "toolkit_stream_test.txt").string();
    {
        CFileStream stream;
        ASSERT_TRUE(
            stream.open(path.c_str(), CFileStream::kWriteMode | CFileStream::kTruncateMode));
        stream << "first\n";
    }
    {
        CFileStream stream;
        // Write mode without kTruncateMode keeps what is there and writes after it, giving
        // "first\nsecond\n".
        ASSERT_TRUE(stream.open(path.c_str(), CFileStream::kWriteMode));
        stream << "second\n";
    }
    auto read = [&] {
        std::ifstream in(path);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    EXPECT_EQ(read(), "first\nsecond\n");
    {
        CFileStream stream;
        ASSERT_TRUE(
            stream.open(path.c_str(), CFileStream::kWriteMode | CFileStream::kTruncateMode));
        stream << "only\n";
    }
    EXPECT_EQ(read(), "only\n");
    CFileStream missing;
    EXPECT_FALSE(missing.open("/nonexistent-folder/x.txt", CFileStream::kWriteMode));
    std::filesystem::remove(path);
}

TEST(HeadlessRendering, WritesAFrameAsPng)
{
    // This test opens and closes its own 30 × 20 frame instead of using the fixture.
    auto* frame = new CFrame(CRect(0, 0, 30, 20), nullptr);
    ASSERT_TRUE(frame->open(nullptr));
    auto* back = new CViewContainer(CRect(0, 0, 30, 20));
    back->setBackgroundColor(kBlueCColor);
    frame->addView(back);
    auto path = (std::filesystem::temp_directory_path() / "toolkit_render_test.png").string();
    ASSERT_TRUE(renderFrameToPng(frame, path));
    auto bitmap = CBitmap::fromPngFile(path);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->getSize(), CPoint(30, 20));
    // The centre pixel (15, 10) of the bitmap read back must be the container's blue.
    EXPECT_EQ(bitmap->getPixels().at(15, 10), argb(kBlueCColor));
    std::filesystem::remove(path);
    frame->close();
}
