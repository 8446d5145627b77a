// Linked into a module as an object of its own (never from a static library,
// whose unreferenced objects the linker drops), this registers the library's
// views while the module loads, before any editor of it can open.

#include "CustomViewLibrary.h"

namespace {

struct RegisterOnLoad {
    RegisterOnLoad() { VSTGUI::registerCustomViews(); }
} registerOnLoad;

}  // namespace
