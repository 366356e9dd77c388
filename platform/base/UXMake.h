#pragma once
// Two-phase creation: UX::make<T>(args…) allocates a T whose constructor only zeroes fields, then
// calls its virtual init with the arguments (init(), or an init overload the class declares).
// UX::makeWithFrame and UX::makeWithCoder call initWithFrame and initWithCoder. An init that
// answers false yields null and the half-made object is released.

#include "platform/base/UXRef.h"

#include <utility>

namespace UX {

template <class T, class... Args>
UXRef<T> make(Args&&... args)
{
    UXRef<T> object = UXRef<T>::adopt(new T());
    if (!object->init(std::forward<Args>(args)...))
        return {};
    return object;
}

template <class T, class... Args>
UXRef<T> makeWithFrame(Args&&... args)
{
    UXRef<T> object = UXRef<T>::adopt(new T());
    if (!object->initWithFrame(std::forward<Args>(args)...))
        return {};
    return object;
}

template <class T, class... Args>
UXRef<T> makeWithCoder(Args&&... args)
{
    UXRef<T> object = UXRef<T>::adopt(new T());
    if (!object->initWithCoder(std::forward<Args>(args)...))
        return {};
    return object;
}

} // namespace UX
