#pragma once

// The SDK's class factory, which the packaged SDK subset lacks: it keeps the
// factory description and a list of registered classes, each with a creation
// function, and hands out instances by class id.
//
// Lifecycle: the module creates one factory on the first GetPluginFactory call
// and stores it in gPluginFactory; hosts add and release references; at
// reference count zero the factory deletes itself and clears gPluginFactory.
// Threads: hosts call a factory from one thread; nothing here locks.

#include "pluginterfaces/base/ipluginbase.h"

#include <vector>

namespace Steinberg {

class CPluginFactory : public IPluginFactory3 {
public:
    // Creates an instance; `context` is the value given at registration.
    using CreateFunction = FUnknown* (*)(void* context);

    explicit CPluginFactory(const PFactoryInfo& info);
    virtual ~CPluginFactory();
    CPluginFactory(const CPluginFactory&) = delete;
    CPluginFactory& operator=(const CPluginFactory&) = delete;

    // Each registers one class; false when a class with that id exists already.
    bool registerClass(const PClassInfo* info, CreateFunction createFunction,
                       void* context = nullptr);
    bool registerClass(const PClassInfo2* info, CreateFunction createFunction,
                       void* context = nullptr);
    bool registerClass(const PClassInfoW* info, CreateFunction createFunction,
                       void* context = nullptr);
    bool isClassRegistered(const FUID& cid) const;
    void removeAllClasses();

    // IPluginFactory
    tresult PLUGIN_API getFactoryInfo(PFactoryInfo* info) override;
    int32 PLUGIN_API countClasses() override;
    tresult PLUGIN_API getClassInfo(int32 index, PClassInfo* info) override;
    tresult PLUGIN_API createInstance(FIDString cid, FIDString iid, void** obj) override;
    // IPluginFactory2
    tresult PLUGIN_API getClassInfo2(int32 index, PClassInfo2* info) override;
    // IPluginFactory3
    tresult PLUGIN_API getClassInfoUnicode(int32 index, PClassInfoW* info) override;
    tresult PLUGIN_API setHostContext(FUnknown* context) override;

    // FUnknown
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override;
    uint32 PLUGIN_API addRef() override;
    uint32 PLUGIN_API release() override;

private:
    // Classes are kept in their Unicode form; the narrow descriptions are
    // derived from it, so a class registered in any form answers all three.
    struct RegisteredClass {
        PClassInfoW info;
        CreateFunction createFunction = nullptr;
        void* context = nullptr;
    };
    bool addClass(const PClassInfoW& info, CreateFunction createFunction, void* context);
    const RegisteredClass* classAt(int32 index) const;

    int32 referenceCount = 1;  // the creator holds the first reference
    PFactoryInfo factoryInfo;
    std::vector<RegisteredClass> classes;
};

// The module's one factory, or none before the first GetPluginFactory call and
// after the last reference was released.
extern IPluginFactory* gPluginFactory;

}  // namespace Steinberg
