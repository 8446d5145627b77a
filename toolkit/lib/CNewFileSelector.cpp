/*
 * Provides the file dialog's factory hook and the common runModal logic. create() delegates to the
 * installed factory, or returns a selector whose dialog always fails. runModal resets the previous
 * result, then lets the subclass fill selectedFiles.
 */
#include "CNewFileSelector.h"

namespace VSTGUI {

namespace {

// What create() gives while no platform dialog is installed.
class NoDialogFileSelector : public CNewFileSelector {
public:
    NoDialogFileSelector(CFrame* parent, Style style) : CNewFileSelector(parent, style) {}

protected:
    bool runModalInternal() override { return false; }
};

CNewFileSelector::Factory& currentFactory()
{
    // A function-local static is built on first use, so setFactory works even before any other
    // static initialisation has run.
    static CNewFileSelector::Factory factory;
    return factory;
}

}  // namespace

CNewFileSelector* CNewFileSelector::create(CFrame* parent, Style style)
{
    if (currentFactory()) return currentFactory()(parent, style);
    return new NoDialogFileSelector(parent, style);
}

void CNewFileSelector::setFactory(Factory factory) { currentFactory() = std::move(factory); }

bool CNewFileSelector::runModal()
{
    selectedFiles.clear();
    // Holds a reference so that the selector survives its own dialog even if a handler releases it
    // meanwhile.
    SharedPointer<CNewFileSelector> guard(this);
    // A dialog that reports success but chooses nothing still counts as failure.
    return runModalInternal() && !selectedFiles.empty();
}

const char* CNewFileSelector::getSelectedFile(uint32_t index) const
{
    // The pointer stays valid only until selectedFiles changes, for example when runModal is
    // called again.
    return index < selectedFiles.size() ? selectedFiles[index].c_str() : nullptr;
}

}  // namespace VSTGUI
