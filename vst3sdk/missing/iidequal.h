#pragma once

// Class and interface ids are `char[16]` and a caller may pass one at any
// address. The SDK's own comparison reads them as two 64-bit words, which is
// undefined for an id that is not 8-byte aligned; ours compares bytes, and
// an id handed on to SDK code is first copied to an aligned place.

#include "pluginterfaces/base/funknown.h"

#include <cstring>

namespace Steinberg {

inline bool iidEquals(const void* first, const void* second)
{
    return std::memcmp(first, second, sizeof(TUID)) == 0;
}

// A copy of an id at an 8-byte-aligned address.
struct AlignedIid {
    explicit AlignedIid(const void* source) { std::memcpy(id, source, sizeof(TUID)); }
    alignas(8) TUID id;
};

}  // namespace Steinberg
