#pragma once
// The root of every toolkit and system object: an intrusive atomic reference count, a virtual
// destructor, a registered class name and the identity questions (description, equality, hash).
// Objects are created in two phases through UX::make (see UXMake.h): the constructor only zeroes
// fields, the virtual init may call overridden methods and may fail.

#include <atomic>
#include <cstddef>
#include <cstdint>

class UXString;
template <class T> class UXRef;
class UXWeakControl;

// Declares a class's registered name and its superclass inside the class body:
//   class UXView : public UXResponder { UX_CLASS(UXView, UXResponder) ... };
#define UX_CLASS(Name, Super)                                                                      \
public:                                                                                            \
    using super = Super;                                                                           \
    static constexpr const char* staticClassName() { return #Name; }                              \
    const char* className() const override { return #Name; }                                       \
                                                                                                   \
private:

class UXObject {
public:
    UXObject() = default;
    UXObject(const UXObject&) = delete;
    UXObject& operator=(const UXObject&) = delete;
    virtual ~UXObject();

    // The default init of the two-phase creation; subclasses add their own (initWithFrame, …).
    virtual bool init() { return true; }

    void retain() const noexcept { mRefCount.fetch_add(1, std::memory_order_relaxed); }
    void release() const noexcept;
    uint32_t retainCount() const noexcept { return mRefCount.load(std::memory_order_relaxed); }

    static constexpr const char* staticClassName() { return "UXObject"; }
    virtual const char* className() const { return "UXObject"; }
    // A readable text of the object; by default "<ClassName: 0x…>".
    virtual UXRef<UXString> description() const;
    virtual bool isEqual(const UXObject* other) const { return other == this; }
    virtual size_t hash() const { return reinterpret_cast<size_t>(this); }

    // The control block that weak references share; created on first use.
    UXWeakControl* weakControl() const;

private:
    template <class T> friend class UXRef;
    friend class UXWeakControl;
    // Takes one more reference if the object is still alive; used by weak references only.
    bool tryRetain() const noexcept;

    mutable std::atomic<uint32_t> mRefCount{1};
    mutable std::atomic<UXWeakControl*> mWeakControl{nullptr};
};
