/*
 * Paints every editor bitmap from a fixed table of recipes and encodes each one as a PNG.
 * paintPictures allocates a canvas tall enough for all stacked frames of a recipe, runs that
 * recipe's paint function with the About text, and collects the result. Knob strips get one
 * pointer angle per frame from pointerAngle. aboutText builds the text shown in the About picture.
 */
#include "Artwork.h"

#include <cmath>
#include <functional>

namespace artwork {

namespace {

// Knob pointers sweep 270 degrees: from 135 degrees left of twelve o'clock
// (frame 0) to 135 degrees right of it (last frame).
constexpr double kSweepStart = -0.75 * M_PI;
constexpr double kSweep = 1.5 * M_PI;

// Frame 0 gives -0.75π and the last frame gives +0.75π. With 63 frames, frame 31 gives -0.75π +
// 1.5π * 31/62 = 0, pointing straight up. A count of 1 would divide by zero; the strips here use
// 63 and 80.
double pointerAngle(int frame, int frames) { return kSweepStart + kSweep * frame / (frames - 1); }

struct PictureRecipe {
    const char* name;
    const char* fileName;
    int frameWidth;
    int frameHeight;
    int frames;
    std::function<void(const Canvas&, const AboutText&)> paint;
};

void paintKnobStrip(const Canvas& canvas, int frameSize, int frames, const KnobLook& look)
{
    for (int frame = 0; frame < frames; ++frame)
        paintKnob(canvas, frame * frameSize, frameSize, look, pointerAngle(frame, frames));
}

const std::vector<PictureRecipe>& recipes()
{
    // Built once on first use. Its order is the order of the pictures that paintPictures returns.
    static const std::vector<PictureRecipe> table{
        {"Silver_for_Pedals", "Silver_for_Pedals.png", 96, 96, 63,
         [](const Canvas& c, const AboutText&) { paintKnobStrip(c, 96, 63, silverKnob()); }},
        {"medtoggleswitch", "medtoggleswitch.png", 42, 42, 2,
         [](const Canvas& c, const AboutText&) {
             paintToggle(c, 0, 42, false);
             paintToggle(c, 42, 42, true);
         }},
        {"Red", "Red.png", 32, 32, 2,
         [](const Canvas& c, const AboutText&) {
             paintLamp(c, 0, 32, false);
             paintLamp(c, 32, 32, true);
         }},
        {"sslblue", "sslblue.png", 42, 42, 80,
         [](const Canvas& c, const AboutText&) { paintKnobStrip(c, 42, 80, blueKnob()); }},
        {"vsbackground", "vsbackground.png", 32, 95, 1,
         [](const Canvas& c, const AboutText&) { paintSliderTrack(c); }},
        {"vshandle", "vshandle.png", 32, 15, 1,
         [](const Canvas& c, const AboutText&) { paintSliderHandle(c); }},
        // Both frames stay fully transparent: the switch shows the pedal picture below it.
        {"Transparent_Pedal_Switch_275x415", "Transparent_Pedal_Switch_275x415.png", 290, 214, 2,
         [](const Canvas&, const AboutText&) {}},
        {"Tarrow_Wind_About", "Tarrow_Wind_About.png", 741, 679, 1,
         [](const Canvas& c, const AboutText& about) {
             paintPedal(c, about.vendor);
             paintAboutPanel(c, about);
         }},
        {"Tarrow_Wind_Container", "Tarrow_Wind_Container.png", 741, 679, 1,
         [](const Canvas& c, const AboutText& about) { paintPedal(c, about.vendor); }},
    };
    return table;
}

}  // namespace

AboutText aboutText(const std::string& version, const std::string& vendor,
                    const std::string& contactAddress)
{
    const std::string scheme = "mailto:";
    // Strips a leading "mailto:" so that only the address is displayed.
    const std::string contact =
        contactAddress.starts_with(scheme) ? contactAddress.substr(scheme.size()) : contactAddress;
    return {"Tarrowind", "STEREO REVERB", "Version " + version, vendor, contact};
}

std::vector<Picture> paintPictures(const AboutText& about)
{
    std::vector<Picture> pictures;
    for (const PictureRecipe& recipe : recipes()) {
        // Frames stack vertically: for example, 63 knob frames of 96 give a 96 x 6048 canvas.
        const Canvas canvas(recipe.frameWidth, recipe.frameHeight * recipe.frames);
        recipe.paint(canvas, about);
        pictures.push_back({recipe.name, recipe.fileName, recipe.frameWidth, recipe.frameHeight,
                            recipe.frames, canvas.encodePng()});
    }
    return pictures;
}

}  // namespace artwork
