#pragma once
// The object a collection wrapper holds: owned (retained, released when let go) or not, and
// whether the wrapper may change it (only when asked for and the object is of the mutable class).

template <class T, class MutableT>
class KMWrappedObject {
public:
    KMWrappedObject() = default;
    KMWrappedObject(T* object, bool owns, bool isMutable)
        : mObject(object), mOwns(owns), mMutable(isMutable && dynamic_cast<MutableT*>(object))
    {
        if (mObject && mOwns)
            mObject->retain();
    }
    KMWrappedObject(const KMWrappedObject&) = delete;
    KMWrappedObject& operator=(const KMWrappedObject&) = delete;
    ~KMWrappedObject() { release(); }

    // Holds the new object (retained when owning) and clears the mutable flag.
    void assign(T* object)
    {
        if (mOwns) {
            if (object)
                object->retain();
            if (mObject)
                mObject->release();
        }
        mObject = object;
        mMutable = false;
    }
    void release()
    {
        if (mObject && mOwns)
            mObject->release();
        mObject = nullptr;
        mMutable = false;
    }
    // Lets go of what it held, then holds the object (or none), retained and owned, not mutable.
    void holdOwned(T* object)
    {
        if (object)
            object->retain();
        release();
        mObject = object;
        mOwns = true;
    }

    T* get() const { return mObject; }
    bool owns() const { return mOwns; }
    bool isMutable() const { return mMutable; }
    // The object when the wrapper may change it, otherwise null.
    MutableT* editable() const { return mMutable ? dynamic_cast<MutableT*>(mObject) : nullptr; }

private:
    T* mObject = nullptr;
    bool mOwns = true;
    bool mMutable = false;
};
