#pragma once

// How a kernel folder introduces its plug-in to a format shell. A bundle links
// one shell and exactly one kernel library; that library defines
// pluginRegistration(), and the shell takes from it everything it tells a
// host about the plug-in (identity, categories, version, bus names, UI
// description) and the one way it makes a kernel. The shell never names the
// kernel's class.
//
// The registration is the one place a plug-in's identity is stated; tools,
// tests and every format read it here. The vendor fields and the version
// are the build's (TARROW_VENDOR_NAME, TARROW_VENDOR_URL, TARROW_VENDOR_EMAIL
// and TARROW_VERSION, from the tarrow_identity CMake target), shared by every
// plug-in the build makes.
//
// Threads: read on the host's main thread; the record is constant for the
// life of the module.

#include "KernelRecords.h"

#include <memory>

class PluginBase;

struct PluginRegistration {
    // The name hosts list. The LV2 URIs are made from it and the vendor's web
    // address, and hosts store them: changing it orphans saved projects.
    const char* pluginName;
    const char* shortName;  // a shorter name for narrow labels, or the name itself
    const char* vendorName;
    const char* vendorWebAddress;      // a URL, or ""
    const char* vendorContactAddress;  // a mailto: URL, or ""
    // The class id in registry form, "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}".
    // Hosts store it in their projects: it must never change.
    const char* classIdText;
    const char* subCategories;  // the host's browser categories, e.g. "Fx|Reverb"
    // The plug-in's class in the LV2 core vocabulary, without its prefix
    // ("ReverbPlugin", "ModulatorPlugin", ...), which LV2 hosts file it under;
    // null or "" for none but lv2:Plugin.
    const char* lv2Class;
    const char* version;  // the product version, "major.minor.patch" (TARROW_VERSION)
    PluginType pluginType;
    const char* inputBusName;      // the main input (effects only)
    const char* outputBusName;     // the main output
    const char* sideChainBusName;  // the side-chain input, when the kernel asks for one
    // The editor's UI description, a file in the bundle's resources; null
    // for a plug-in without an editor (hosts then show their own controls).
    const char* uiDescriptionName;
    // A new kernel, constructed and ready for initializeKernel/reset; may throw
    // std::bad_alloc.
    std::unique_ptr<PluginBase> (*createKernel)();
};

// Defined by the kernel library the bundle links.
const PluginRegistration& pluginRegistration();
