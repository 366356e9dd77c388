#pragma once
// UXRef<T>: the owning pointer of a UXObject. It retains on copy and releases on destruction.
// A newly created object starts with one reference, which UXRef<T>::adopt takes over.

#include "platform/base/UXObject.h"

#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

template <class T>
class UXRef {
public:
    UXRef() noexcept = default;
    UXRef(std::nullptr_t) noexcept {}
    // Retains the object: a raw pointer handed in stays owned by whoever had it.
    UXRef(T* object) noexcept : mPtr(object) { retainObject(); }
    UXRef(const UXRef& other) noexcept : mPtr(other.mPtr) { retainObject(); }
    UXRef(UXRef&& other) noexcept : mPtr(std::exchange(other.mPtr, nullptr)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    UXRef(const UXRef<U>& other) noexcept : mPtr(other.get()) { retainObject(); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    UXRef(UXRef<U>&& other) noexcept : mPtr(other.leak()) {}
    ~UXRef() { releaseObject(); }

    UXRef& operator=(const UXRef& other) noexcept
    {
        UXRef(other).swap(*this);
        return *this;
    }
    UXRef& operator=(UXRef&& other) noexcept
    {
        UXRef(std::move(other)).swap(*this);
        return *this;
    }
    UXRef& operator=(std::nullptr_t) noexcept
    {
        reset();
        return *this;
    }

    // Takes over a reference the caller already holds (a new object, or one retained by hand).
    static UXRef adopt(T* object) noexcept
    {
        UXRef ref;
        ref.mPtr = object;
        return ref;
    }
    // Gives up the reference without releasing it; the caller now owns it.
    T* leak() noexcept { return std::exchange(mPtr, nullptr); }

    void reset() noexcept { UXRef().swap(*this); }
    void swap(UXRef& other) noexcept { std::swap(mPtr, other.mPtr); }

    T* get() const noexcept { return mPtr; }
    T* operator->() const noexcept { return mPtr; }
    T& operator*() const noexcept { return *mPtr; }
    explicit operator bool() const noexcept { return mPtr != nullptr; }
    operator T*() const noexcept { return mPtr; }

private:
    void retainObject() const noexcept
    {
        if (mPtr)
            static_cast<const UXObject*>(mPtr)->retain();
    }
    void releaseObject() const noexcept
    {
        if (mPtr)
            static_cast<const UXObject*>(mPtr)->release();
    }

    T* mPtr = nullptr;
};

template <class T, class U>
bool operator==(const UXRef<T>& a, const UXRef<U>& b) noexcept { return a.get() == b.get(); }
template <class T>
bool operator==(const UXRef<T>& a, std::nullptr_t) noexcept { return a.get() == nullptr; }

// Casts between references; a failed dynamic cast gives null.
template <class T, class U>
UXRef<T> ux_dynamic_cast(const UXRef<U>& ref) noexcept { return UXRef<T>(dynamic_cast<T*>(ref.get())); }
template <class T, class U>
UXRef<T> ux_static_cast(const UXRef<U>& ref) noexcept { return UXRef<T>(static_cast<T*>(ref.get())); }

template <class T>
struct std::hash<UXRef<T>> {
    size_t operator()(const UXRef<T>& ref) const noexcept { return std::hash<T*>()(ref.get()); }
};
