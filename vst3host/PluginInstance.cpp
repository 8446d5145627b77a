/*
 * Creates a plug-in class's component from a factory and gathers its processor, controller, unit
 * info and MIDI mapping interfaces. Each of these holds a reference that the destructor releases.
 * The controller is a separate object made from the component's controller class id, or the
 * component itself when the component gives no such id. initialize and terminate form a pair, so
 * the destructor's terminate call acts only after an initialize.
 */
#include "PluginInstance.h"

#include "pluginterfaces/vst/ivstmidicontrollers.h"

using namespace Steinberg;

namespace TarrowHost {

namespace {
template <typename Interface>
Interface* queryFrom(FUnknown* object)
{
    void* result = nullptr;
    // A queried interface arrives with a reference added by queryInterface, which releaseAndClear
    // later balances.
    if (object == nullptr || object->queryInterface(Interface::iid, &result) != kResultOk) {
        return nullptr;
    }
    return static_cast<Interface*>(result);
}

template <typename Interface>
void releaseAndClear(Interface*& pointer)
{
    if (pointer != nullptr) {
        pointer->release();
        pointer = nullptr;
    }
}
}  // namespace

std::unique_ptr<PluginInstance> PluginInstance::create(IPluginFactory& factory, int32 classIndex,
                                                       std::string& error)
{
    PClassInfo info;
    if (factory.getClassInfo(classIndex, &info) != kResultOk) {
        error = "no class at that index";
        return nullptr;
    }
    std::unique_ptr<PluginInstance> instance(new PluginInstance());
    void* component = nullptr;
    if (factory.createInstance(info.cid, Vst::IComponent::iid, &component) != kResultOk ||
        component == nullptr) {
        error = "createInstance failed";
        return nullptr;
    }
    instance->componentPart = static_cast<Vst::IComponent*>(component);
    instance->processorPart = queryFrom<Vst::IAudioProcessor>(instance->componentPart);

    TUID controllerId{};
    if (instance->componentPart->getControllerClassId(controllerId) == kResultOk) {
        void* controller = nullptr;
        if (factory.createInstance(controllerId, Vst::IEditController::iid, &controller) ==
            kResultOk) {
            instance->separateController = static_cast<Vst::IEditController*>(controller);
            // The extra reference lets controllerPart and separateController each be released once
            // in the destructor.
            instance->separateController->addRef();
            instance->controllerPart = instance->separateController;
        }
    } else {
        // Without a controller class id, the component itself may implement the controller.
        instance->controllerPart = queryFrom<Vst::IEditController>(instance->componentPart);
    }
    instance->unitInfoPart = queryFrom<Vst::IUnitInfo>(instance->controllerPart);
    instance->midiMappingPart = queryFrom<Vst::IMidiMapping>(instance->controllerPart);
    if (instance->processorPart == nullptr || instance->controllerPart == nullptr) {
        // Returning null destroys the instance, so its destructor terminates nothing (it was never
        // initialized) and releases the parts already queried.
        error = "the class lacks an audio processor or edit controller";
        return nullptr;
    }
    return instance;
}

tresult PluginInstance::initialize(FUnknown* hostContext)
{
    tresult result = componentPart->initialize(hostContext);
    if (result == kResultOk && separateController != nullptr) {
        result = separateController->initialize(hostContext);
    }
    isInitialized = true;  // terminate is due whatever initialize said
    return result;
}

tresult PluginInstance::terminate()
{
    if (!isInitialized) {
        return kResultFalse;
    }
    isInitialized = false;
    if (separateController != nullptr) {
        separateController->terminate();
    }
    return componentPart->terminate();
}

PluginInstance::~PluginInstance()
{
    terminate();
    // Parts are released in roughly the reverse order of acquisition, with the component last.
    releaseAndClear(midiMappingPart);
    releaseAndClear(unitInfoPart);
    releaseAndClear(controllerPart);
    releaseAndClear(separateController);
    releaseAndClear(processorPart);
    releaseAndClear(componentPart);
}

}  // namespace TarrowHost
