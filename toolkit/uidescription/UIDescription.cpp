/*
 * Turns a UI description document into a tree of nodes, indexes its sections into maps keyed by
 * name, and builds views from template nodes. parse() gets the text, TreeBuilder makes nodes from
 * the parser's events, readDocument checks the root element and version, and collectResources
 * fills the maps. Bitmap entries keep only offsets into xmlContent and decode on first request, so
 * the text is kept after parsing. createViewFromNode recurses through a template. controllerStack
 * holds the controller in effect, which getTagForName and getControlListener consult.
 * templateStack holds the templates being expanded.
 */
#include "UIDescription.h"

#include "UIViewFactory.h"
#include "XmlParser.h"

#include "../lib/Base64.h"
#include "../lib/CViewContainer.h"
#include "../lib/Resources.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <string_view>

namespace VSTGUI {

// The children stay in document order. dataBegin stays npos until a text event arrives inside a
// data element.
struct UIDescription::Node {
    std::string name;
    SharedPointer<UIAttributes> attributes = makeOwned<UIAttributes>();
    std::vector<std::unique_ptr<Node>> children;
    // Where a <data> element's text lies in the document: bitmaps are
    // decoded from there on first use, so reading copies no image data.
    size_t dataBegin = std::string::npos;
    size_t dataEnd = 0;

    // Returns the first child with that name, or null.
    const Node* child(const std::string& childName) const
    {
        for (const auto& c : children)
            if (c->name == childName) return c.get();
        return nullptr;
    }
    const std::string* attribute(const std::string& attributeName) const
    {
        return attributes->getAttributeValue(attributeName);
    }
};

// dataBegin npos means the bitmap loads by path. `decoded` and `bitmap` are mutable because the
// const getBitmap fills them in.
struct UIDescription::BitmapEntry {
    std::string path;
    size_t dataBegin = std::string::npos;  // span of base64 text in the document
    size_t dataEnd = 0;
    mutable bool decoded = false;
    mutable SharedPointer<CBitmap> bitmap;
};

namespace {

constexpr const char* kRootElement = "vstgui-ui-description";

// Builds the node tree from the reader's events.
struct TreeBuilder : xml::Handler {
    // Holds raw pointers to the open elements. The nodes are owned by `root` and its children.
    std::vector<UIDescription::Node*> stack;
    std::unique_ptr<UIDescription::Node> root;

    void startElement(std::string_view name, const xml::Attribute* attributes,
                      size_t count) override
    {
        auto node = std::make_unique<UIDescription::Node>();
        node->name = name;
        for (size_t i = 0; i < count; ++i)
            node->attributes->setAttribute(std::string(attributes[i].name),
                                           std::string(attributes[i].value));
        UIDescription::Node* raw = node.get();
        // An element opened while the stack is empty becomes the root.
        if (stack.empty())
            root = std::move(node);
        else
            stack.back()->children.push_back(std::move(node));
        // `raw` is still valid after the move, because moving a unique_ptr does not move the node
        // it owns.
        stack.push_back(raw);
    }
    void endElement() override
    {
        if (!stack.empty()) stack.pop_back();
    }
    // Records offsets into the document, not text, and only for data elements. Split text keeps
    // the first begin and the latest end: events (100,140) and (150,180) give 100..180.
    void text(size_t begin, size_t end) override
    {
        if (stack.empty() || stack.back()->name != "data") return;
        UIDescription::Node& node = *stack.back();
        if (node.dataBegin == std::string::npos) node.dataBegin = begin;
        node.dataEnd = end;
    }
};

// Pushes a controller for one scope and pops it in the destructor, so every return from
// createViewFromNode restores the stack.
class ControllerScope {
public:
    ControllerScope(std::vector<IController*>& controllers, IController* controller)
        : stack(controllers)
    {
        stack.push_back(controller);
    }
    ~ControllerScope() { stack.pop_back(); }
    ControllerScope(const ControllerScope&) = delete;
    ControllerScope& operator=(const ControllerScope&) = delete;

private:
    std::vector<IController*>& stack;
};

}  // namespace

// The resource is only read when parse() runs.
UIDescription::UIDescription(const CResourceDescription& xmlFile)
    : resourceName(xmlFile.getName()), fromResource(true)
{
}

UIDescription::UIDescription(MemoryContentProvider memory)
    : xmlContent(std::move(memory.content)), basePath(std::move(memory.basePath))
{
}

UIDescription::~UIDescription() = default;

// Returns true at once after a successful parse, because root is already set.
bool UIDescription::parse()
{
    if (root) return true;
    if (fromResource) {
        auto path = findResourcePath(resourceName);
        auto content = path ? readWholeFile(*path) : std::nullopt;
        if (!content) {
            parseError = "resource not found: " + resourceName;
            return false;
        }
        xmlContent = std::move(*content);
        // Bitmap paths in a resource document are resolved against the resource file's folder.
        basePath = std::filesystem::path(*path).parent_path().string();
    }
    // The document stays: bitmaps are decoded from it on first use.
    bool ok = readDocument(xmlContent);
    if (ok)
        collectResources();
    else
        std::string().swap(xmlContent);
    return ok;
}

// root is set only after every check passes, so it stays null on failure.
bool UIDescription::readDocument(const std::string& xml)
{
    if (xml.empty()) {
        parseError = "empty document";
        return false;
    }
    TreeBuilder builder;
    bool ok = VSTGUI::xml::parseDocument(xml, builder, parseError);
    if (!ok) return false;
    if (!builder.root || builder.root->name != kRootElement) {
        parseError = std::string("root element is not ") + kRootElement;
        return false;
    }
    const std::string* version = builder.root->attribute("version");
    // A missing version is accepted; any value other than "1" is rejected.
    if (version && *version != "1") {
        parseError = "unsupported version " + *version;
        return false;
    }
    root = std::move(builder.root);
    return true;
}

// Each top-level child is a section. Template sections are kept by name, as pointers into the
// tree. Items in other sections need a name. Unknown sections and items are ignored, and emplace
// keeps the first of any duplicate names.
void UIDescription::collectResources()
{
    for (const auto& section : root->children) {
        const std::string& kind = section->name;
        if (kind == "template") {
            if (const std::string* name = section->attribute("name"))
                templates.emplace(*name, section.get());
            continue;
        }
        for (const auto& item : section->children) {
            const std::string* name = item->attribute("name");
            if (!name) continue;
            if (kind == "colors" && item->name == "color") {
                CColor color;
                const std::string* rgba = item->attribute("rgba");
                // A colour whose rgba does not parse is left out.
                if (rgba && color.fromString(*rgba)) colors.emplace(*name, color);
            } else if (kind == "bitmaps" && item->name == "bitmap") {
                auto entry = std::make_unique<BitmapEntry>();
                if (const std::string* path = item->attribute("path")) entry->path = *path;
                if (const Node* data = item->child("data")) {
                    const std::string* encoding = data->attribute("encoding");
                    // A data element without an encoding attribute counts as base64.
                    bool base64 = !encoding || *encoding == "base64";
                    // An empty or foreign-encoded element still counts as data: no bitmap then.
                    entry->dataBegin =
                        base64 && data->dataBegin != std::string::npos ? data->dataBegin : 0;
                    entry->dataEnd = base64 ? data->dataEnd : 0;
                }
                bitmaps.emplace(*name, std::move(entry));
            } else if (kind == "fonts" && item->name == "font") {
                double size = 12;
                // The size stays 12 when it is missing or unparsable. The family defaults to
                // "Sans", and bold and italic are OR-ed into the style.
                item->attributes->getDoubleAttribute("size", size);
                const std::string* family = item->attribute("font-name");
                bool bold = false, italic = false;
                item->attributes->getBooleanAttribute("bold", bold);
                item->attributes->getBooleanAttribute("italic", italic);
                int32_t style = (bold ? kBoldFace : 0) | (italic ? kItalicFace : 0);
                fonts.emplace(*name, makeOwned<CFontDesc>(family ? *family : "Sans", size, style));
            } else if (kind == "control-tags" && item->name == "control-tag") {
                int32_t tag = -1;
                // A tag that is not a whole number leaves the name out of the table.
                if (item->attributes->getIntegerAttribute("tag", tag))
                    controlTags.emplace(*name, tag);
            } else if (kind == "variables" && item->name == "var") {
                if (const std::string* value = item->attribute("value"))
                    variables.emplace(*name, *value);
            } else if (kind == "gradients" && item->name == "gradient") {
                // Only color-stop children with a valid rgba and start value become stops. The
                // gradient is registered even when it has no stops.
                auto gradient = makeOwned<CGradient>();
                for (const auto& stop : item->children) {
                    CColor color;
                    double start = 0;
                    const std::string* rgba = stop->attribute("rgba");
                    if (stop->name == "color-stop" && rgba && color.fromString(*rgba) &&
                        stop->attributes->getDoubleAttribute("start", start))
                        gradient->addColorStop(start, color);
                }
                gradients.emplace(*name, gradient);
            } else if (kind == "custom" && item->name == "attributes") {
                // The block shares the item's attributes object, so edits made through
                // getCustomAttributes also change that node.
                customAttributes.emplace(*name, item->attributes);
            }
        }
    }
}

CView* UIDescription::createView(const std::string& templateName, IController* controller) const
{
    auto found = templates.find(templateName);
    if (found == templates.end()) return nullptr;
    // A template that (indirectly) contains itself would never end.
    if (std::find(templateStack.begin(), templateStack.end(), templateName) != templateStack.end())
        return nullptr;
    templateStack.push_back(templateName);
    CView* view = createViewFromNode(*found->second, controller);
    templateStack.pop_back();
    return view;
}

CView* UIDescription::createViewFromNode(const Node& node, IController* controller) const
{
    const UIAttributes& attributes = *node.attributes;
    const UIViewFactory& factory = UIViewFactory::standard();
    IController* subController = nullptr;
    // A sub-controller is only requested when a controller exists. It then serves this view and
    // all its descendants.
    if (const std::string* name = attributes.getAttributeValue("sub-controller");
        name && controller) {
        subController = controller->createSubController(name->c_str(), this);
        if (subController) controller = subController;
    }
    // getTagForName and getControlListener, called while attributes are applied, see this
    // controller until the function returns.
    ControllerScope scope(controllerStack, controller);

    CView* view = nullptr;
    // The referencing node's own attributes are applied over the template's root view after it is
    // built.
    if (const std::string* templateName = attributes.getAttributeValue("template")) {
        view = createView(*templateName, controller);
        if (view) factory.applyAttributeValues(view, attributes, this);
    } else {
        // The controller gets the first chance to create the view. When it supplies one, the
        // factory only applies the attributes.
        if (controller) view = controller->createView(attributes, this);
        if (view)
            factory.applyAttributeValues(view, attributes, this);
        else
            view = factory.createView(attributes, this);
    }
    if (!view) {
        if (subController) disposeController(subController);
        return nullptr;
    }
    // Only containers get children, and only from child elements named "view". A child that fails
    // to build is skipped. A child the container rejects is released with forget().
    if (auto* container = dynamic_cast<CViewContainer*>(view)) {
        for (const auto& child : node.children) {
            if (child->name != "view") continue;
            if (CView* childView = createViewFromNode(*child, controller)) {
                if (!container->addView(childView)) childView->forget();
            }
        }
    }
    // verifyView may return a different view, or null.
    if (controller) view = controller->verifyView(view, attributes, this);
    if (subController) {
        // The view takes the sub-controller; if there is no view, the sub-controller is disposed.
        if (view)
            view->setController(subController);
        else
            disposeController(subController);
    }
    return view;
}

const UIAttributes* UIDescription::getViewAttributes(const std::string& templateName) const
{
    auto found = templates.find(templateName);
    return found == templates.end() ? nullptr : found->second->attributes.get();
}

// The pointers are to keys in the template map, so they stay valid while this description lives.
void UIDescription::getTemplateNames(std::list<const std::string*>& names) const
{
    names.clear();
    for (const auto& entry : templates) names.push_back(&entry.first);
}

UIAttributes* UIDescription::getCustomAttributes(const std::string& name, bool create)
{
    auto found = customAttributes.find(name);
    if (found != customAttributes.end()) return found->second.get();
    if (!create) return nullptr;
    return customAttributes.emplace(name, makeOwned<UIAttributes>()).first->second.get();
}

const UIAttributes* UIDescription::getCustomAttributes(const std::string& name) const
{
    auto found = customAttributes.find(name);
    return found == customAttributes.end() ? nullptr : found->second.get();
}

CBitmap* UIDescription::getBitmap(const std::string& name) const
{
    auto found = bitmaps.find(name);
    if (found == bitmaps.end()) return nullptr;
    const BitmapEntry& entry = *found->second;
    if (!entry.decoded) {
        // The flag is set before the attempt, so a bitmap that fails is tried only once and stays
        // null.
        entry.decoded = true;
        if (entry.dataBegin != std::string::npos) {
            std::vector<uint8_t> png;
            std::string_view text(xmlContent);
            // The span is checked against the current text, which is empty after a failed parse.
            if (entry.dataEnd <= text.size() && entry.dataBegin <= entry.dataEnd &&
                decodeBase64(text.substr(entry.dataBegin, entry.dataEnd - entry.dataBegin), png))
                entry.bitmap = CBitmap::fromPngData(png.data(), png.size());
        } else if (!entry.path.empty()) {
            // Beside the document first, else among the module's resources.
            std::filesystem::path beside = std::filesystem::path(basePath) / entry.path;
            std::error_code error;
            // The file beside the document is used first. Otherwise the file name alone is
            // searched among the resources: "img/knob.png" looks for "knob.png". The error_code
            // overload keeps filesystem errors from throwing.
            if (!basePath.empty() && std::filesystem::is_regular_file(beside, error))
                entry.bitmap = CBitmap::fromPngFile(beside.string());
            else if (auto resource =
                         findResourcePath(std::filesystem::path(entry.path).filename().string()))
                entry.bitmap = CBitmap::fromPngFile(*resource);
        }
    }
    return entry.bitmap.get();
}

CFontRef UIDescription::getFont(const std::string& name) const
{
    // A built-in font wins over a defined font with the same name.
    if (CFontRef builtIn = lookupBuiltInFont(name)) return builtIn;
    auto found = fonts.find(name);
    return found == fonts.end() ? nullptr : found->second.get();
}

bool UIDescription::getColor(const std::string& name, CColor& color) const
{
    auto found = colors.find(name);
    if (found != colors.end()) {
        color = found->second;
        return true;
    }
    // After defined colours come the built-in names, then the name itself read as a literal such
    // as "#ff000080".
    return lookupBuiltInColor(name, color) || color.fromString(name);
}

CGradient* UIDescription::getGradient(const std::string& name) const
{
    auto found = gradients.find(name);
    return found == gradients.end() ? nullptr : found->second.get();
}

int32_t UIDescription::getTagForName(const std::string& name) const
{
    auto found = controlTags.find(name);
    int32_t registered = found == controlTags.end() ? -1 : found->second;
    // The registered tag, or -1, is passed to the innermost controller as the default. If "Gain"
    // is registered as 3, the controller is asked with 3 and its answer wins.
    if (IController* controller = getController())
        return controller->getTagForName(name.c_str(), registered);
    return registered;
}

IControlListener* UIDescription::getControlListener(const std::string& tagName) const
{
    IController* controller = getController();
    return controller ? controller->getControlListener(tagName.c_str()) : nullptr;
}

IController* UIDescription::getController() const
{
    return controllerStack.empty() ? nullptr : controllerStack.back();
}

bool UIDescription::getVariable(const std::string& name, double& value) const
{
    auto found = variables.find(name);
    // The text is parsed on each call: "0.5" gives 0.5, and non-numeric text gives false.
    return found != variables.end() && UIAttributes::parseDouble(found->second, value);
}

bool UIDescription::getVariable(const std::string& name, std::string& value) const
{
    auto found = variables.find(name);
    if (found == variables.end()) return false;
    value = found->second;
    return true;
}

SharedPointer<UIDescription> loadDescriptionFile(const std::string& path, std::string& error)
{
    auto content = readWholeFile(path);
    if (!content) {
        error = "cannot read " + path;
        return nullptr;
    }
    std::string folder = std::filesystem::path(path).parent_path().string();
    // The resource folder is set before parsing, so it stays changed even when the parse fails.
    setResourceFolder(folder);
    auto description =
        makeOwned<UIDescription>(MemoryContentProvider(content->data(), content->size(), folder));
    if (!description->parse()) {
        error = path + ": " + description->getParseError();
        return nullptr;
    }
    return description;
}

}  // namespace VSTGUI
