/*
 * Declares one object serving as both IComponentHandler and IUnitHandler. It keeps two append-only
 * logs that the caller reads through edits() and programListChanges(), and hands reference
 * counting to a HostReferenceCount. Copying is deleted, so the logs and count exist once per
 * handler.
 */
#pragma once

// The host's component handler: records every edit and program-list change
// the plug-in reports, in call order. Main thread only. Owned by the caller.

#include "HostObject.h"

#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstunits.h"

#include <vector>

namespace TarrowHost {

class RecordingComponentHandler final : public Steinberg::Vst::IComponentHandler,
                                        public Steinberg::Vst::IUnitHandler {
public:
    // Which IComponentHandler method produced an Edit.
    enum class Call { BeginEdit, PerformEdit, EndEdit, RestartComponent };
    // One record per edit callback, in the order the plug-in made them.
    struct Edit {
        Call call;
        Steinberg::Vst::ParamID id;        // 0 for RestartComponent
        Steinberg::Vst::ParamValue value;  // PerformEdit only
        Steinberg::int32 flags;            // RestartComponent only
    };
    // One record per notifyProgramListChange, in call order.
    struct ProgramListChange {
        Steinberg::Vst::ProgramListID listId;
        Steinberg::int32 programIndex;
    };

    RecordingComponentHandler() = default;
    virtual ~RecordingComponentHandler() = default;
    RecordingComponentHandler(const RecordingComponentHandler&) = delete;
    RecordingComponentHandler& operator=(const RecordingComponentHandler&) = delete;

    const std::vector<Edit>& edits() const { return editLog; }
    const std::vector<ProgramListChange>& programListChanges() const { return listLog; }
    void clear();
    // Lets a test check that each reference the plug-in took has been released again.
    Steinberg::uint32 referenceCount() const { return references.value(); }

    // IComponentHandler
    Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID id,
                                              Steinberg::Vst::ParamValue valueNormalized) override;
    Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32 flags) override;
    // IUnitHandler
    Steinberg::tresult PLUGIN_API notifyUnitSelection(Steinberg::Vst::UnitID unitId) override;
    Steinberg::tresult PLUGIN_API notifyProgramListChange(Steinberg::Vst::ProgramListID listId,
                                                          Steinberg::int32 programIndex) override;
    // FUnknown
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID interfaceId,
                                                 void** obj) override;
    // Both only forward to `references`; the object's lifetime stays with its owner.
    Steinberg::uint32 PLUGIN_API addRef() override { return references.add(); }
    Steinberg::uint32 PLUGIN_API release() override { return references.remove(); }

private:
    HostReferenceCount references;
    // Both logs grow until clear() is called.
    std::vector<Edit> editLog;
    std::vector<ProgramListChange> listLog;
};

}  // namespace TarrowHost
