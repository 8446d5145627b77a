/*
 * Builds the editor's VSTGUI UI description as one XML string. Small Element trees are built by
 * helpers for each page, group and staging template, then printed by write with tab indentation.
 * writeUiDescription emits the sections in a fixed order and writes the bitmaps by hand with their
 * PNGs in base64. Page views refer to group templates only by name, and a shared naming function
 * produces both the reference and the definition. Shared tag strings bind several views to one
 * control: the page tag links the segment button to the view switcher, and the on/off tag links
 * each lamp button to each foot switch.
 */
#include "UiDescription.h"

#include "Base64.h"
#include "ControlIds.h"

#include <iterator>
#include <utility>

namespace artwork {

namespace {

using Attributes = std::vector<std::pair<std::string, std::string>>;

// An XML node with no text content. Attributes are kept in a vector, so they print in the order
// they were inserted, and nothing merges a repeated key: a second insert of the same key prints a
// second attribute.
struct Element {
    std::string name;
    Attributes attributes;
    std::vector<Element> children;
};

// Replaces the four characters that would end a double-quoted attribute or open a tag; apostrophes
// and all other bytes pass through. For example, "a<b" becomes "a&lt;b". Empty input gives an
// empty result.
std::string escaped(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Prints one element per line, indented by depth tabs, and recurses into the children one level
// deeper. An element with no children is self-closed, so {"fonts", {}, {}} at depth 1 prints
// "\t<fonts/>". Only attribute values are escaped; element names and attribute keys must already
// be plain.
void write(std::string& out, const Element& element, int depth)
{
    const std::string indent(static_cast<std::size_t>(depth), '\t');
    out += indent + "<" + element.name;
    for (const auto& [key, value] : element.attributes)
        out += " " + key + "=\"" + escaped(value) + "\"";
    if (element.children.empty()) {
        out += "/>\n";
        return;
    }
    out += ">\n";
    for (const Element& child : element.children) write(out, child, depth + 1);
    out += indent + "</" + element.name + ">\n";
}

// Formats a coordinate pair with a comma and a space, e.g. pair(741, 679) gives "741, 679". It is
// used for origin, size, minSize and maxSize.
std::string pair(int x, int y) { return std::to_string(x) + ", " + std::to_string(y); }

// Placement of a view inside its parent, in unscaled pixels.
struct Box {
    int x, y, width, height;
};

// Every view starts with these four attributes, with class first; any further attributes are
// appended after them.
Attributes placed(const char* viewClass, const Box& box)
{
    return {{"class", viewClass},
            {"origin", pair(box.x, box.y)},
            {"size", pair(box.width, box.height)},
            {"mouse-enabled", "true"}};
}

// Takes the attributes by value, so the list is extended and then moved into the element. The
// children are left empty, so the view is written self-closed.
Element view(Attributes attributes, const Attributes& more = {})
{
    attributes.insert(attributes.end(), more.begin(), more.end());
    return {"view", std::move(attributes), {}};
}

// A view built from a group template.
Element groupView(const std::string& templateName, const Box& box)
{
    // The template name must match a template that writeUiDescription also emits; the lamp, knob
    // and foot-switch helpers build both sides from the same name function.
    return view(placed("CViewContainer", box),
                {{"template", templateName}, {"transparent", "true"}});
}

// Appended to every label after its title and font; extra attributes passed to label come after
// these.
const Attributes kLabelLook{{"font-color", "~ BlackCColor"},
                            {"frame-color", "~ BlackCColor"},
                            {"frame-width", "1"},
                            {"shadow-color", "~ RedCColor"},
                            {"transparent", "true"},
                            {"style-no-frame", "true"},
                            {"style-3D-in", "false"},
                            {"style-3D-out", "false"},
                            {"style-shadow-text", "false"},
                            {"value-precision", "2"},
                            {"text-alignment", "center"}};

// The attribute order is: placement, then title and font, then kLabelLook, then more.
Element label(const Box& box, const std::string& title, const std::string& font,
              const Attributes& more = {})
{
    Element element = view(placed("CTextLabel", box), {{"title", title}, {"font", font}});
    element.attributes.insert(element.attributes.end(), kLabelLook.begin(), kLabelLook.end());
    element.attributes.insert(element.attributes.end(), more.begin(), more.end());
    return element;
}

// A units text field bound by control-tag to a parameter. The Main page gives it the same tag as a
// knob, so the field at 240,185 edits the same value as the Rev Time knob.
Element valueField(const Box& box, const std::string& tag)
{
    return view(placed("CTextEdit", box), {{"custom-view-name", "UnitsEdit"},
                                           {"control-tag", tag},
                                           {"font", "~ NormalFont"},
                                           {"font-color", "~ BlackCColor"},
                                           {"back-color", "~ GreyCColor"},
                                           {"frame-color", "~ BlackCColor"},
                                           {"style-no-frame", "true"},
                                           {"transparent", "true"},
                                           {"style-round-rect", "true"},
                                           {"round-rect-radius", "6"},
                                           {"value-precision", "2"},
                                           {"text-alignment", "center"},
                                           {"placeholder-title", "1234.56"},
                                           {"immediate-text-change", "false"}});
}

// A drop-down menu bound to tag, with min-value 0 and "SEL 1" as its initial title.
Element optionMenu(const Box& box, const std::string& tag)
{
    return view(placed("COptionMenu", box), {{"control-tag", tag},
                                             {"font", "~ NormalFont"},
                                             {"font-color", "~ BlackCColor"},
                                             {"back-color", "~ GreyCColor"},
                                             {"frame-color", "~ BlackCColor"},
                                             {"style-round-rect", "true"},
                                             {"transparent", "false"},
                                             {"text-alignment", "center"},
                                             {"title", "SEL 1"},
                                             {"min-value", "0"},
                                             {"max-value", ""}});
}

// imageHeight is the height of one frame in the button's bitmap strip. The lamp uses 32 in a 32×32
// box, and the foot switch uses 214 in a 290×214 box.
Element onOffButton(const Box& box, const std::string& tag, const std::string& bitmap,
                    int imageHeight)
{
    return view(placed("COnOffButton", box), {{"control-tag", tag},
                                              {"bitmap", bitmap},
                                              {"height-of-one-image", std::to_string(imageHeight)},
                                              {"min-value", "0"},
                                              {"max-value", "1"},
                                              {"transparent", "true"}});
}

// The size, minSize and maxSize attributes all get the same pair, so the container has a fixed
// size. The look attributes follow the base attributes, and views become its children.
Element containerTemplate(const std::string& name, int width, int height, Attributes look,
                          std::vector<Element> views)
{
    Attributes attributes{{"name", name},
                          {"class", "CViewContainer"},
                          {"origin", "0, 0"},
                          {"size", pair(width, height)},
                          {"minSize", pair(width, height)},
                          {"maxSize", pair(width, height)},
                          {"mouse-enabled", "true"}};
    attributes.insert(attributes.end(), look.begin(), look.end());
    return {"template", std::move(attributes), std::move(views)};
}

// A see-through fixed-size container, used for the lamp, knob and foot-switch groups.
Element groupTemplate(const std::string& name, int width, int height, std::vector<Element> views)
{
    return containerTemplate(name, width, height, {{"transparent", "true"}}, std::move(views));
}

// Page size in unscaled pixels. The editor template is 700 tall, which leaves room below the
// 679-pixel page for the 20-pixel segment button at y 680.
constexpr int kPageWidth = 741, kPageHeight = 679;
// Page names in switching order. The same names also appear literally in kSwitchAttributes and in
// the segment button's segment-names, so renaming a page means changing all three.
const char* const kPages[] = {"Main", "Options", "About"};
// Shared by the segment button and the switch container's template-switch-control, so choosing
// segment 0, 1 or 2 shows the page of that index.
const char* const kPageTag = "controlID::m_uVIEW";
// Used by every page's lamp button and by every foot-switch button, so all of them show and set
// one value.
const char* const kOnOffTag = "controlID::m_uOffOn";

// Each name function is used both for the view's template reference and for the template's own
// name, e.g. "On Off Lamp Main".
std::string lampGroupName(const std::string& page) { return "On Off Lamp " + page; }
std::string footSwitchGroupName(const std::string& page) { return "Foot Switch " + page; }

// The lamp and the invisible foot switch sit at the same place on every page.
std::vector<Element> pageCommonViews(const std::string& page)
{
    // The 75×53 box matches the lamp group template's size.
    return {groupView(lampGroupName(page), {330, 60, 75, 53})};
}
Element footSwitchView(const std::string& page)
{
    // A 300×232 box at 216,375, matching the foot-switch group template's size.
    return groupView(footSwitchGroupName(page), {216, 375, 300, 232});
}

struct KnobGroup {
    const char* title;
    const char* tag;
    // The box's width and height also size the group's own template in knobGroupTemplate.
    Box box;  // on the Main page
};
// The boxes lie on a two-by-two grid at x 225/395 and y 85/215. Volume's width of 103 carries into
// its group template.
const KnobGroup kKnobGroups[] = {
    {"Rev Time", "controlID::m_dRevTime", {225, 85, 104, 105}},
    {"Gain", "controlID::m_dGain", {395, 85, 104, 105}},
    {"WetLevel", "controlID::m_dWetLevel", {225, 215, 104, 105}},
    {"Volume", "controlID::m_dVolume", {395, 215, 103, 105}},
};

// For example, "Knob Rev Time" serves both as the Main page's reference and as the template's
// name.
std::string knobGroupName(const KnobGroup& group) { return std::string("Knob ") + group.title; }

Element knobGroupTemplate(const KnobGroup& group)
{
    // An animated knob drawn from a 63-frame strip with 96-pixel frames. Value 0..1 maps to angles
    // starting at 135° and spanning 270°, and a value of 0.5 is the default.
    Element knob = view(placed("CAnimKnob", {5, 12, 96, 96}), {{"control-tag", group.tag},
                                                               {"bitmap", "Silver_for_Pedals"},
                                                               {"sub-pixmaps", "63"},
                                                               {"height-of-one-image", "96"},
                                                               {"min-value", "0"},
                                                               {"max-value", "1"},
                                                               {"default-value", "0.5"},
                                                               {"angle-start", "135"},
                                                               {"angle-range", "270"},
                                                               {"value-inset", "0"},
                                                               {"wheel-inc-value", "0.1"},
                                                               {"zoom-factor", "10.0"},
                                                               {"transparent", "true"}});
    // The title label sits across the top of the group, and the knob sits below it at y 12.
    return groupTemplate(knobGroupName(group), group.box.width, group.box.height,
                         {label({15, 2, 75, 15}, group.title, "~ NormalFontBig"), knob});
}

// A fixed-size page with a black background colour behind its bitmap.
Element pageTemplate(const std::string& name, const std::string& bitmap, std::vector<Element> views)
{
    return containerTemplate(
        name, kPageWidth, kPageHeight,
        {{"background-color", "~ BlackCColor"}, {"bitmap", bitmap}, {"transparent", "false"}},
        std::move(views));
}

// Views are added in this order: the lamp, the four knob groups, value fields for three of the
// knobs, and the foot switch last.
Element mainPage()
{
    std::vector<Element> views = pageCommonViews("Main");
    for (const KnobGroup& group : kKnobGroups)
        views.push_back(groupView(knobGroupName(group), group.box));
    views.push_back(valueField({240, 185, 75, 15}, "controlID::m_dRevTime"));
    views.push_back(valueField({410, 185, 75, 15}, "controlID::m_dGain"));
    views.push_back(valueField({240, 315, 75, 15}, "controlID::m_dWetLevel"));
    views.push_back(footSwitchView("Main"));
    return pageTemplate("Main", "Tarrow_Wind_Container", std::move(views));
}

// The player's switches on the Options page, one row each under the menus
// and above the foot switch (whose picture starts at y 380): a label and a
// lamp button, the rows as far apart as the menus'.
struct OptionSwitch {
    const char* title;
    const char* tag;
};
const OptionSwitch kOptionSwitches[] = {
    {"Wide Mode", "controlID::m_uWideModeOFFON"},
    {"Trails", "controlID::m_uTrails"},
    {"Smooth", "controlID::m_uSmooth"},
};
// Row n starts at 240 + 40n, so the rows are at 240, 280 and 320, and each label sits 10 pixels
// lower. The menus at 170 and 210 use the same 40-pixel pitch, and the last button ends at 352,
// above the foot switch.
constexpr int kOptionSwitchesTop = 240, kOptionRowPitch = 40;

// The page's labels use the UnitsLabel custom view. The two menus come before the switch rows.
Element optionsPage()
{
    const Attributes unitsLabel{{"custom-view-name", "UnitsLabel"}};
    std::vector<Element> views = pageCommonViews("Options");
    views.push_back(label({195, 125, 100, 16}, "Options", "~ NormalFontVeryBig", unitsLabel));
    views.push_back(label({225, 170, 100, 16}, "GUI Size", "~ NormalFontBig", unitsLabel));
    views.push_back(optionMenu({340, 170, 60, 20}, "SCALE_GUI_SIZE"));
    views.push_back(label({225, 210, 100, 16}, "Input Channel", "~ NormalFontBig", unitsLabel));
    views.push_back(optionMenu({340, 210, 60, 20}, "controlID::m_uInputChannel"));
    for (std::size_t row = 0; row < std::size(kOptionSwitches); ++row) {
        const OptionSwitch& option = kOptionSwitches[row];
        const int top = kOptionSwitchesTop + kOptionRowPitch * static_cast<int>(row);
        views.push_back(
            label({225, top + 10, 100, 16}, option.title, "~ NormalFontBig", unitsLabel));
        views.push_back(onOffButton({350, top, 32, 32}, option.tag, "Red", 32));
    }
    views.push_back(footSwitchView("Options"));
    return pageTemplate("Options", "Tarrow_Wind_Container", std::move(views));
}

// Only the lamp and the foot switch are views on this page; everything else shown comes from the
// Tarrow_Wind_About bitmap.
Element aboutPage()
{
    std::vector<Element> views = pageCommonViews("About");
    views.push_back(footSwitchView("About"));
    return pageTemplate("About", "Tarrow_Wind_About", std::move(views));
}

// Used both on the switcher view in the editor template and on the UISwitchView 0 template, so the
// two carry the same switching settings.
const Attributes kSwitchAttributes{{"template-names", "Main,Options,About"},
                                   {"template-switch-control", kPageTag},
                                   {"animation-time", "120"},
                                   {"background-color", "~ BlackCColor"}};

// The root editor is 741×700 and holds the page switcher above and the page-selecting segment
// button below it.
Element editorTemplate()
{
    Element switcher = view(placed("UIViewSwitchContainer", {0, 0, kPageWidth, kPageHeight}),
                            {{"template", "UISwitchView 0"}, {"transparent", "false"}});
    switcher.attributes.insert(switcher.attributes.end(), kSwitchAttributes.begin(),
                               kSwitchAttributes.end());
    // The segment button's value ranges 0..2, one value per page. Its gradient names refer to the
    // entries that gradients() writes.
    Element segments = view(placed("CSegmentButton", {220, 680, 250, 20}),
                            {{"control-tag", kPageTag},
                             {"segment-names", "Main,Options,About"},
                             {"style", "horizontal"},
                             {"min-value", "0"},
                             {"max-value", "2"},
                             {"default-value", "0"},
                             {"font", "~ SystemFont"},
                             {"text-alignment", "center"},
                             {"text-color", "~ BlackCColor"},
                             {"text-color-highlighted", "~ WhiteCColor"},
                             {"gradient", "kLightGreyCColor"},
                             {"gradient-highlighted", "kDarkGreyCColor"},
                             {"frame-color", "~ WhiteCColor"},
                             {"frame-width", "1"},
                             {"round-radius", "2"}});
    return containerTemplate("Editor", kPageWidth, 700,
                             {{"background-color", "~ GreyCColor"}, {"transparent", "false"}},
                             {switcher, segments});
}

// Has no children, so it is written self-closed; the pages are chosen through kSwitchAttributes.
Element switchTemplate()
{
    Attributes attributes{{"name", "UISwitchView 0"}, {"class", "UIViewSwitchContainer"},
                          {"origin", "0, 0"},         {"size", pair(kPageWidth, kPageHeight)},
                          {"mouse-enabled", "true"},  {"transparent", "false"}};
    attributes.insert(attributes.end(), kSwitchAttributes.begin(), kSwitchAttributes.end());
    return {"template", std::move(attributes), {}};
}

// Staging templates of the authoring tool: the pages side by side on a larger
// canvas. The editor never shows them.
std::vector<Element> stagingTemplates()
{
    // Produces four 1024×791 templates, "Off Screen View 1" to "Off Screen View 4". The first
    // three each embed one page by name, and the fourth is empty.
    std::vector<Element> templates;
    for (int index = 0; index < 4; ++index) {
        std::vector<Element> views;
        if (index < 3)
            views.push_back(view(placed("CViewContainer", {0, 0, kPageWidth, kPageHeight}),
                                 {{"template", kPages[index]}}));
        templates.push_back(containerTemplate(
            "Off Screen View " + std::to_string(index + 1), 1024, 791,
            {{"background-color", "~ BlackCColor"}, {"transparent", "false"}}, std::move(views)));
    }
    return templates;
}

// The two greys used as colours; gradients() writes gradients of the same names and rgba.
Element colours()
{
    return {"colors",
            {},
            {{"color", {{"name", "kLightGreyCColor"}, {"rgba", "#c8c8c8ff"}}, {}},
             {"color", {{"name", "kDarkGreyCColor"}, {"rgba", "#646464ff"}}, {}}}};
}

// Each gradient has two stops of the same colour, at start 0 and start 1, so it fills flat.
Element gradients()
{
    Element list{"gradients", {}, {}};
    for (const auto& [name, rgba] :
         {std::pair<std::string, std::string>{"kLightGreyCColor", "#c8c8c8ff"},
          {"kDarkGreyCColor", "#646464ff"}}) {
        list.children.push_back({"gradient",
                                 {{"name", name}},
                                 {{"color-stop", {{"rgba", rgba}, {"start", "0"}}, {}},
                                  {"color-stop", {{"rgba", rgba}, {"start", "1"}}, {}}}});
    }
    return list;
}

// Lists every named id, effect ids first and editor ids after, each with its id written in
// decimal. Views refer to controls by these names in their control-tag attributes.
Element controlTags()
{
    Element list{"control-tags", {}, {}};
    auto add = [&list](const NamedControlId& tag) {
        list.children.push_back(
            {"control-tag", {{"name", tag.name}, {"tag", std::to_string(tag.id)}}, {}});
    };
    for (const NamedControlId& tag : kNamedEffectControlIds) add(tag);
    for (const NamedControlId& tag : kNamedEditorControlIds) add(tag);
    return list;
}

// What the GUI reads from the custom block: the knob mouse mode (2, linear)
// and the editor paths record.
Element customAttributes()
{
    // Setting KnobAction to 2 selects the linear knob mouse mode; the EditorPaths record is
    // written with an empty Path.
    return {"custom",
            {},
            {{"attributes", {{"name", "Settings"}, {"KnobAction", "2"}}, {}},
             {"attributes", {{"name", "EditorPaths"}, {"Path", ""}}, {}}}};
}

// The base64 text goes on one line inside <data>, as the toolkit reads it.
void writeBitmaps(std::string& out, const std::vector<Picture>& pictures)
{
    // Written by hand because Element cannot hold text content; the indentation is fixed to match
    // depth 1 to 3. The name and file name are escaped, while base64 output contains none of the
    // escaped characters.
    out += "\t<bitmaps>\n";
    for (const Picture& picture : pictures) {
        out += "\t\t<bitmap name=\"" + escaped(picture.name) + "\" path=\"" +
               escaped(picture.fileName) + "\">\n";
        out += "\t\t\t<data encoding=\"base64\">" + encodeBase64(picture.png) + "</data>\n";
        out += "\t\t</bitmap>\n";
    }
    out += "\t</bitmaps>\n";
}

}  // namespace

// The root element wraps the sections, each written in this fixed order.
std::string writeUiDescription(const std::vector<Picture>& pictures)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<vstgui-ui-description version=\"1\">\n";
    write(out, {"fonts", {}, {}}, 1);
    write(out, colours(), 1);
    write(out, editorTemplate(), 1);
    write(out, customAttributes(), 1);
    writeBitmaps(out, pictures);
    write(out, controlTags(), 1);
    write(out, {"variables", {}, {}}, 1);
    write(out, gradients(), 1);

    // The templates are written in this order: the switch, the three pages, one lamp group per
    // page, the four knob groups, one foot-switch group per page, and the four staging templates.
    std::vector<Element> templates{switchTemplate(), mainPage(), optionsPage(), aboutPage()};
    for (const char* page : kPages) {
        // The lamp group places a 32×32 button at 20,2 with an "On/Off" label under it at y 36,
        // matching the 75×53 group size.
        templates.push_back(groupTemplate(lampGroupName(page), 75, 53,
                                          {onOffButton({20, 2, 32, 32}, kOnOffTag, "Red", 32),
                                           label({0, 36, 75, 15}, "On/Off", "~ NormalFont")}));
    }
    for (const KnobGroup& group : kKnobGroups) templates.push_back(knobGroupTemplate(group));
    for (const char* page : kPages) {
        // A 290×214 button inset 5 pixels inside the 300×232 group, drawn from a one-frame-high
        // 214-pixel strip.
        templates.push_back(groupTemplate(
            footSwitchGroupName(page), 300, 232,
            {onOffButton({5, 5, 290, 214}, kOnOffTag, "Transparent_Pedal_Switch_275x415", 214)}));
    }
    for (Element& staging : stagingTemplates()) templates.push_back(std::move(staging));
    // Each template is written at depth 1, directly inside the root element.
    for (const Element& element : templates) write(out, element, 1);
    out += "</vstgui-ui-description>\n";
    return out;
}

}  // namespace artwork
