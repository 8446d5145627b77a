// The module's exported factory and the module entry hooks. The factory and
// class descriptions come from the kernel's registration, so the host sees
// the same names and class id that the kernel describes.

#include "EditorView.h"
#include "PluginRegistration.h"
#include "VST3Plugin.h"

#include "missing/moduleinit.h"
#include "missing/pluginfactory.h"

#include "base/source/fstring.h"
#include "pluginterfaces/base/fplatform.h"

#include <cstring>
#include <new>

using namespace Steinberg;

bool InitModule() { return true; }

bool DeinitModule()
{
    // The module may be unloaded next: nothing of its editors may outlive it.
    Vst::PluginShell::releaseEditorPlatform();
    return true;
}

namespace {

constexpr int32 kManyInstances = 0x7FFFFFFF;
constexpr const char* kCategory = "Audio Module Class";
constexpr const char* kSdkVersion = "VST 3.7.0";

// Built once per module load, whatever happens to the factory.
const PFactoryInfo& factoryInfo()
{
    const PluginRegistration& registration = pluginRegistration();
    static const PFactoryInfo info(registration.vendorName, registration.vendorWebAddress,
                                   registration.vendorContactAddress, PFactoryInfo::kUnicode);
    return info;
}

const PClassInfo2& classInfo()
{
    static const PClassInfo2 info = [] {
        // A class id text not in registry form leaves the id all zero.
        const PluginRegistration& registration = pluginRegistration();
        FUID classId;
        classId.fromRegistryString(registration.classIdText);
        TUID cid{};
        classId.toTUID(cid);
        return PClassInfo2(cid, kManyInstances, kCategory, registration.pluginName, 0,
                           registration.subCategories, "", registration.version, kSdkVersion);
    }();
    return info;
}

}  // namespace

extern "C" SMTG_EXPORT_SYMBOL IPluginFactory* PLUGIN_API GetPluginFactory()
{
    if (gPluginFactory != nullptr) {
        gPluginFactory->addRef();
        return gPluginFactory;
    }
    auto* factory = new (std::nothrow) CPluginFactory(factoryInfo());
    if (factory == nullptr) {
        return nullptr;
    }
    gPluginFactory = factory;
    try {
        factory->registerClass(&classInfo(), &Vst::PluginShell::VST3Plugin::createInstance);
    } catch (...) {
        // No memory for the class list: the factory stays, offering nothing.
    }
    return gPluginFactory;
}
