#pragma once

// The effect's identity: one set of module-wide constants that both the
// instance's KernelDescription and the static queries (PluginCore::pluginName
// and friends) read, so the two can never disagree.

#include "KernelRecords.h"

#include <cstdint>

namespace PluginIdentity {

inline constexpr const char* kPluginName = "Tarrowind";
inline constexpr const char* kShortName = "Tarrowind";
inline constexpr const char* kVendorName = "Brightmoss Labs";
inline constexpr PluginType kPluginType = PluginTypes::kEffect;
// Hosts store this id in their projects: it must never change.
inline constexpr const char* kClassIdText = "{fa5a8bc5-d972-4096-a815-c8273ad1b948}";
inline constexpr const char* kAaxIdentifier = "aaxDeveloper.Tarrowind";
inline constexpr const char* kAaxBundleId = "developer.aax.tarrow.bundleID";
inline constexpr const char* kVst3BundleId = "developer.vst3.tarrow.bundleID";
inline constexpr const char* kAuBundleId = "developer.au.tarrow.bundleID";
inline constexpr const char* kAuBundleName = "Tarrow";
inline constexpr uint32_t kProductCode = 0x7E506B36;  // "~Pk6"

// Build settings: the CMake cache variables TARROW_VENDOR_URL and
// TARROW_VENDOR_EMAIL (effect/CMakeLists.txt) are where the addresses are
// stated, because the LV2 URIs are built from the web address at build time.
#if !defined(TARROW_VENDOR_URL) || !defined(TARROW_VENDOR_EMAIL)
#error "TARROW_VENDOR_URL and TARROW_VENDOR_EMAIL come from the effect's CMake target"
#endif
inline constexpr const char* kVendorWebAddress = TARROW_VENDOR_URL;
inline constexpr const char* kVendorContactAddress = TARROW_VENDOR_EMAIL;

}  // namespace PluginIdentity
