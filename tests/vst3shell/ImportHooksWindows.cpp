/*
 * Rewrites the import address table of an already loaded module so that each import named in the
 * hook table first calls a shared observer, then the function the loader had bound.
 * countModuleAllocations reads the image headers in the 64-bit layout and walks each imported
 * library's name list and slot list side by side. For every by-name import that findHook matches,
 * replaceSlot keeps the slot's original address in the matching real* pointer, then writes the
 * hook's address into the slot. The observer and the real* pointers are single globals, so one
 * module's observer is active at a time and the call belongs on the main thread.
 */
#include "ImportHooksWindows.h"

#include <windows.h>

#include <cstddef>
#include <cstring>

namespace TarrowTest {

namespace {

// The callback every hook runs before forwarding; while it is null the hooks only forward.
void (*allocationObserver)() = nullptr;

void observe()
{
    if (allocationObserver != nullptr) allocationObserver();
}

// One hook per allocating import: the real function is looked up in the
// library the module imports it from.
using MallocFunction = void* (*)(size_t);
using CallocFunction = void* (*)(size_t, size_t);
using ReallocFunction = void* (*)(void*, size_t);
using AlignedMallocFunction = void* (*)(size_t, size_t);
using AlignedReallocFunction = void* (*)(void*, size_t, size_t);
using StrdupFunction = char* (*)(const char*);
using HeapAllocFunction = LPVOID(WINAPI*)(HANDLE, DWORD, SIZE_T);
using HeapReAllocFunction = LPVOID(WINAPI*)(HANDLE, DWORD, LPVOID, SIZE_T);
using VirtualAllocFunction = LPVOID(WINAPI*)(LPVOID, SIZE_T, DWORD, DWORD);
using LocalAllocFunction = HLOCAL(WINAPI*)(UINT, SIZE_T);

// Filled from the module's own slots by replaceSlot before the slot is pointed at the hook, so no
// hook can run while its real pointer is still null.
MallocFunction realMalloc;
CallocFunction realCalloc;
ReallocFunction realRealloc;
AlignedMallocFunction realAlignedMalloc;
AlignedReallocFunction realAlignedRealloc;
StrdupFunction realStrdup;
HeapAllocFunction realHeapAlloc;
HeapReAllocFunction realHeapReAlloc;
VirtualAllocFunction realVirtualAlloc;
LocalAllocFunction realLocalAlloc;

void* hookMalloc(size_t size)
{
    // The observer runs before forwarding, so a call is counted even when the real function then
    // fails.
    observe();
    return realMalloc(size);
}
void* hookCalloc(size_t count, size_t size)
{
    observe();
    return realCalloc(count, size);
}
void* hookRealloc(void* memory, size_t size)
{
    observe();
    return realRealloc(memory, size);
}
void* hookAlignedMalloc(size_t size, size_t alignment)
{
    observe();
    return realAlignedMalloc(size, alignment);
}
void* hookAlignedRealloc(void* memory, size_t size, size_t alignment)
{
    observe();
    return realAlignedRealloc(memory, size, alignment);
}
char* hookStrdup(const char* text)
{
    observe();
    return realStrdup(text);
}
LPVOID WINAPI hookHeapAlloc(HANDLE heap, DWORD flags, SIZE_T size)
{
    observe();
    return realHeapAlloc(heap, flags, size);
}
LPVOID WINAPI hookHeapReAlloc(HANDLE heap, DWORD flags, LPVOID memory, SIZE_T size)
{
    observe();
    return realHeapReAlloc(heap, flags, memory, size);
}
LPVOID WINAPI hookVirtualAlloc(LPVOID address, SIZE_T size, DWORD type, DWORD protection)
{
    observe();
    return realVirtualAlloc(address, size, type, protection);
}
HLOCAL WINAPI hookLocalAlloc(UINT flags, SIZE_T size)
{
    observe();
    return realLocalAlloc(flags, size);
}

// name is the imported symbol, replacement the hook's address, and real the address of the global
// that receives the loader's original function.
struct Hook {
    const char* name;
    void* replacement;
    void** real;
};

// Ties the hook and its real pointer to one function type, so a hook whose signature differs from
// its pointer does not compile.
template <typename Function>
Hook hook(const char* name, Function replacement, Function& real)
{
    return {name, reinterpret_cast<void*>(replacement), reinterpret_cast<void**>(&real)};
}

const Hook* findHook(const char* name)
{
    // "_strdup" and "strdup" share one hook and one real pointer; whichever slot is replaced first
    // supplies realStrdup for both.
    static const Hook hooks[] = {
        hook("malloc", &hookMalloc, realMalloc),
        hook("calloc", &hookCalloc, realCalloc),
        hook("realloc", &hookRealloc, realRealloc),
        hook("_aligned_malloc", &hookAlignedMalloc, realAlignedMalloc),
        hook("_aligned_realloc", &hookAlignedRealloc, realAlignedRealloc),
        hook("_strdup", &hookStrdup, realStrdup),
        hook("strdup", &hookStrdup, realStrdup),
        hook("HeapAlloc", &hookHeapAlloc, realHeapAlloc),
        hook("HeapReAlloc", &hookHeapReAlloc, realHeapReAlloc),
        hook("VirtualAlloc", &hookVirtualAlloc, realVirtualAlloc),
        hook("LocalAlloc", &hookLocalAlloc, realLocalAlloc),
    };
    for (const Hook& candidate : hooks) {
        if (std::strcmp(candidate.name, name) == 0) return &candidate;
    }
    // Imports not in the table are left bound to their original function.
    return nullptr;
}

// Turns an offset from the image base into a typed pointer inside the loaded image.
template <typename Type>
Type* at(BYTE* base, DWORD offset)
{
    return reinterpret_cast<Type*>(base + offset);
}

void replaceSlot(ULONGLONG* slot, const Hook& hook)
{
    // The loaded module's slot holds the real function; remember it once.
    if (*hook.real == nullptr) *hook.real = reinterpret_cast<void*>(*slot);
    DWORD previous = 0;
    // The loader usually leaves the import table read-only, so the 8-byte slot is made writable
    // just for this write; if that fails the slot keeps its original function.
    if (VirtualProtect(slot, sizeof(*slot), PAGE_READWRITE, &previous)) {
        *slot = reinterpret_cast<ULONGLONG>(hook.replacement);
        // Puts back whatever protection the slot had before.
        VirtualProtect(slot, sizeof(*slot), previous, &previous);
    }
}

}  // namespace

// module must be the base address of a loaded image, as an HMODULE is; the image is read, never
// copied.
bool countModuleAllocations(void* module, void (*onAllocation)())
{
    if (module == nullptr) return false;
    // Set before any slot is rewritten, so the first hooked call already sees the observer.
    allocationObserver = onAllocation;
    auto* base = static_cast<BYTE*>(module);
    // e_lfanew in the DOS header gives the offset of the NT headers.
    const auto* dosHeader = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* ntHeaders =
        at<const IMAGE_NT_HEADERS64>(base, static_cast<DWORD>(dosHeader->e_lfanew));
    const IMAGE_DATA_DIRECTORY& imports =
        ntHeaders->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0) return false;
    // The descriptor array ends at an entry whose Name is zero.
    for (auto* library = at<IMAGE_IMPORT_DESCRIPTOR>(base, imports.VirtualAddress);
         library->Name != 0; ++library) {
        // OriginalFirstThunk lists the import names and FirstThunk the slots the loader filled;
        // entry n of one belongs to entry n of the other, so both advance together.
        auto* names = at<IMAGE_THUNK_DATA64>(base, library->OriginalFirstThunk);
        auto* slots = at<IMAGE_THUNK_DATA64>(base, library->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            // Imports by ordinal carry no name to match, so they are left alone.
            if (IMAGE_SNAP_BY_ORDINAL64(names->u1.Ordinal)) continue;
            // For a by-name import, AddressOfData is the offset of a hint followed by the symbol
            // name.
            const auto* imported =
                at<const IMAGE_IMPORT_BY_NAME>(base, static_cast<DWORD>(names->u1.AddressOfData));
            if (const Hook* found = findHook(reinterpret_cast<const char*>(imported->Name))) {
                replaceSlot(&slots->u1.Function, *found);
            }
        }
    }
    // Also true when no import matched the table.
    return true;
}

}  // namespace TarrowTest
