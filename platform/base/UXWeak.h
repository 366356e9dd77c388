#pragma once
// UXWeak<T>: a link that does not keep its object alive and reads null once the object is gone.
// Safe across threads: lock() either gives a retained reference to a live object or null.

#include "platform/base/UXRef.h"
#include "platform/base/UXWeakControl.h"

template <class T>
class UXWeak {
public:
    UXWeak() noexcept = default;
    UXWeak(std::nullptr_t) noexcept {}
    UXWeak(const T* object) { assign(object); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    UXWeak(const UXRef<U>& ref) { assign(ref.get()); }
    UXWeak(const UXWeak& other) : mControl(other.mControl), mPtr(other.mPtr) { retainControl(); }
    UXWeak(UXWeak&& other) noexcept
        : mControl(std::exchange(other.mControl, nullptr)), mPtr(std::exchange(other.mPtr, nullptr)) {}
    ~UXWeak() { releaseControl(); }

    UXWeak& operator=(const UXWeak& other)
    {
        UXWeak(other).swap(*this);
        return *this;
    }
    UXWeak& operator=(UXWeak&& other) noexcept
    {
        UXWeak(std::move(other)).swap(*this);
        return *this;
    }
    UXWeak& operator=(const T* object)
    {
        UXWeak(object).swap(*this);
        return *this;
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    UXWeak& operator=(const UXRef<U>& ref)
    {
        UXWeak(ref).swap(*this);
        return *this;
    }
    UXWeak& operator=(std::nullptr_t) noexcept
    {
        reset();
        return *this;
    }

    // A retained reference to the object, or null when it is gone (or was never set).
    UXRef<T> lock() const
    {
        if (!mControl || !mControl->tryRetainObject())
            return {};
        return UXRef<T>::adopt(mPtr);
    }
    bool expired() const { return !mControl || !mControl->isAlive(); }
    // The address the link was made with, alive or not: for identity comparisons only.
    const T* address() const noexcept { return mPtr; }

    void reset() noexcept { UXWeak().swap(*this); }
    void swap(UXWeak& other) noexcept
    {
        std::swap(mControl, other.mControl);
        std::swap(mPtr, other.mPtr);
    }

private:
    void assign(const T* object)
    {
        if (!object)
            return;
        mControl = static_cast<const UXObject*>(object)->weakControl();
        mControl->retainControl();
        mPtr = const_cast<T*>(object);
    }
    void retainControl() const noexcept
    {
        if (mControl)
            mControl->retainControl();
    }
    void releaseControl() noexcept
    {
        if (mControl)
            mControl->releaseControl();
    }

    UXWeakControl* mControl = nullptr;
    T* mPtr = nullptr;
};
