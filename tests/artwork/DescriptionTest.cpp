// The committed UI description: the structure the editor and the toolkit read
// from it, and pictures that decode at the sizes the views rely on.

#include "Base64.h"
#include "PictureSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using artwork_test::XmlElement;

// Parses the description once for the whole suite into one shared static document.
class CommittedDescription : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        document = artwork_test::parseXml(
            artwork_test::readFile(artwork_test::resourcesFolder() + "/PluginGUI.uidesc"));
    }
    static void TearDownTestSuite() { document.reset(); }

    void SetUp() override
    {
        // A failed parse stops each test here, so the test bodies can dereference document without
        // checking it.
        ASSERT_TRUE(document.has_value()) << "PluginGUI.uidesc is not well-formed XML";
    }

    // Searches only the root's direct children and returns the first match, or null when none
    // exists.
    static const XmlElement* section(const std::string& name)
    {
        for (const XmlElement& child : document->children)
            if (child.name == name) return &child;
        return nullptr;
    }
    // Skips templates that have no name attribute. A template nested inside another view is not
    // found.
    static const XmlElement* findTemplate(const std::string& name)
    {
        for (const XmlElement& child : document->children)
            if (child.name == "template" && child.attribute("name") && child.value("name") == name)
                return &child;
        return nullptr;
    }
    // A missing section gives an empty set, so lookups against it fail as expectations instead of
    // crashing.
    static std::set<std::string> namesIn(const std::string& sectionName)
    {
        std::set<std::string> names;
        if (const XmlElement* list = section(sectionName))
            for (const XmlElement& entry : list->children)
                if (entry.attribute("name")) names.insert(entry.value("name"));
        return names;
    }

    static std::optional<XmlElement> document;
};
std::optional<XmlElement> CommittedDescription::document;

TEST_F(CommittedDescription, HasTheSectionsInTheFormatsOrder)
{
    EXPECT_EQ(document->name, "vstgui-ui-description");
    ASSERT_NE(document->attribute("version"), nullptr);
    EXPECT_EQ(document->value("version"), "1");
    std::vector<std::string> names;
    for (const XmlElement& child : document->children) names.push_back(child.name);
    const std::vector<std::string> leading{"fonts",   "colors",       "template",  "custom",
                                           "bitmaps", "control-tags", "variables", "gradients"};
    // Requires at least one template after the eight leading sections, and keeps the slice below
    // inside names.
    ASSERT_GT(names.size(), leading.size());
    EXPECT_EQ(
        std::vector<std::string>(names.begin(), names.begin() + static_cast<long>(leading.size())),
        leading);
    // The third section is the first template, and it must be the Editor.
    EXPECT_EQ(document->children[2].value("name"), "Editor");
    for (std::size_t i = leading.size(); i < names.size(); ++i)
        EXPECT_EQ(names[i], "template") << i;
}

TEST_F(CommittedDescription, ListsTheControlTagsInOrder)
{
    // The expected pairs are in document order, not numeric order (39 comes before 29), so the
    // check also fixes their order. The reserved ids are the values from ReservedControlIds.h.
    const std::vector<std::pair<std::string, std::string>> expected{
        {"controlID::m_dVolume", "0"},   {"controlID::m_dRevTime", "1"},
        {"controlID::m_dWetLevel", "2"}, {"controlID::m_uInputChannel", "8"},
        {"controlID::m_uOffOn", "39"},   {"controlID::m_uVIEW", "29"},
        {"controlID::m_dGain", "3"},     {"controlID::m_uWideModeOFFON", "6"},
        {"controlID::m_uTrails", "40"},  {"controlID::m_uSmooth", "41"},
        {"XY_TRACKPAD", "131073"},       {"VECTOR_JOYSTICK", "131074"},
        {"PRESET_NAME", "131075"},       {"WRITE_PRESET_FILE", "131076"},
        {"SCALE_GUI_SIZE", "131077"}};
    const XmlElement* tags = section("control-tags");
    ASSERT_NE(tags, nullptr);
    std::vector<std::pair<std::string, std::string>> actual;
    for (const XmlElement& tag : tags->children)
        actual.emplace_back(tag.value("name"), tag.value("tag"));
    EXPECT_EQ(actual, expected);
}

TEST_F(CommittedDescription, HoldsTheSettingsColoursAndGradientsTheGuiReads)
{
    const XmlElement* custom = section("custom");
    ASSERT_NE(custom, nullptr);
    std::map<std::string, const XmlElement*> blocks;
    // Keyed by name, so a later block with the same name replaces an earlier one.
    for (const XmlElement& block : custom->children) blocks[block.value("name")] = &block;
    ASSERT_TRUE(blocks.count("Settings"));
    ASSERT_NE(blocks["Settings"]->attribute("KnobAction"), nullptr);
    EXPECT_EQ(*blocks["Settings"]->attribute("KnobAction"), "2");
    EXPECT_TRUE(blocks.count("EditorPaths"));

    const XmlElement* editor = findTemplate("Editor");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->value("size"), "741, 700");
    ASSERT_NE(section("colors"), nullptr);
    ASSERT_NE(section("gradients"), nullptr);

    // Each of the two greys must exist both as a named colour and as a gradient whose two stops,
    // at 0 and 1, both carry that same colour.
    for (const auto& [name, rgba] : std::map<std::string, std::string>{
             {"kLightGreyCColor", "#c8c8c8ff"}, {"kDarkGreyCColor", "#646464ff"}}) {
        bool colourFound = false, gradientFound = false;
        for (const XmlElement& colour : section("colors")->children)
            colourFound |= colour.value("name") == name && colour.value("rgba") == rgba;
        for (const XmlElement& gradient : section("gradients")->children) {
            if (gradient.value("name") != name) continue;
            ASSERT_EQ(gradient.children.size(), 2u) << name;
            EXPECT_EQ(gradient.children[0].value("start"), "0");
            EXPECT_EQ(gradient.children[1].value("start"), "1");
            // When several gradients share the name, the last one decides.
            gradientFound = gradient.children[0].value("rgba") == rgba &&
                            gradient.children[1].value("rgba") == rgba;
        }
        EXPECT_TRUE(colourFound) << name;
        EXPECT_TRUE(gradientFound) << name;
    }
}

// Every bitmap is an 8-bit RGBA PNG whose size the views' frame counts and
// image heights depend on.
TEST_F(CommittedDescription, EmbedsEveryBitmapAsAnRgbaPngOfItsSize)
{
    const struct {
        const char* name;
        int width;
        int height;
    } expected[] = {
        {"Silver_for_Pedals", 96, 6048},
        {"medtoggleswitch", 42, 84},
        {"Red", 32, 64},
        {"sslblue", 42, 3360},
        {"vsbackground", 32, 95},
        {"vshandle", 32, 15},
        {"Transparent_Pedal_Switch_275x415", 290, 428},
        {"Tarrow_Wind_About", 741, 679},
        {"Tarrow_Wind_Container", 741, 679},
    };
    const XmlElement* bitmaps = section("bitmaps");
    ASSERT_NE(bitmaps, nullptr);
    // The bitmaps are compared position by position, so both their count and their order must
    // match.
    ASSERT_EQ(bitmaps->children.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const XmlElement& bitmap = bitmaps->children[i];
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(bitmap.value("name"), expected[i].name);
        EXPECT_EQ(bitmap.value("path"), std::string(expected[i].name) + ".png");
        ASSERT_EQ(bitmap.children.size(), 1u);
        EXPECT_EQ(bitmap.children[0].value("encoding"), "base64");
        const auto png = artwork::decodeBase64(bitmap.children[0].text);
        ASSERT_TRUE(png.has_value());
        // In a PNG, bytes 24 and 25 are the header's bit depth and colour type (after the 8-byte
        // signature and the header chunk's length, type, width and height). The size check keeps
        // both indices in bounds.
        ASSERT_GT(png->size(), 26u);
        EXPECT_EQ((*png)[24], 8) << "bit depth";
        EXPECT_EQ((*png)[25], 6) << "colour type RGBA";
        const auto pixels = artwork_test::decodePng(*png);
        EXPECT_EQ(pixels.width, expected[i].width);
        EXPECT_EQ(pixels.height, expected[i].height);
    }
}

// A tag, bitmap, template or gradient name that the document does not define
// would leave a view unbound or blank without any error.
TEST_F(CommittedDescription, EveryNameAViewUsesIsDefined)
{
    const std::set<std::string> tags = namesIn("control-tags"), bitmaps = namesIn("bitmaps"),
                                gradients = namesIn("gradients"), colours = namesIn("colors");
    std::set<std::string> templates;
    for (const XmlElement& child : document->children)
        if (child.name == "template") templates.insert(child.value("name"));

    // A colour value passes when it is a named colour, starts with "~ ", or is a 9-character value
    // beginning with '#'.
    const auto isColour = [&](const std::string& value) {
        return colours.count(value) || value.rfind("~ ", 0) == 0 ||
               (value.size() == 9 && value[0] == '#');
    };
    // Held in a std::function so that the lambda can call itself for child views.
    std::function<void(const XmlElement&, const std::string&)> check =
        [&](const XmlElement& view, const std::string& where) {
            for (const auto& [key, value] : view.attributes) {
                SCOPED_TRACE(where + ": " + key + "=" + value);
                if (key == "control-tag" || key == "template-switch-control") {
                    EXPECT_TRUE(tags.count(value));
                } else if (key == "bitmap") {
                    EXPECT_TRUE(bitmaps.count(value));
                } else if (key == "template") {
                    EXPECT_TRUE(templates.count(value));
                } else if (key == "gradient" || key == "gradient-highlighted") {
                    EXPECT_TRUE(gradients.count(value));
                } else if (key.find("color") != std::string::npos) {
                    EXPECT_TRUE(isColour(value));
                } else if (key == "font") {
                    EXPECT_EQ(value.rfind("~ ", 0), 0u);
                }
                // This is a separate test, not part of the chain above, because the value is a
                // comma-separated list and each of its names must be a template.
                if (key == "template-names") {
                    std::istringstream names(value);
                    for (std::string name; std::getline(names, name, ',');)
                        EXPECT_TRUE(templates.count(name));
                }
            }
            // Children keep the enclosing template's name as their trace, so a failure points to
            // the template that holds it.
            for (const XmlElement& child : view.children) check(child, where);
        };
    for (const XmlElement& child : document->children)
        if (child.name == "template") check(child, child.value("name"));
}

// The pictures are painted around these places: the knobs, the lamp and the
// invisible foot switch must sit where the artwork leaves room for them.
TEST_F(CommittedDescription, PlacesThePagesViewsWhereThePictureExpectsThem)
{
    const struct {
        const char* page;
        // This is matched first against a view's template attribute, then against its control-tag.
        const char* reference;  // a group template, or a control tag
        const char* origin;
        const char* size;
    } expected[] = {
        {"Main", "On Off Lamp Main", "330, 60", "75, 53"},
        {"Main", "Knob Rev Time", "225, 85", "104, 105"},
        {"Main", "Knob Gain", "395, 85", "104, 105"},
        {"Main", "Knob WetLevel", "225, 215", "104, 105"},
        {"Main", "Knob Volume", "395, 215", "103, 105"},
        {"Main", "Foot Switch Main", "216, 375", "300, 232"},
        {"Options", "SCALE_GUI_SIZE", "340, 170", "60, 20"},
        {"Options", "controlID::m_uInputChannel", "340, 210", "60, 20"},
        {"Options", "controlID::m_uWideModeOFFON", "350, 240", "32, 32"},
        {"Options", "controlID::m_uTrails", "350, 280", "32, 32"},
        {"Options", "controlID::m_uSmooth", "350, 320", "32, 32"},
        {"Options", "Foot Switch Options", "216, 375", "300, 232"},
        {"About", "On Off Lamp About", "330, 60", "75, 53"},
        {"About", "Foot Switch About", "216, 375", "300, 232"},
        {"Foot Switch Main", "controlID::m_uOffOn", "5, 5", "290, 214"},
        {"Knob Volume", "controlID::m_dVolume", "5, 12", "96, 96"},
        {"On Off Lamp Options", "controlID::m_uOffOn", "20, 2", "32, 32"},
    };
    for (const auto& row : expected) {
        SCOPED_TRACE(std::string(row.page) + " / " + row.reference);
        const XmlElement* page = findTemplate(row.page);
        ASSERT_NE(page, nullptr);
        const XmlElement* found = nullptr;
        // Only the page's direct children are searched, and the last match wins.
        for (const XmlElement& view : page->children) {
            const std::string* reference = view.attribute("template");
            // A view with a template attribute is matched by it alone, even when it also has a
            // control-tag.
            if (!reference) reference = view.attribute("control-tag");
            if (reference && *reference == row.reference) found = &view;
        }
        ASSERT_NE(found, nullptr);
        // Compared as exact strings, so the spacing in "x, y" must match the description too.
        EXPECT_EQ(found->value("origin"), row.origin);
        EXPECT_EQ(found->value("size"), row.size);
    }
}

}  // namespace
