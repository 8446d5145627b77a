/*
 * Tests the UI description document. They cover parsing of good and malformed XML and lookup of
 * colours, fonts, gradients, tags, variables, custom attributes and bitmaps. They also cover
 * building views from templates, the order of controller callbacks, and Base64 coding. Documents
 * come either from strings through a MemoryContentProvider, whose optional folder resolves bitmap
 * paths, or from files written to the temporary directory. Tests that change the global resource
 * folder set it back to empty at their end, and tests that create folders remove them.
 */
#include "PedalDescription.h"

#include "vstgui.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace VSTGUI;
using namespace toolkit_test;

namespace {

// Parses a document held in memory, with folder as the base for relative bitmap paths. It returns
// null when parsing fails, so callers can ASSERT on the pointer.
SharedPointer<UIDescription> parsed(const std::string& xml, std::string folder = {})
{
    auto description =
        makeOwned<UIDescription>(MemoryContentProvider(xml.data(), xml.size(), folder));
    return description->parse() ? description : nullptr;
}

// Logs every controller call in order, and can build a view itself.
class RecordingController : public IController {
public:
    void valueChanged(CControl*) override { log.push_back("valueChanged"); }
    void controlTagWillChange(CControl* control) override
    {
        log.push_back("tagWillChange " + std::to_string(control->getTag()));
    }
    void controlTagDidChange(CControl* control) override
    {
        log.push_back("tagDidChange " + std::to_string(control->getTag()));
    }
    // Returns the registered tag unchanged, so the description's own tag table decides.
    int32_t getTagForName(const char* name, int32_t registeredTag) const override
    {
        log.push_back(std::string("getTagForName ") + name);
        return registeredTag;
    }
    IControlListener* getControlListener(const char* name) override
    {
        log.push_back(std::string("getControlListener ") + name);
        // Offers itself as the listener for every named control.
        return this;
    }
    CView* createView(const UIAttributes& attributes, const IUIDescription*) override
    {
        const std::string* name = attributes.getAttributeValue("custom-view-name");
        log.push_back("createView " + (name ? *name : std::string("-")));
        // Only the name Mine gets a view from here; nullptr lets the description build the view
        // from its class.
        if (name && *name == "Mine") return new CTextLabel(CRect(), "custom");
        return nullptr;
    }
    CView* verifyView(CView* view, const UIAttributes& attributes, const IUIDescription*) override
    {
        const std::string* cls = attributes.getAttributeValue("class");
        log.push_back("verifyView " + (cls ? *cls : std::string("-")));
        // Passes the view through untouched, so the log records only the order of calls.
        return view;
    }
    IController* createSubController(const char* name, const IUIDescription*) override
    {
        log.push_back(std::string("createSubController ") + name);
        // Each sub-controller logs into its own list but keeps a pointer to its creator's log, so
        // its destruction shows up there; the creator must outlive it.
        auto* sub = new RecordingController;
        sub->parentLog = &log;
        return sub;
    }
    ~RecordingController() override
    {
        if (parentLog) parentLog->push_back("subControllerDeleted");
    }
    // mutable because getTagForName is const and still has to record its call.
    mutable std::vector<std::string> log;
    std::vector<std::string>* parentLog = nullptr;
};

}  // namespace

TEST(UIDescriptionParse, AcceptsWellFormedAndRejectsMalformedDocuments)
{
    const std::string header = R"(<?xml version="1.0"?>)";
    struct Case {
        const char* name;
        std::string xml;
        bool ok;
    };
    // The full pedal document is one of the valid cases and also the source of the truncated one.
    std::string full = pedalDescription();
    const Case cases[] = {
        {"minimal", header + R"(<vstgui-ui-description version="1"/>)", true},
        {"no version attribute", R"(<vstgui-ui-description><colors/></vstgui-ui-description>)",
         true},
        {"the pedal document", full, true},
        {"empty", "", false},
        {"not XML", "this is not xml at all", false},
        {"unclosed element", R"(<vstgui-ui-description version="1"><colors>)", false},
        {"mismatched tags",
         R"(<vstgui-ui-description version="1"><colors></fonts></vstgui-ui-description>)", false},
        {"foreign root", R"(<svg version="1"/>)", false},
        {"future version", R"(<vstgui-ui-description version="2"/>)", false},
        {"truncated in bitmap data", full.substr(0, full.find("<data") + 200), false},
        {"bad attribute quoting", R"(<vstgui-ui-description version=1/>)", false},
    };
    for (const auto& c : cases) {
        auto description =
            makeOwned<UIDescription>(MemoryContentProvider(c.xml.data(), c.xml.size()));
        // The parse error is streamed with every mismatch, to show why an expected success failed.
        EXPECT_EQ(description->parse(), c.ok) << c.name << ": " << description->getParseError();
        // Each failing case must also leave a non-empty error text and refuse to build the Editor
        // template.
        if (!c.ok) {
            EXPECT_FALSE(description->getParseError().empty()) << c.name;
            EXPECT_EQ(description->createView("Editor", nullptr), nullptr) << c.name;
        }
    }
}

// Found by fuzzing: a count far outside int32's range was converted to an
// integer as it stood (undefined behaviour, fatal under UBSan).
TEST(UIDescriptionViews, CountsOutsideTheIntegerRangeArePinned)
{
    // Huge, very negative, not-a-number and negative counts go into both sub-pixmaps and num-led;
    // the test asks only that parsing and view creation succeed.
    for (const char* count : {"2999999999999999999999999999", "-1e40", "nan", "-3"}) {
        const std::string xml = std::string(R"(<vstgui-ui-description version="1">
  <template name="Editor" class="CViewContainer" origin="0, 0" size="100, 100">
    <view class="CAnimKnob" origin="0, 0" size="10, 10" sub-pixmaps=")") +
                                count + R"("/>
    <view class="CVuMeter" origin="10, 0" size="10, 50" num-led=")" +
                                count + R"("/>
  </template>
</vstgui-ui-description>)";
        auto description = makeOwned<UIDescription>(MemoryContentProvider(xml.data(), xml.size()));
        ASSERT_TRUE(description->parse()) << description->getParseError();
        CView* view = description->createView("Editor", nullptr);
        ASSERT_NE(view, nullptr) << count;
        // The caller releases the view from createView; elsewhere owned() does this.
        view->forget();
    }
}

TEST(UIDescriptionParse, MissingResourceFileFailsWithAReason)
{
    // A folder that lacks the named file, so loading fails, and the error text has to name the
    // file.
    setResourceFolder(std::filesystem::temp_directory_path().string());
    auto description = makeOwned<UIDescription>(CResourceDescription("no-such-description.uidesc"));
    EXPECT_FALSE(description->parse());
    EXPECT_NE(description->getParseError().find("no-such-description"), std::string::npos);
    // Restores the global resource folder for the tests that follow.
    setResourceFolder("");
}

TEST(UIDescriptionResources, ResolvesNamedAndBuiltInResources)
{
    auto description = parsed(pedalDescription());
    ASSERT_TRUE(description);
    CColor color;
    EXPECT_TRUE(description->getColor("kLightGreyCColor", color));
    EXPECT_EQ(color, CColor(200, 200, 200, 255));
    // A name with the "~ " prefix resolves to a built-in colour, and a # hex literal parses
    // without being listed; an unknown name fails.
    EXPECT_TRUE(description->getColor("~ RedCColor", color));
    EXPECT_EQ(color, kRedCColor);
    EXPECT_TRUE(description->getColor("#01020304", color));
    EXPECT_FALSE(description->getColor("noSuchColour", color));
    // Fonts take the same built-in prefix; unknown names give null.
    EXPECT_EQ(description->getFont("~ NormalFontVeryBig"), kNormalFontVeryBig);
    EXPECT_EQ(description->getFont("nope"), nullptr);
    ASSERT_NE(description->getGradient("kDarkGreyCColor"), nullptr);
    // This gradient must come back with exactly two colour stops.
    EXPECT_EQ(description->getGradient("kDarkGreyCColor")->getColorStops().size(), 2u);
    // An unknown tag name gives -1.
    EXPECT_EQ(description->getTagForName("controlID::m_uVIEW"), 29);
    EXPECT_EQ(description->getTagForName("controlID::unknown"), -1);

    const UIAttributes* settings = description->getCustomAttributes("Settings");
    ASSERT_NE(settings, nullptr);
    int32_t knobAction = 0;
    EXPECT_TRUE(settings->getIntegerAttribute("KnobAction", knobAction));
    EXPECT_EQ(knobAction, 2);
    EXPECT_EQ(description->getCustomAttributes("Nothing"), nullptr);
    // Passing true makes the lookup succeed for an attribute set the document lacks.
    EXPECT_NE(description->getCustomAttributes("Nothing", true), nullptr);

    CPoint size;
    // Template attributes stay readable as raw values, here the Editor's size.
    ASSERT_NE(description->getViewAttributes("Editor"), nullptr);
    EXPECT_TRUE(description->getViewAttributes("Editor")->getPointAttribute("size", size));
    EXPECT_EQ(size, CPoint(300, 220));
}

TEST(UIDescriptionResources, ReadsVariablesAsNumbersOrText)
{
    auto description = parsed(R"(<vstgui-ui-description version="1"><variables>
        <var name="Margin" type="number" value="12.5"/><var name="Title" type="string" value="Hall"/>
        </variables></vstgui-ui-description>)");
    ASSERT_TRUE(description);
    double number = 0;
    std::string text;
    EXPECT_TRUE(description->getVariable("Margin", number));
    EXPECT_DOUBLE_EQ(number, 12.5);
    // A string variable cannot be read as a number.
    EXPECT_FALSE(description->getVariable("Title", number));
    EXPECT_TRUE(description->getVariable("Title", text));
    EXPECT_EQ(text, "Hall");
    EXPECT_FALSE(description->getVariable("Missing", text));
}

TEST(UIDescriptionResources, DecodesEmbeddedBitmapsAndRefusesBrokenOnes)
{
    auto description = parsed(pedalDescription());
    ASSERT_TRUE(description);
    CBitmap* knob = description->getBitmap("Knob");
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->getSize(), CPoint(20, 100));
    // A listed bitmap whose data does not decode gives null, and so does a name the document does
    // not contain.
    EXPECT_EQ(description->getBitmap("Broken"), nullptr);
    EXPECT_EQ(description->getBitmap("NotListed"), nullptr);
}

TEST(UIDescriptionResources, ReadsBitmapFilesBesideTheDocument)
{
    auto folder = std::filesystem::temp_directory_path() / "toolkit_beside_test";
    std::filesystem::create_directories(folder);
    // A real 3×3 PNG written beside the document; Gone.png is listed but never written.
    auto png = framesPng(3, 3, {kGreenCColor});
    std::ofstream(folder / "Lamp.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    auto description = parsed(R"(<vstgui-ui-description version="1"><bitmaps>
        <bitmap name="Lamp" path="Lamp.png"/><bitmap name="Gone" path="Gone.png"/>
        </bitmaps></vstgui-ui-description>)",
                              folder.string());
    ASSERT_TRUE(description);
    ASSERT_NE(description->getBitmap("Lamp"), nullptr);
    EXPECT_EQ(description->getBitmap("Lamp")->getWidth(), 3);
    // A missing file yields a null bitmap, not a parse failure.
    EXPECT_EQ(description->getBitmap("Gone"), nullptr);
    std::filesystem::remove_all(folder);
}

TEST(UIDescriptionParse, LoadsADescriptionFileWithItsFolderAsResources)
{
    auto folder = std::filesystem::temp_directory_path() / "toolkit_file_test";
    std::filesystem::create_directories(folder);
    auto png = framesPng(2, 2, {kRedCColor});
    std::ofstream(folder / "Lamp.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // One readable description and one cut off inside bitmaps, which forces an XML error.
    std::ofstream(folder / "good.uidesc") << R"(<vstgui-ui-description version="1"><bitmaps>
        <bitmap name="Lamp" path="Lamp.png"/></bitmaps></vstgui-ui-description>)";
    std::ofstream(folder / "broken.uidesc") << "<vstgui-ui-description version=\"1\"><bitmaps>";

    std::string error;
    auto description = loadDescriptionFile((folder / "good.uidesc").string(), error);
    ASSERT_TRUE(description) << error;
    ASSERT_NE(description->getBitmap("Lamp"), nullptr);
    EXPECT_EQ(description->getBitmap("Lamp")->getWidth(), 2);
    // Loading a file makes its folder the global resource folder, which is why the test resets it
    // at the end.
    EXPECT_EQ(getResourceFolder(), folder.string());

    EXPECT_FALSE(loadDescriptionFile((folder / "missing.uidesc").string(), error));
    // A missing file gives "cannot read" plus the path. A malformed one gives the path, ": XML
    // error" and details, and rfind at position 0 checks that prefix.
    EXPECT_EQ(error, "cannot read " + (folder / "missing.uidesc").string());
    EXPECT_FALSE(loadDescriptionFile((folder / "broken.uidesc").string(), error));
    EXPECT_EQ(error.rfind((folder / "broken.uidesc").string() + ": XML error", 0), 0u) << error;
    setResourceFolder("");
    std::filesystem::remove_all(folder);
}

TEST(UIDescriptionViews, BuildsTemplatesWithTheirAttributes)
{
    auto description = parsed(pedalDescription());
    ASSERT_TRUE(description);
    auto main = owned(description->createView("Main", nullptr));
    auto* page = dynamic_cast<CViewContainer*>(main.get());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getViewSize(), CRect(0, 0, 300, 200));
    EXPECT_EQ(page->getBackground(), description->getBitmap("MainBack"));
    // Five children in document order; the indices below depend on that order.
    ASSERT_EQ(page->getNbViews(), 5u);

    auto* lamp = dynamic_cast<CViewContainer*>(page->getView(0));
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->getViewSize(), CRect(10, 10, 50, 40)) << "the reference places the template";
    EXPECT_TRUE(lamp->getTransparency());

    auto* knob = dynamic_cast<CAnimKnob*>(page->getView(1));
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->getTag(), 1);
    EXPECT_EQ(knob->getNumSubPixmaps(), 5);
    EXPECT_EQ(knob->getHeightOfOneImage(), 20);
    EXPECT_FLOAT_EQ(knob->getDefaultValue(), 0.5f);
    EXPECT_FLOAT_EQ(knob->getZoomFactor(), 10.f);
    // 135 degrees, compared in radians.
    EXPECT_NEAR(knob->getStartAngle(), 135 * 3.14159265 / 180, 1e-5);

    auto* edit = dynamic_cast<CTextEdit*>(page->getView(2));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->getPlaceholderString(), "1234.56");
    EXPECT_FALSE(edit->getImmediateTextChange());
    EXPECT_TRUE(edit->getStyle() & kNoFrame);

    // Index 3 is a knob whose bitmap fails to decode. It is still created, without a background,
    // and the page still renders.
    auto* broken = dynamic_cast<CAnimKnob*>(page->getView(3));
    ASSERT_NE(broken, nullptr) << "a bad PNG leaves the view without its bitmap";
    EXPECT_EQ(broken->getBackground(), nullptr);
    EXPECT_FALSE(renderViewToImage(page).empty()) << "and it still draws";

    EXPECT_EQ(description->createView("NoSuchTemplate", nullptr), nullptr);
}

TEST(UIDescriptionViews, CallsTheControllerInOrder)
{
    auto description = parsed(R"(<vstgui-ui-description version="1">
      <control-tags><control-tag name="Gain" tag="3"/></control-tags>
      <template name="T" class="CViewContainer" size="100, 100" sub-controller="Group">
        <view class="CAnimKnob" origin="0, 0" size="10, 10" control-tag="Gain"/>
        <view class="CTextLabel" custom-view-name="Mine" origin="20, 30" size="40, 10"/>
      </template>
    </vstgui-ui-description>)");
    ASSERT_TRUE(description);
    RecordingController controller;
    auto view = owned(description->createView("T", &controller));
    ASSERT_TRUE(view);
    // The top controller sees only the request for the template's sub-controller; every later call
    // goes to the sub-controller's log.
    const std::vector<std::string> expected{
        "createSubController Group",
        // the sub-controller records into its own log from here on
    };
    EXPECT_EQ(controller.log, expected);

    auto* sub = dynamic_cast<RecordingController*>(view->getController());
    ASSERT_NE(sub, nullptr) << "the view owns the sub-controller";
    // Traced order: two createView calls without a custom-view-name come first. The knob's
    // listener lookup, tag lookup, tag change from -1 to 3 and verifyView follow. The custom label
    // comes next, and the container itself is verified last, after its children.
    const std::vector<std::string> subExpected{
        "createView -",
        "createView -",
        "getControlListener Gain",
        "getTagForName Gain",
        "tagWillChange -1",
        "tagDidChange 3",
        "verifyView CAnimKnob",
        "createView Mine",
        "verifyView CTextLabel",
        "verifyView CViewContainer",
    };
    EXPECT_EQ(sub->log, subExpected);

    auto* container = dynamic_cast<CViewContainer*>(view.get());
    auto* custom = dynamic_cast<CTextLabel*>(container->getView(1));
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(custom->getText(), "custom");
    // A view built by the controller still gets origin 20, 30 and size 40, 10 from the document.
    EXPECT_EQ(custom->getViewSize(), CRect(20, 30, 60, 40))
        << "attributes apply to controller views";

    // Dropping the last reference destroys the view and with it the sub-controller, whose
    // destructor writes into the parent's log.
    view = nullptr;
    EXPECT_EQ(controller.log.back(), "subControllerDeleted");
}

TEST(UIDescriptionViews, AnUnknownTagNameLeavesTheControlUntagged)
{
    auto description = parsed(R"(<vstgui-ui-description version="1">
      <template name="T" class="CViewContainer" size="10, 10">
        <view class="COnOffButton" size="10, 10" control-tag="NotInTheTable"/>
      </template></vstgui-ui-description>)");
    ASSERT_TRUE(description);
    RecordingController controller;
    // There is no sub-controller here, so the top controller becomes the listener.
    auto view = owned(description->createView("T", &controller));
    auto* button = dynamic_cast<CControl*>(dynamic_cast<CViewContainer*>(view.get())->getView(0));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getTag(), -1);
    EXPECT_EQ(button->getListener(), &controller);
}

TEST(UIDescriptionViews, SurvivesSelfReferencingTemplatesAndUnknownClasses)
{
    auto description = parsed(R"(<vstgui-ui-description version="1">
      <template name="Loop" class="CViewContainer" size="10, 10">
        <view template="Loop" size="5, 5"/>
        <view class="NoSuchClass" size="5, 5"/>
        <view class="CView" size="5, 5"/>
      </template></vstgui-ui-description>)");
    ASSERT_TRUE(description);
    auto view = owned(description->createView("Loop", nullptr));
    auto* container = dynamic_cast<CViewContainer*>(view.get());
    ASSERT_NE(container, nullptr);
    // Only the plain CView survives. The self-reference and the unknown class add nothing, and
    // building still ends.
    EXPECT_EQ(container->getNbViews(), 1u);
}

TEST(Base64, EncodesAndDecodesTheStandardVectors)
{
    // The vectors cover zero, one and two padding characters.
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : vectors) {
        SCOPED_TRACE(plain);
        const std::vector<uint8_t> bytes(plain.begin(), plain.end());
        EXPECT_EQ(encodeBase64(bytes), encoded);
        std::vector<uint8_t> decoded;
        ASSERT_TRUE(decodeBase64(encoded, decoded));
        EXPECT_EQ(decoded, bytes);
    }
    std::vector<uint8_t> decoded;
    EXPECT_TRUE(decodeBase64(" Zm9v\n\tYmFy\r\n", decoded));  // blanks as a document wraps them
    EXPECT_EQ(std::string(decoded.begin(), decoded.end()), "foobar");
    // An ampersand is outside the alphabet, so decoding fails.
    EXPECT_FALSE(decodeBase64("Zm9v&amp;", decoded));
}
