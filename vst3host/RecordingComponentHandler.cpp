/*
 * Implements the handler callbacks by appending one record per call to the edit log or the
 * program-list log and answering kResultOk, so the plug-in always sees success. Unit selection is
 * accepted but not logged. queryInterface hands out this object under FUnknown, IComponentHandler
 * or IUnitHandler, taking a reference each time.
 */
#include "RecordingComponentHandler.h"
#include "missing/iidequal.h"

using namespace Steinberg;

namespace TarrowHost {

void RecordingComponentHandler::clear()
{
    // Only the logs are emptied; the reference count is untouched.
    editLog.clear();
    listLog.clear();
}

tresult PLUGIN_API RecordingComponentHandler::beginEdit(Vst::ParamID id)
{
    // Fields a call does not use are zero, so records compare plainly.
    editLog.push_back({Call::BeginEdit, id, 0.0, 0});
    return kResultOk;
}

tresult PLUGIN_API RecordingComponentHandler::performEdit(Vst::ParamID id,
                                                          Vst::ParamValue valueNormalized)
{
    editLog.push_back({Call::PerformEdit, id, valueNormalized, 0});
    return kResultOk;
}

tresult PLUGIN_API RecordingComponentHandler::endEdit(Vst::ParamID id)
{
    editLog.push_back({Call::EndEdit, id, 0.0, 0});
    return kResultOk;
}

tresult PLUGIN_API RecordingComponentHandler::restartComponent(int32 flags)
{
    editLog.push_back({Call::RestartComponent, 0, 0.0, flags});
    return kResultOk;
}

tresult PLUGIN_API RecordingComponentHandler::notifyUnitSelection(Vst::UnitID /*unitId*/)
{
    return kResultOk;
}

tresult PLUGIN_API RecordingComponentHandler::notifyProgramListChange(Vst::ProgramListID listId,
                                                                      int32 programIndex)
{
    listLog.push_back({listId, programIndex});
    return kResultOk;
}

tresult PLUGIN_API RecordingComponentHandler::queryInterface(const TUID interfaceId, void** obj)
{
    if (obj == nullptr) {
        return kInvalidArgument;
    }
    // FUnknown is answered through the IComponentHandler base, since the class has two FUnknown
    // bases and the cast must pick one.
    if (iidEquals(interfaceId, FUnknown::iid) ||
        iidEquals(interfaceId, Vst::IComponentHandler::iid)) {
        // The caller owns this reference and must release it.
        addRef();
        *obj = static_cast<Vst::IComponentHandler*>(this);
        return kResultOk;
    }
    if (iidEquals(interfaceId, Vst::IUnitHandler::iid)) {
        addRef();
        *obj = static_cast<Vst::IUnitHandler*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    // Any other interface leaves *obj null.
    return kNoInterface;
}

}  // namespace TarrowHost
