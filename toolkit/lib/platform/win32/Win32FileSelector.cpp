/*
 * Shows the system's modal open, save or folder dialog and returns the chosen path.
 * runModalInternal() initialises COM for the call with ComScope and gets a configured IFileDialog
 * from createDialog(). It applies the title, default name and initial folder after converting them
 * from UTF-8, then shows the dialog owned by the frame's top-level window. The chosen item's
 * file-system path is converted back to UTF-8 and appended to selectedFiles. ComPointer releases
 * every interface on the way out.
 */
#include "Win32FileSelector.h"

#include "Win32Frame.h"

#include <objbase.h>
#include <shobjidl.h>
#include <windows.h>

namespace VSTGUI {

namespace {

// Releases a COM interface when it goes out of scope.
template <class Interface>
class ComPointer {
public:
    ComPointer() = default;
    ~ComPointer()
    {
        if (pointer) pointer->Release();
    }
    ComPointer(const ComPointer&) = delete;
    ComPointer& operator=(const ComPointer&) = delete;
    Interface* operator->() const { return pointer; }
    Interface* get() const { return pointer; }
    Interface** out() { return &pointer; }
    explicit operator bool() const { return pointer != nullptr; }

private:
    Interface* pointer = nullptr;
};

// Initialises COM on this thread for the life of the object, unless the
// thread already has it (any apartment will do for the dialog's owner).
class ComScope {
public:
    // S_FALSE, for a thread already in this apartment, counts as success and is balanced by
    // CoUninitialize; RPC_E_CHANGED_MODE means the thread is in another apartment, which is usable
    // but not undone.
    ComScope() : result(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))
    {
    }
    ~ComScope()
    {
        if (SUCCEEDED(result)) CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;
    bool usable() const { return SUCCEEDED(result) || result == RPC_E_CHANGED_MODE; }

private:
    HRESULT result;
};

// The dialog for `style`, set up for it; null when the system has none.
bool createDialog(CNewFileSelector::Style style, ComPointer<IFileDialog>& dialog)
{
    const bool saving = style == CNewFileSelector::kSelectSaveFile;
    if (FAILED(CoCreateInstance(saving ? CLSID_FileSaveDialog : CLSID_FileOpenDialog, nullptr,
                                CLSCTX_INPROC_SERVER, IID_IFileDialog,
                                reinterpret_cast<void**>(dialog.out()))))
        return false;
    // Options start at 0 if GetOptions fails; only file-system items are allowed, and the
    // process's current directory is left alone.
    FILEOPENDIALOGOPTIONS options = 0;
    dialog->GetOptions(&options);
    options |= FOS_FORCEFILESYSTEM | FOS_NOCHANGEDIR;
    if (saving) options |= FOS_OVERWRITEPROMPT;
    if (style == CNewFileSelector::kSelectDirectory) options |= FOS_PICKFOLDERS;
    // Folder picking uses the open dialog; only plain file selection requires the file to exist.
    if (style == CNewFileSelector::kSelectFile) options |= FOS_FILEMUSTEXIST;
    dialog->SetOptions(options);
    return true;
}

HWND ownerWindow(CFrame* frame)
{
    Win32PlatformFrame* platformFrame = getWin32Frame(frame);
    if (!platformFrame) return nullptr;
    // The root window owns the dialog; a frame not made by the Win32 platform gives null, so the
    // dialog has no owner.
    HWND owner = GetAncestor(platformFrame->getWindow(), GA_ROOT);
    return owner ? owner : platformFrame->getWindow();
}

}  // namespace

std::optional<std::wstring> wideFromUtf8(const std::string& text)
{
    // Empty text converts to an empty string, which callers can tell apart from nullopt.
    if (text.empty()) return std::wstring();
    // With MB_ERR_INVALID_CHARS, any invalid byte gives nullopt instead of a replacement
    // character.
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                           static_cast<int>(text.size()), nullptr, 0);
    if (length <= 0) return std::nullopt;
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                        wide.data(), length);
    return wide;
}

std::optional<std::string> utf8FromWide(const std::wstring& text)
{
    if (text.empty()) return std::string();
    // WC_ERR_INVALID_CHARS makes an unpaired surrogate fail the conversion.
    const int length =
        WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(),
                            static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    if (length <= 0) return std::nullopt;
    std::string narrow(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                        narrow.data(), length, nullptr, nullptr);
    return narrow;
}

bool Win32FileSelector::runModalInternal()
{
    ComScope com;
    if (!com.usable()) return false;
    ComPointer<IFileDialog> dialog;
    if (!createDialog(getStyle(), dialog)) return false;

    // A setting that is empty or not valid UTF-8 is skipped, leaving the dialog's default.
    const auto dialogTitle = wideFromUtf8(getTitle());
    if (dialogTitle && !dialogTitle->empty()) dialog->SetTitle(dialogTitle->c_str());
    const auto name = wideFromUtf8(getDefaultSaveName());
    if (name && !name->empty()) dialog->SetFileName(name->c_str());
    const auto folderPath = wideFromUtf8(getInitialDirectory());
    if (folderPath && !folderPath->empty()) {
        ComPointer<IShellItem> folder;
        // An initial folder that cannot be parsed is ignored.
        if (SUCCEEDED(SHCreateItemFromParsingName(folderPath->c_str(), nullptr, IID_IShellItem,
                                                  reinterpret_cast<void**>(folder.out()))))
            dialog->SetFolder(folder.get());
    }

    // Cancelling gives HRESULT_FROM_WIN32(ERROR_CANCELLED): no file.
    if (FAILED(dialog->Show(ownerWindow(getParentFrame())))) return false;
    ComPointer<IShellItem> chosen;
    if (FAILED(dialog->GetResult(chosen.out())) || !chosen) return false;
    wchar_t* path = nullptr;
    // The shell allocates the path with the COM allocator, so it is freed with CoTaskMemFree as
    // soon as it has been converted.
    if (FAILED(chosen->GetDisplayName(SIGDN_FILESYSPATH, &path)) || !path) return false;
    const auto utf8 = utf8FromWide(path);
    CoTaskMemFree(path);
    // A path that cannot be converted counts as no selection.
    if (!utf8 || utf8->empty()) return false;
    selectedFiles.push_back(*utf8);
    return true;
}

CNewFileSelector* makeWin32FileSelector(CFrame* parent, CNewFileSelector::Style style)
{
    // The caller owns the returned object.
    return new Win32FileSelector(parent, style);
}

}  // namespace VSTGUI
