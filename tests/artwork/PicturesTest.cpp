// The pictures: what the editor relies on in them, and that the committed
// files are what the generator paints today.

#include "Artwork.h"
#include "PictureSupport.h"
#include "UiDescription.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using artwork_test::Colour;
using artwork_test::Pixels;

// Loads a committed picture from the images folder; a missing or non-PNG file decodes to 0 × 0,
// which the size assertions in each test then catch.
Pixels committedPicture(const std::string& fileName)
{
    const std::string bytes =
        artwork_test::readFile(artwork_test::resourcesFolder() + "/images/" + fileName);
    return artwork_test::decodePng({bytes.begin(), bytes.end()});
}

// Direction of the dark pointer line in one knob frame, in degrees clockwise
// from twelve o'clock: the mean direction of the near-black pixels on the knob.
double pointerDegrees(const Pixels& strip, int frame)
{
    // The strip stacks 96 × 96 frames vertically, so frame f starts at row f × 96.
    constexpr int size = 96;
    double sumX = 0, sumY = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double dx = x + 0.5 - size / 2.0, dy = y + 0.5 - size / 2.0;
            const double r = std::hypot(dx, dy);
            const Colour c = strip.at(x, frame * size + y);
            // Only the ring between radius 10 and 34 counts, and only opaque, dark pixels there,
            // which keeps the knob's centre and its surroundings out of the average.
            if (r < 10 || r > 34 || c.a < 0.9 || c.luminance() > 0.2) continue;
            sumX += dx / r;
            sumY += dy / r;
        }
    }
    // Screen y grows downward, so -sumY points up: a pointer straight up gives atan2(0, positive)
    // = 0° and one pointing right gives 90°, i.e. clockwise from twelve.
    return std::atan2(sumX, -sumY) * 180.0 / M_PI;
}

TEST(KnobPicture, PointerTurnsFromSevenThroughTwelveToFiveOClock)
{
    const Pixels strip = committedPicture("Silver_for_Pedals.png");
    ASSERT_EQ(strip.height, 96 * 63);
    for (const int frame : {0, 10, 31, 45, 62}) {
        // Frame 0 expects -135°, frame 31 0° and frame 62 +135°, a 270° sweep spread evenly over
        // 62 steps, each checked within 5°.
        const double expected = -135.0 + 270.0 * frame / 62.0;
        EXPECT_NEAR(pointerDegrees(strip, frame), expected, 5.0) << "frame " << frame;
    }
}

TEST(LampPicture, IsDarkRedWhenOffAboveBrightRedWhenOn)
{
    const Pixels lamp = committedPicture("Red.png");
    ASSERT_EQ(lamp.height, 64);
    // The lamp picture is 64 rows high: the off state is sampled in an 8 × 8 box in the upper half
    // and the on state in the same box 32 rows lower.
    const Colour off = artwork_test::meanColour(lamp, 12, 12, 20, 20);
    const Colour on = artwork_test::meanColour(lamp, 12, 44, 20, 52);
    EXPECT_GT(off.r, off.g + 0.1);
    EXPECT_LT(off.luminance(), 0.2);
    EXPECT_GT(on.r, 0.9);
    EXPECT_GT(on.r, on.g + 0.2);
    EXPECT_GT(on.luminance(), off.luminance() + 0.2);
}

TEST(FootSwitchPicture, IsFullyTransparentSoThePedalShowsThrough)
{
    const Pixels picture = committedPicture("Transparent_Pedal_Switch_275x415.png");
    ASSERT_EQ(picture.width * picture.height, 290 * 428);
    // Every pixel must have alpha exactly 0; ASSERT stops at the first one that does not.
    for (const Colour& c : picture.colours) ASSERT_EQ(c.a, 0.0);
}

// The pages draw their controls over these pictures: the knobs and labels
// over pink paint, the invisible foot switch over the dark plate.
TEST(PedalPictures, AreOpaqueWithPaintUnderTheControlsAndThePlateUnderTheFootSwitch)
{
    for (const char* fileName : {"Tarrow_Wind_Container.png", "Tarrow_Wind_About.png"}) {
        SCOPED_TRACE(fileName);
        const Pixels picture = committedPicture(fileName);
        ASSERT_EQ(picture.width, 741);
        ASSERT_EQ(picture.height, 679);
        // The mean alpha can equal 1.0 exactly only when every pixel is fully opaque.
        EXPECT_EQ(artwork_test::meanColour(picture, 0, 0, 741, 679).a, 1.0);
        const Colour plate = artwork_test::meanColour(picture, 240, 400, 490, 580);
        EXPECT_LT(plate.luminance(), 0.3);
        const Colour lampArea = artwork_test::meanColour(picture, 330, 60, 405, 113);
        EXPECT_GT(lampArea.r, lampArea.g + 0.3);
    }
    const Pixels main = committedPicture("Tarrow_Wind_Container.png");
    // Checked on the main picture only: four rectangles under the controls and a fifth spanning
    // the middle between them, all of which must be mostly red.
    const struct {
        int left, top, right, bottom;
    } controlAreas[] = {{225, 85, 329, 190},
                        {395, 85, 499, 190},
                        {225, 215, 329, 320},
                        {395, 215, 498, 320},
                        {195, 125, 400, 272}};
    for (const auto& area : controlAreas) {
        const Colour paint =
            artwork_test::meanColour(main, area.left, area.top, area.right, area.bottom);
        EXPECT_GT(paint.r, paint.g + 0.3) << area.left << ", " << area.top;
        EXPECT_GT(paint.r, 0.8) << area.left << ", " << area.top;
    }
}

TEST(PedalPictures, AboutPictureAddsItsTextOnlyOnTheUpperBody)
{
    const Pixels main = committedPicture("Tarrow_Wind_Container.png");
    const Pixels about = committedPicture("Tarrow_Wind_About.png");
    // Mean absolute luminance difference per pixel over a rectangle of both pictures, which the
    // test takes to be the same size.
    const auto difference = [&](int left, int top, int right, int bottom) {
        double sum = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                sum += std::abs(main.at(x, y).luminance() - about.at(x, y).luminance());
        return sum / ((right - left) * (bottom - top));
    };
    // The upper body, where the text goes, must differ noticeably, while the whole lower part and
    // the lamp area must be identical to the last bit.
    EXPECT_GT(difference(214, 124, 518, 344), 0.05);
    EXPECT_EQ(difference(0, 360, 741, 679), 0.0);
    EXPECT_EQ(difference(330, 60, 405, 113), 0.0);
}

// Someone who changes a painter must regenerate the committed files. Fonts
// may rasterise a little differently on another machine, so pictures are
// compared with a small tolerance and the document without its image data.
class CommittedArtwork : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Painted once for the suite and shared by both tests; it is a static raw pointer because
        // the suite hooks are static, and TearDownTestSuite frees it and resets it.
        pictures = new std::vector<artwork::Picture>(artwork::paintPictures(
            artwork::aboutText(TARROW_VERSION, TARROW_VENDOR_NAME, TARROW_VENDOR_EMAIL)));
    }
    static void TearDownTestSuite()
    {
        delete pictures;
        pictures = nullptr;
    }
    static std::vector<artwork::Picture>* pictures;
};
std::vector<artwork::Picture>* CommittedArtwork::pictures = nullptr;

TEST_F(CommittedArtwork, PicturesMatchWhatTheGeneratorPaints)
{
    for (const artwork::Picture& picture : *pictures) {
        SCOPED_TRACE(picture.fileName + " is stale: run `cmake --build build --target artwork`");
        const Pixels fresh = artwork_test::decodePng(picture.png);
        const Pixels committed = committedPicture(picture.fileName);
        ASSERT_EQ(committed.width, fresh.width);
        ASSERT_EQ(committed.height, fresh.height);
        ASSERT_EQ(fresh.height, picture.pixelHeight());
        std::size_t differing = 0;
        for (std::size_t i = 0; i < fresh.colours.size(); ++i) {
            const Colour a = fresh.colours[i], b = committed.colours[i];
            // Compared premultiplied, so colour differences under faint pixels count only in
            // proportion to their alpha; the largest of the four channel differences decides.
            const double most =
                std::max({std::abs(a.r * a.a - b.r * b.a), std::abs(a.g * a.a - b.g * b.a),
                          std::abs(a.b * a.a - b.b * b.a), std::abs(a.a - b.a)});
            if (most > 12.0 / 255) ++differing;
        }
        // Up to 0.5% of the pixels may differ by more than 12/255: for a 741 × 679 picture that is
        // 503139 / 200 = 2515 pixels.
        EXPECT_LE(differing, fresh.colours.size() / 200);
    }
}

TEST_F(CommittedArtwork, DescriptionMatchesWhatTheGeneratorWritesApartFromImageData)
{
    // Replaces every base64 block with an empty element.
    const auto withoutImages = [](std::string text) {
        const std::string open = "<data encoding=\"base64\">", close = "</data>";
        for (std::size_t start = text.find(open); start != std::string::npos;
             start = text.find(open, start)) {
            // start stays on the replaced text, and the next search from there moves on to the
            // following block because "<data/>" does not match open; a block with no closing tag
            // ends the loop and is left as it is.
            const std::size_t end = text.find(close, start);
            if (end == std::string::npos) break;
            text.replace(start, end + close.size() - start, "<data/>");
        }
        return text;
    };
    const std::string committed =
        artwork_test::readFile(artwork_test::resourcesFolder() + "/PluginGUI.uidesc");
    EXPECT_EQ(withoutImages(committed), withoutImages(artwork::writeUiDescription(*pictures)))
        << "PluginGUI.uidesc is stale: run `cmake --build build --target artwork`";
}

}  // namespace
