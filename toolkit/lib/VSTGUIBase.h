#pragma once

// Shared scalar types, reference counting and the message protocol of the
// toolkit. Every view, bitmap, font, gradient and timer is reference counted:
// the creator holds the first reference and hands it on (a container adopts
// the reference of a view passed to addView).

#include <cstdint>
#include <utility>

namespace VSTGUI {

using CCoord = double;
using UTF8StringPtr = const char*;
using IdStringPtr = const char*;

enum CMessageResult { kMessageUnknown = 0, kMessageNotified = 1 };

class IReference {
public:
    virtual ~IReference() = default;
    virtual void remember() = 0;
    virtual void forget() = 0;
};

// Single-threaded reference count: toolkit objects live on the UI thread.
class ReferenceCounted : public IReference {
public:
    ReferenceCounted() = default;
    ReferenceCounted(const ReferenceCounted&) : referenceCount(1) {}
    ReferenceCounted& operator=(const ReferenceCounted&) { return *this; }
    void remember() override { ++referenceCount; }
    void forget() override
    {
        if (--referenceCount == 0) {
            beforeDelete();
            delete this;
        }
    }
    int32_t getNbReference() const { return referenceCount; }

protected:
    // Last chance to act while the object is still whole.
    virtual void beforeDelete() {}

private:
    int32_t referenceCount = 1;
};

class CBaseObject : public ReferenceCounted {
public:
    // Generic notification (timers use it); answer kMessageNotified when the
    // message was understood.
    virtual CMessageResult notify(CBaseObject* /*sender*/, IdStringPtr /*message*/)
    {
        return kMessageUnknown;
    }
};

// Smart pointer over IReference objects: copying remembers, dropping forgets.
template <class T>
class SharedPointer {
public:
    SharedPointer() = default;
    SharedPointer(std::nullptr_t) {}
    SharedPointer(T* object, bool rememberIt = true) : pointer(object)
    {
        if (pointer && rememberIt) pointer->remember();
    }
    SharedPointer(const SharedPointer& other) : SharedPointer(other.pointer) {}
    template <class U>
    SharedPointer(const SharedPointer<U>& other) : SharedPointer(other.get())
    {
    }
    SharedPointer(SharedPointer&& other) noexcept : pointer(std::exchange(other.pointer, nullptr))
    {
    }
    ~SharedPointer() { reset(); }
    SharedPointer& operator=(SharedPointer other) noexcept
    {
        std::swap(pointer, other.pointer);
        return *this;
    }
    void reset()
    {
        if (auto* old = std::exchange(pointer, nullptr)) old->forget();
    }
    // Takes over a reference the caller already owns.
    SharedPointer& adopt(T* object)
    {
        reset();
        pointer = object;
        return *this;
    }
    T* get() const { return pointer; }
    T* operator->() const { return pointer; }
    T& operator*() const { return *pointer; }
    explicit operator bool() const { return pointer != nullptr; }
    operator T*() const { return pointer; }

private:
    T* pointer = nullptr;
};

// Wraps an object whose creation reference the pointer takes over.
template <class T>
SharedPointer<T> owned(T* object)
{
    return SharedPointer<T>(object, false);
}

template <class T, class... Args>
SharedPointer<T> makeOwned(Args&&... args)
{
    return owned(new T(std::forward<Args>(args)...));
}

}  // namespace VSTGUI
