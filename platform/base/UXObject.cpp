/*
 * Ends an object's life and hands out the control block its weak references share, using atomics
 * and no lock.
 */
#include "platform/base/UXObject.h"

#include "platform/base/UXRef.h"
#include "platform/base/UXString.h"
#include "platform/base/UXWeakControl.h"

UXObject::~UXObject() = default;

void UXObject::release() const noexcept
{
    // fetch_sub returns the count before the decrement, so 1 means this call gave up the last
    // reference.
    if (mRefCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    // The last reference: weak references must read null before the memory goes.
    if (UXWeakControl* control = mWeakControl.load(std::memory_order_acquire)) {
        control->objectDied();
        control->releaseControl();
    }
    delete this;
}

bool UXObject::tryRetain() const noexcept
{
    uint32_t count = mRefCount.load(std::memory_order_relaxed);
    while (count != 0) {
        // A failed exchange reloads count, so the loop tests for zero again and this never revives
        // a dead object.
        if (mRefCount.compare_exchange_weak(count, count + 1, std::memory_order_acq_rel))
            return true;
    }
    return false;
}

UXWeakControl* UXObject::weakControl() const
{
    UXWeakControl* control = mWeakControl.load(std::memory_order_acquire);
    if (control)
        return control;
    auto* fresh = new UXWeakControl(this);
    // When the exchange fails, control receives the winning thread's block, so every caller ends
    // up with the same one.
    if (mWeakControl.compare_exchange_strong(control, fresh, std::memory_order_acq_rel))
        return fresh;
    delete fresh; // another thread made one first
    return control;
}

UXRef<UXString> UXObject::description() const
{
    return UXString::stringWithFormat("<%s: %p>", className(), static_cast<const void*>(this));
}
