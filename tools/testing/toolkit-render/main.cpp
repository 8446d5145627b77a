// Renders one template of a UI description into a PNG file, without a
// display: for screenshots and for checking artwork changes.
//
//   toolkit-render <description.uidesc> <template> <out.png> [scale]

#include "vstgui.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace VSTGUI;

namespace {

// Views are built with the standard classes only; nothing is bound.
struct NoController : IController {
    void valueChanged(CControl*) override {}
};

int fail(const std::string& message)
{
    std::fprintf(stderr, "toolkit-render: %s\n", message.c_str());
    return EXIT_FAILURE;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4 || argc > 5)
        return fail("usage: toolkit-render <description.uidesc> <template> <out.png> [scale]");
    const std::string path = argv[1];
    const std::string templateName = argv[2];
    const std::string output = argv[3];
    double scale = argc == 5 ? std::strtod(argv[4], nullptr) : 1.;
    if (!(scale > 0. && scale <= 8.)) return fail("scale must be in (0, 8]");

    std::string error;
    auto description = loadDescriptionFile(path, error);
    if (!description) return fail(error);

    NoController controller;
    CView* view = description->createView(templateName, &controller);
    if (!view) return fail("no template named \"" + templateName + "\"");
    CRect size = view->getViewSize();
    auto* frame =
        new CFrame(CRect(0, 0, size.getWidth() * scale, size.getHeight() * scale), nullptr);
    frame->open(nullptr, PlatformType::kOffscreen);
    frame->setTransform(CGraphicsTransform().scale(scale, scale));
    view->setViewSize(size.originize(), false);
    frame->addView(view);
    bool written = renderFrameToPng(frame, output);
    frame->close();
    if (!written) return fail("cannot write " + output);
    return EXIT_SUCCESS;
}
