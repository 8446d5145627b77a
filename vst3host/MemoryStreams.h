#pragma once

// An IBStream over memory (the SDK's MemoryStream) with helpers to fill one
// from bytes and read its bytes back, for state round trips.

#include "public.sdk/source/common/memorystream.h"

#include "base/source/fobject.h"

#include <cstdint>
#include <vector>

namespace TarrowHost {

using ByteVector = std::vector<uint8_t>;

// A new stream holding `bytes`, positioned at its start.
Steinberg::IPtr<Steinberg::MemoryStream> streamWithBytes(const ByteVector& bytes);
// An empty stream for the plug-in to write into.
Steinberg::IPtr<Steinberg::MemoryStream> emptyStream();
// Everything written to the stream, whatever its position.
ByteVector bytesOf(Steinberg::MemoryStream& stream);

}  // namespace TarrowHost
