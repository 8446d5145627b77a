/*
 * Creates the process-wide Direct2D, DirectWrite and WIC factories lazily, each on its first
 * request under one mutex, and remembers a failed attempt so it is not retried.
 * releaseD2DFactories first runs the registered hooks outside the lock, then releases all three
 * factories and clears the tried flags so that later requests create them again. If WIC creation
 * had to join the process's MTA, the release also drops that MTA usage.
 */
#include "D2DFactories.h"

#include <combaseapi.h>

#include <mutex>
#include <vector>

namespace VSTGUI {

namespace {

struct Factories {
    std::mutex mutex;
    ID2D1Factory* d2d = nullptr;
    IDWriteFactory* dwrite = nullptr;
    IWICImagingFactory* wic = nullptr;
    // Set on the first attempt whether or not it succeeds, so a failure is not retried until
    // releaseD2DFactories resets them.
    bool triedD2D = false, triedDWrite = false, triedWic = false;
    CO_MTA_USAGE_COOKIE mtaCookie = nullptr;
    std::vector<D2DFactoryReleaseHook> hooks;
};

Factories& factories()
{
    static Factories* instance = new Factories;  // outlives every static destructor
    return *instance;
}

template <typename T>
void releaseInto(T*& object)
{
    if (object) object->Release();
    object = nullptr;
}

// CoIncrementMTAUsage exists from Windows 8 on; looked up so that the module
// still loads where it does not.
using IncrementMtaUsage = HRESULT(WINAPI*)(CO_MTA_USAGE_COOKIE*);
using DecrementMtaUsage = HRESULT(WINAPI*)(CO_MTA_USAGE_COOKIE);

template <typename Function>
Function ole32Function(const char* name)
{
    HMODULE ole32 = GetModuleHandleW(L"ole32.dll");
    // GetModuleHandleW adds no reference; when LoadLibraryW is used instead, the reference it adds
    // is kept.
    if (!ole32) ole32 = LoadLibraryW(L"ole32.dll");
    FARPROC found = ole32 ? GetProcAddress(ole32, name) : nullptr;
    // Through void (*)(), the one cast between function types GCC accepts.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
}

IWICImagingFactory* createWicFactory(Factories& f)
{
    IWICImagingFactory* factory = nullptr;
    HRESULT result =
        CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                         __uuidof(IWICImagingFactory), reinterpret_cast<void**>(&factory));
    // Retried only when this thread has no COM apartment and no MTA usage is held yet.
    if (result == CO_E_NOTINITIALIZED && !f.mtaCookie) {
        // The calling thread has no apartment: keep the process's MTA alive,
        // which every such thread then belongs to implicitly.
        auto increment = ole32Function<IncrementMtaUsage>("CoIncrementMTAUsage");
        if (increment && SUCCEEDED(increment(&f.mtaCookie)))
            result =
                CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                 __uuidof(IWICImagingFactory), reinterpret_cast<void**>(&factory));
    }
    return SUCCEEDED(result) ? factory : nullptr;
}

}  // namespace

ID2D1Factory* d2dFactory()
{
    Factories& f = factories();
    std::lock_guard lock(f.mutex);
    if (!f.d2d && !f.triedD2D) {
        f.triedD2D = true;
        // Multithreaded: the headless frame may draw on any thread.
        if (FAILED(D2D1CreateFactory(D2D1_FACTORY_TYPE_MULTI_THREADED, &f.d2d))) f.d2d = nullptr;
    }
    return f.d2d;
}

IDWriteFactory* dwriteFactory()
{
    Factories& f = factories();
    std::lock_guard lock(f.mutex);
    if (!f.dwrite && !f.triedDWrite) {
        f.triedDWrite = true;
        IUnknown* factory = nullptr;
        // A shared factory, created once and then handed out under the mutex.
        if (SUCCEEDED(DWriteCreateFactory(DWRITE_FACTORY_TYPE_SHARED, __uuidof(IDWriteFactory),
                                          &factory)))
            f.dwrite = static_cast<IDWriteFactory*>(factory);
    }
    return f.dwrite;
}

IWICImagingFactory* wicFactory()
{
    Factories& f = factories();
    std::lock_guard lock(f.mutex);
    if (!f.wic && !f.triedWic) {
        f.triedWic = true;
        f.wic = createWicFactory(f);
    }
    return f.wic;
}

void addD2DFactoryReleaseHook(D2DFactoryReleaseHook hook)
{
    Factories& f = factories();
    std::lock_guard lock(f.mutex);
    // A hook already registered is not added a second time, so each hook runs once per release.
    for (D2DFactoryReleaseHook known : f.hooks)
        if (known == hook) return;
    f.hooks.push_back(hook);
}

void releaseD2DFactories()
{
    Factories& f = factories();
    // The hooks are copied under the lock and run without it, so a hook can call the factory
    // getters or add hooks without deadlocking on the non-recursive mutex.
    std::vector<D2DFactoryReleaseHook> hooks;
    {
        std::lock_guard lock(f.mutex);
        hooks = f.hooks;
    }
    for (D2DFactoryReleaseHook hook : hooks) hook();
    std::lock_guard lock(f.mutex);
    releaseInto(f.d2d);
    releaseInto(f.dwrite);
    releaseInto(f.wic);
    // Cleared so that the next request after a release tries to create each factory again.
    f.triedD2D = f.triedDWrite = f.triedWic = false;
    if (f.mtaCookie) {
        if (auto decrement = ole32Function<DecrementMtaUsage>("CoDecrementMTAUsage"))
            decrement(f.mtaCookie);
        f.mtaCookie = nullptr;
    }
}

}  // namespace VSTGUI
