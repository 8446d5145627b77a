#pragma once

#include "IController.h"
#include "IUIDescription.h"
#include "UIAttributes.h"

#include "../lib/CResourceDescription.h"

#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace VSTGUI {

class CView;

// A description held in memory; `basePath` is the folder that bitmap paths
// are relative to.
struct MemoryContentProvider {
    MemoryContentProvider(const void* data, size_t size, std::string folder = {})
        : content(static_cast<const char*>(data), size), basePath(std::move(folder))
    {
    }
    std::string content;
    std::string basePath;
};

// A UI description document (XML, root "vstgui-ui-description", version 1):
// fonts, colours, gradients, bitmaps, control tags, variables, custom
// attribute blocks and view templates. parse() reads it once; createView()
// builds a template's views any number of times, consulting a controller.
class UIDescription : public CBaseObject, public IUIDescription {
public:
    // The module resource of that name (see Resources.h).
    explicit UIDescription(const CResourceDescription& xmlFile);
    explicit UIDescription(MemoryContentProvider memory);
    ~UIDescription() override;

    // False for a missing, malformed or foreign document; getParseError()
    // then says why.
    bool parse();
    const std::string& getParseError() const { return parseError; }

    // Null when the template does not exist or yields no view. Calls the
    // controller for every view in this order: createSubController (when the
    // view names one), createView (else the standard class named by
    // "class"), the attributes applied (getControlListener and getTagForName
    // with the tag callbacks among them), the children, verifyView.
    CView* createView(const std::string& templateName, IController* controller) const override;
    const UIAttributes* getViewAttributes(const std::string& templateName) const;
    void getTemplateNames(std::list<const std::string*>& names) const;
    // The custom attribute block of that name; with `create`, an empty block
    // is added when there is none.
    UIAttributes* getCustomAttributes(const std::string& name, bool create = false);
    const UIAttributes* getCustomAttributes(const std::string& name) const;

    CBitmap* getBitmap(const std::string& name) const override;
    CFontRef getFont(const std::string& name) const override;
    bool getColor(const std::string& name, CColor& color) const override;
    CGradient* getGradient(const std::string& name) const override;
    int32_t getTagForName(const std::string& name) const override;
    IControlListener* getControlListener(const std::string& tagName) const override;
    IController* getController() const override;
    bool getVariable(const std::string& name, double& value) const override;
    bool getVariable(const std::string& name, std::string& value) const override;

    struct Node;

private:
    struct BitmapEntry;
    CView* createViewFromNode(const Node& node, IController* controller) const;
    bool readDocument(const std::string& xml);
    void collectResources();

    std::string xmlContent;
    std::string basePath;
    std::string resourceName;
    bool fromResource = false;
    std::string parseError;
    std::unique_ptr<Node> root;
    std::map<std::string, std::unique_ptr<BitmapEntry>> bitmaps;
    std::map<std::string, CColor> colors;
    std::map<std::string, SharedPointer<CFontDesc>> fonts;
    std::map<std::string, SharedPointer<CGradient>> gradients;
    std::map<std::string, int32_t> controlTags;
    std::map<std::string, std::string> variables;
    std::map<std::string, const Node*> templates;
    std::map<std::string, SharedPointer<UIAttributes>> customAttributes;
    mutable std::vector<IController*> controllerStack;
    mutable std::vector<std::string> templateStack;
};

// Reads and parses the description file at `path` and makes its folder the
// resource folder, so bitmaps it names by path load from beside it. Null,
// with `error` set, when the file cannot be read or is not a description.
SharedPointer<UIDescription> loadDescriptionFile(const std::string& path, std::string& error);

}  // namespace VSTGUI
