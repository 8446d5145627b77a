/*
 * Implements IPluginFactory3 by storing each registered class as a PClassInfoW with its create
 * function and context. Classes given in the older info structs are widened to that form, and
 * getClassInfo and getClassInfo2 narrow them back, so non-ASCII text returns as '?'.
 * createInstance finds a class by comparing id bytes, creates it and hands out the requested
 * interface. The factory counts its own references and clears gPluginFactory if it deletes that
 * one.
 */
#include "missing/pluginfactory.h"
#include "missing/iidequal.h"

#include "pluginterfaces/base/fstrdefs.h"

#include <cstring>
#include <new>

namespace Steinberg {

// The destructor resets it when the factory it points to is deleted.
IPluginFactory* gPluginFactory = nullptr;

namespace {

// Copies at most `size` - 1 characters and zero-fills the rest, so the result
// is always terminated.
template <typename Char>
void copyText(Char* destination, const Char* source, size_t size)
{
    // Zeroing first ensures termination: "abc" into 4 slots gives a, b, c, 0; into 2 slots gives
    // a, 0; a size of 0 writes nothing.
    std::memset(destination, 0, size * sizeof(Char));
    if (source == nullptr) {
        return;
    }
    for (size_t i = 0; i + 1 < size && source[i] != 0; ++i) {
        destination[i] = source[i];
    }
}

// Widens 8-bit text to UTF-16 one unit per byte (class texts are ASCII).
void widenText(char16* destination, const char8* source, size_t size)
{
    std::memset(destination, 0, size * sizeof(char16));
    for (size_t i = 0; i + 1 < size && source[i] != 0; ++i) {
        // Going through unsigned char makes bytes 0x80 to 0xFF become units 0x0080 to 0x00FF
        // instead of sign-extended values.
        destination[i] = static_cast<char16>(static_cast<unsigned char>(source[i]));
    }
}

// Narrows UTF-16 text to 8 bits; units outside ASCII become '?'.
void narrowText(char8* destination, const char16* source, size_t size)
{
    std::memset(destination, 0, size);
    for (size_t i = 0; i + 1 < size && source[i] != 0; ++i) {
        const char16 unit = source[i];
        // For example 0x00E9 becomes '?', so a round trip through the 8-bit structs loses
        // non-ASCII text.
        destination[i] = unit < 0x80 ? static_cast<char8>(unit) : '?';
    }
}

PClassInfoW unicodeFrom(const PClassInfo2& info)
{
    PClassInfoW wide;
    std::memcpy(wide.cid, info.cid, sizeof(TUID));
    wide.cardinality = info.cardinality;
    copyText(wide.category, info.category, PClassInfo::kCategorySize);
    widenText(wide.name, info.name, PClassInfo::kNameSize);
    wide.classFlags = info.classFlags;
    // Category and subcategories stay 8-bit in the Unicode struct, so they are copied, not
    // widened.
    copyText(wide.subCategories, info.subCategories, PClassInfoW::kSubCategoriesSize);
    widenText(wide.vendor, info.vendor, PClassInfoW::kVendorSize);
    widenText(wide.version, info.version, PClassInfoW::kVersionSize);
    widenText(wide.sdkVersion, info.sdkVersion, PClassInfoW::kVersionSize);
    return wide;
}

}  // namespace

CPluginFactory::CPluginFactory(const PFactoryInfo& info) : factoryInfo(info) {}

CPluginFactory::~CPluginFactory()
{
    if (gPluginFactory == this) {
        gPluginFactory = nullptr;
    }
}

tresult PLUGIN_API CPluginFactory::queryInterface(const TUID interfaceId, void** obj)
{
    if (obj == nullptr) {
        return kInvalidArgument;
    }
    // All four ids return the same IPluginFactory3 pointer, which each of the older interfaces is
    // a base of.
    if (iidEquals(interfaceId, FUnknown::iid) || iidEquals(interfaceId, IPluginFactory::iid) ||
        iidEquals(interfaceId, IPluginFactory2::iid) ||
        iidEquals(interfaceId, IPluginFactory3::iid)) {
        // The reference taken here belongs to the caller.
        addRef();
        *obj = static_cast<IPluginFactory3*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

uint32 PLUGIN_API CPluginFactory::addRef()
{
    // atomicAdd returns the new count.
    return static_cast<uint32>(FUnknownPrivate::atomicAdd(referenceCount, 1));
}

uint32 PLUGIN_API CPluginFactory::release()
{
    const int32 remaining = FUnknownPrivate::atomicAdd(referenceCount, -1);
    // The object deletes itself when the last reference goes.
    if (remaining == 0) {
        delete this;
        return 0;
    }
    return static_cast<uint32>(remaining);
}

bool CPluginFactory::registerClass(const PClassInfo* info, CreateFunction createFunction,
                                   void* context)
{
    if (info == nullptr || createFunction == nullptr) {
        return false;
    }
    // Only id, cardinality, category and name come from PClassInfo; the other fields keep what
    // PClassInfo2's default construction gives them.
    PClassInfo2 info2;
    std::memcpy(info2.cid, info->cid, sizeof(TUID));
    info2.cardinality = info->cardinality;
    copyText(info2.category, info->category, PClassInfo::kCategorySize);
    copyText(info2.name, info->name, PClassInfo::kNameSize);
    // Going through PClassInfo2 lets every registration reach storage through the one widening
    // function.
    return addClass(unicodeFrom(info2), createFunction, context);
}

bool CPluginFactory::registerClass(const PClassInfo2* info, CreateFunction createFunction,
                                   void* context)
{
    if (info == nullptr || createFunction == nullptr) {
        return false;
    }
    return addClass(unicodeFrom(*info), createFunction, context);
}

bool CPluginFactory::registerClass(const PClassInfoW* info, CreateFunction createFunction,
                                   void* context)
{
    if (info == nullptr || createFunction == nullptr) {
        return false;
    }
    return addClass(*info, createFunction, context);
}

bool CPluginFactory::addClass(const PClassInfoW& info, CreateFunction createFunction, void* context)
{
    // A duplicate id is refused and the first registration stays.
    if (isClassRegistered(FUID::fromTUID(info.cid))) {
        return false;
    }
    // Appended, so class indices follow registration order.
    classes.push_back(RegisteredClass{info, createFunction, context});
    return true;
}

bool CPluginFactory::isClassRegistered(const FUID& cid) const
{
    for (const RegisteredClass& entry : classes) {
        if (FUID::fromTUID(entry.info.cid) == cid) {
            return true;
        }
    }
    return false;
}

void CPluginFactory::removeAllClasses() { classes.clear(); }

const CPluginFactory::RegisteredClass* CPluginFactory::classAt(int32 index) const
{
    // Negative or past-the-end indices give null, which the callers turn into kInvalidArgument.
    if (index < 0 || static_cast<size_t>(index) >= classes.size()) {
        return nullptr;
    }
    return &classes[static_cast<size_t>(index)];
}

tresult PLUGIN_API CPluginFactory::getFactoryInfo(PFactoryInfo* info)
{
    if (info == nullptr) {
        return kInvalidArgument;
    }
    std::memcpy(info, &factoryInfo, sizeof(PFactoryInfo));
    return kResultOk;
}

int32 PLUGIN_API CPluginFactory::countClasses() { return static_cast<int32>(classes.size()); }

tresult PLUGIN_API CPluginFactory::getClassInfo(int32 index, PClassInfo* info)
{
    const RegisteredClass* entry = classAt(index);
    if (info == nullptr || entry == nullptr) {
        return kInvalidArgument;
    }
    *info = PClassInfo{};
    std::memcpy(info->cid, entry->info.cid, sizeof(TUID));
    info->cardinality = entry->info.cardinality;
    copyText(info->category, entry->info.category, PClassInfo::kCategorySize);
    narrowText(info->name, entry->info.name, PClassInfo::kNameSize);
    return kResultOk;
}

tresult PLUGIN_API CPluginFactory::getClassInfo2(int32 index, PClassInfo2* info)
{
    const RegisteredClass* entry = classAt(index);
    if (info == nullptr || entry == nullptr) {
        return kInvalidArgument;
    }
    *info = PClassInfo2{};
    std::memcpy(info->cid, entry->info.cid, sizeof(TUID));
    info->cardinality = entry->info.cardinality;
    copyText(info->category, entry->info.category, PClassInfo::kCategorySize);
    narrowText(info->name, entry->info.name, PClassInfo::kNameSize);
    info->classFlags = entry->info.classFlags;
    copyText(info->subCategories, entry->info.subCategories, PClassInfo2::kSubCategoriesSize);
    narrowText(info->vendor, entry->info.vendor, PClassInfo2::kVendorSize);
    narrowText(info->version, entry->info.version, PClassInfo2::kVersionSize);
    narrowText(info->sdkVersion, entry->info.sdkVersion, PClassInfo2::kVersionSize);
    return kResultOk;
}

tresult PLUGIN_API CPluginFactory::getClassInfoUnicode(int32 index, PClassInfoW* info)
{
    const RegisteredClass* entry = classAt(index);
    if (info == nullptr || entry == nullptr) {
        return kInvalidArgument;
    }
    // The stored struct is already the Unicode form, so it is copied whole.
    std::memcpy(static_cast<void*>(info), &entry->info, sizeof(PClassInfoW));
    return kResultOk;
}

tresult PLUGIN_API CPluginFactory::createInstance(FIDString cid, FIDString interfaceId, void** obj)
{
    if (obj == nullptr) {
        return kInvalidArgument;
    }
    *obj = nullptr;
    // obj is already null, so the caller sees null on every failure from here on.
    if (cid == nullptr || interfaceId == nullptr) {
        return kInvalidArgument;
    }
    for (const RegisteredClass& entry : classes) {
        // Byte comparison, so the caller's id may sit at any alignment.
        if (!iidEquals(entry.info.cid, cid)) {
            continue;
        }
        FUnknown* instance = entry.createFunction(entry.context);
        if (instance == nullptr) {
            // A create function returning null is reported as kOutOfMemory.
            return kOutOfMemory;
        }
        // The creation reference is handed over through queryInterface's own.
        const tresult result = instance->queryInterface(interfaceId, obj);
        // The creation reference is dropped whatever queryInterface returned.
        instance->release();
        if (result != kResultOk) {
            *obj = nullptr;
        }
        return result;
    }
    // No registered class has this id.
    return kNoInterface;
}

// The host context is ignored.
tresult PLUGIN_API CPluginFactory::setHostContext(FUnknown* /*context*/) { return kNotImplemented; }

}  // namespace Steinberg
