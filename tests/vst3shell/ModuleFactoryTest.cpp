// The module's class factory, through the real bundle (the exports and the
// entry points are platform-specific: ModuleLinuxTest.cpp, ModuleWindowsTest.cpp).

#include "LoadedPlugin.h"

#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "pluginterfaces/vst/ivstmidicontrollers.h"
#include "pluginterfaces/vst/ivstunits.h"

#include <cstring>

namespace TarrowTest {
namespace {

class FactoryTest : public BundleTest {};

TEST_F(FactoryTest, ReturnsTheSameFactoryWithOneMoreReference)
{
    // Asks the module for its factory again through the exported entry point, as a host would.
    auto getFactory = reinterpret_cast<IPluginFactory* (*)()>(module->symbol("GetPluginFactory"));
    IPluginFactory* again = getFactory();
    EXPECT_EQ(again, module->factory());
    // Two references now (the module's and ours): one more add/release pair shows it.
    EXPECT_EQ(again->addRef(), 3u);
    EXPECT_EQ(again->release(), 2u);
    // Drops the reference this call took, leaving only the module's.
    again->release();
}

TEST_F(FactoryTest, DescribesTheVendorAndTheOneEffectClass)
{
    IPluginFactory* factory = module->factory();
    PFactoryInfo factoryInfo;
    ASSERT_EQ(factory->getFactoryInfo(&factoryInfo), kResultOk);
    EXPECT_STREQ(factoryInfo.vendor, "Brightmoss Labs");
    // The factory is flagged as Unicode, which hosts take as a sign that it offers the wide-string
    // class info checked below.
    EXPECT_EQ(factoryInfo.flags, PFactoryInfo::kUnicode);
    EXPECT_EQ(factory->countClasses(), 1);

    FUnknownPtr<IPluginFactory2> factory2(factory);
    ASSERT_TRUE(factory2);
    PClassInfo2 info;
    ASSERT_EQ(factory2->getClassInfo2(0, &info), kResultOk);
    EXPECT_STREQ(info.category, "Audio Module Class");
    EXPECT_STREQ(info.name, "Tarrowind");
    EXPECT_STREQ(info.subCategories, "FX|Guitar");
    EXPECT_STREQ(info.version, TARROW_VERSION);
    EXPECT_STREQ(info.sdkVersion, "VST 3.7.0");
    EXPECT_STREQ(info.vendor, "");
    // 0x7FFFFFFF is the SDK's kManyInstances cardinality, so any number of instances may be
    // created.
    EXPECT_EQ(info.cardinality, 0x7FFFFFFF);
    EXPECT_EQ(info.classFlags, 0u);
    FUID expected;
    ASSERT_TRUE(expected.fromRegistryString("{fa5a8bc5-d972-4096-a815-c8273ad1b948}"));
    // The class id is compared as an FUID parsed from its registry string.
    EXPECT_TRUE(FUID::fromTUID(info.cid) == expected);

    FUnknownPtr<IPluginFactory3> factory3(factory);
    ASSERT_TRUE(factory3);
    PClassInfoW wide;
    ASSERT_EQ(factory3->getClassInfoUnicode(0, &wide), kResultOk);
    // narrowText converts the wide name to ASCII so it can be compared with the narrow class info.
    EXPECT_EQ(narrowText(wide.name), "Tarrowind");
    EXPECT_EQ(narrowText(wide.sdkVersion), "VST 3.7.0");
}

TEST_F(FactoryTest, RefusesBadRequests)
{
    IPluginFactory* factory = module->factory();
    PClassInfo info;
    // Index 1 lies past the single class and -1 lies before it; any answer other than kResultOk
    // passes.
    EXPECT_NE(factory->getClassInfo(1, &info), kResultOk);
    EXPECT_NE(factory->getClassInfo(-1, &info), kResultOk);
    EXPECT_EQ(factory->getClassInfo(0, nullptr), kInvalidArgument);
    EXPECT_EQ(factory->getFactoryInfo(nullptr), kInvalidArgument);

    TUID unknownClass{};
    // Preset to a non-null value so the test sees a failed createInstance clear the out-pointer.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(factory->createInstance(unknownClass, IComponent::iid, &object), kNoInterface);
    EXPECT_EQ(object, nullptr);
    ASSERT_EQ(factory->getClassInfo(0, &info), kResultOk);
    // A null out-pointer is refused as an invalid argument, even for a known class.
    EXPECT_EQ(factory->createInstance(info.cid, IComponent::iid, nullptr), kInvalidArgument);
    // A known class asked for an interface it lacks: no object, nothing leaked.
    EXPECT_EQ(factory->createInstance(info.cid, IPluginFactory::iid, &object), kNoInterface);
    EXPECT_EQ(object, nullptr);
}

// TUID is char[16]: a host may pass an id at any address. Run under UBSan,
// these fail where an id is compared (or handed to the SDK) as 64-bit words.
TEST_F(FactoryTest, AcceptsIdsAtOddAddresses)
{
    // Each id copied to an address that is 1 modulo 8.
    struct OddId {
        // Aligned to 8, then used from offset 1, so every copied id sits at an address that is 1
        // modulo 8; 24 bytes leave room for the 16-byte id.
        alignas(8) char storage[24];
        explicit OddId(const TUID id) { std::memcpy(storage + 1, id, sizeof(TUID)); }
        const char* get() const { return storage + 1; }
    };
    IPluginFactory* factory = module->factory();
    PClassInfo info;
    ASSERT_EQ(factory->getClassInfo(0, &info), kResultOk);

    FUnknown* object = nullptr;
    // The temporaries live until the end of the full expression, so both pointers stay valid for
    // the whole call.
    ASSERT_EQ(factory->createInstance(OddId(info.cid).get(), OddId(IComponent::iid).get(),
                                      reinterpret_cast<void**>(&object)),
              kResultOk);
    ASSERT_NE(object, nullptr);
    void* factoryInterface = nullptr;
    EXPECT_EQ(factory->queryInterface(OddId(IPluginFactory2::iid).get(), &factoryInterface),
              kResultOk);
    // queryInterface took a reference on the factory, given back here.
    if (factoryInterface) static_cast<IPluginFactory2*>(factoryInterface)->release();

    struct Query {
        // Refers to the SDK's own iid arrays, so no id is copied until OddId moves it to an odd
        // address.
        const TUID& iid;
        tresult expected;
    };
    const TUID unknown = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    // One object answers for component, processor and controller alike, which is why the test can
    // query all of them on the same pointer.
    const Query queries[] = {
        {FUnknown::iid, kResultOk},
        {IComponent::iid, kResultOk},
        {IAudioProcessor::iid, kResultOk},
        {IEditController::iid, kResultOk},
        {IEditController2::iid, kResultOk},
        {IUnitInfo::iid, kResultOk},
        {IMidiMapping::iid, kResultOk},
        {IConnectionPoint::iid, kResultOk},
        {unknown, kNoInterface},
    };
    for (const Query& query : queries) {
        void* answer = nullptr;
        EXPECT_EQ(object->queryInterface(OddId(query.iid).get(), &answer), query.expected);
        // Each successful query took a reference, so each one is released.
        if (answer) static_cast<FUnknown*>(answer)->release();
    }

#if !defined(_WIN32)  // no editor in the Windows module yet
    // The editor view is asked the same way by hosts.
    IEditController* controller = nullptr;
    ASSERT_EQ(object->queryInterface(IEditController::iid, reinterpret_cast<void**>(&controller)),
              kResultOk);
    // Initialised with no host context before a view is asked for.
    ASSERT_EQ(controller->initialize(nullptr), kResultOk);
    IPlugView* view = controller->createView(ViewType::kEditor);
    ASSERT_NE(view, nullptr);
    for (const Query& query : {Query{IPlugView::iid, kResultOk}, Query{unknown, kNoInterface}}) {
        void* answer = nullptr;
        EXPECT_EQ(view->queryInterface(OddId(query.iid).get(), &answer), query.expected);
        if (answer) static_cast<FUnknown*>(answer)->release();
    }
    // Released in reverse order: the view, then the controller's terminate and the reference its
    // query took, and finally the object from createInstance.
    view->release();
    controller->terminate();
    controller->release();
#endif
    object->release();
}

TEST_F(FactoryTest, CreatesIndependentUninitialisedInstances)
{
    std::string error;
    // Two instances of class 0 from the same factory must be distinct objects.
    auto first = TarrowHost::PluginInstance::create(*module->factory(), 0, error);
    auto second = TarrowHost::PluginInstance::create(*module->factory(), 0, error);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first->component(), second->component());
    // The component and the controller are a single object here.
    EXPECT_TRUE(first->singleComponent());
    // Not initialised: no kernel, so process refuses and the state is unavailable.
    ProcessData data{};
    EXPECT_EQ(first->processor()->process(data), kResultFalse);
    auto stream = TarrowHost::emptyStream();
    EXPECT_EQ(first->component()->getState(stream), kResultFalse);
    // Unit info and MIDI mapping are reachable even before initialize.
    EXPECT_NE(first->unitInfo(), nullptr);
    EXPECT_NE(first->midiMapping(), nullptr);
}

}  // namespace
}  // namespace TarrowTest
