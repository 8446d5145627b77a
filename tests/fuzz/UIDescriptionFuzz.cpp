// Arbitrary bytes as a UI description, as uidesc-viewer reads any file:
// parsed, then the editor's template built from it when it has one.

#include "uidescription/UIDescription.h"

#include "lib/CView.h"

#include <cstdint>

using namespace VSTGUI;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto description = makeOwned<UIDescription>(MemoryContentProvider(data, size));
    if (!description->parse()) return 0;
    for (const char* name : {"Editor", "Main", "Options", "About"}) {
        if (CView* view = description->createView(name, nullptr)) view->forget();
    }
    return 0;
}
