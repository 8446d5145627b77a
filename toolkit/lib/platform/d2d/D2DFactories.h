#pragma once

// The process-wide Direct2D, DirectWrite and WIC factories the Windows
// drawing code shares. Each is created on first use from any thread and is
// null when the system cannot provide it; callers must cope with null.
// None of them needs the calling thread to have initialised COM: the WIC
// factory is created in the process's multithreaded apartment, which these
// functions keep alive until releaseD2DFactories().

#include <d2d1.h>
#include <dwrite.h>
#include <wincodec.h>

namespace VSTGUI {

ID2D1Factory* d2dFactory();
IDWriteFactory* dwriteFactory();
IWICImagingFactory* wicFactory();

// Releases the factories (and what the toolkit caches on them, such as text
// formats). The module calls it when it unloads; a later call of a getter
// creates the factory again.
void releaseD2DFactories();

// Called by releaseD2DFactories() before the factories go; a cache of
// factory-made objects registers one so that nothing outlives its factory.
using D2DFactoryReleaseHook = void (*)();
void addD2DFactoryReleaseHook(D2DFactoryReleaseHook hook);

}  // namespace VSTGUI
