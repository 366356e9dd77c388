#pragma once
// UXArray: an immutable, ordered list of objects; UXMutableArray adds editing.
//
// Elements are retained. Null is not an element: null objects handed to the creators or to the
// editing methods are skipped. Equality is deep (same count, elements isEqual in order).
// copy() answers an immutable array (the array itself when it is already immutable);
// mutableCopy() a new mutable one. Both are shallow: the elements are shared.

#include "platform/base/UXObject.h"
#include "platform/base/UXRef.h"

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <vector>

class UXMutableArray;

inline constexpr size_t UXNotFound = static_cast<size_t>(-1);

class UXArray : public UXObject {
    UX_CLASS(UXArray, UXObject)
public:
    using Storage = std::vector<UXRef<UXObject>>;

    UXArray() = default;
    bool init() override { return true; }
    bool init(Storage objects);

    static UXRef<UXArray> array();
    static UXRef<UXArray> arrayWithObjects(std::initializer_list<UXRef<UXObject>> objects);
    static UXRef<UXArray> arrayWithVector(const Storage& objects);
    static UXRef<UXArray> arrayWithArray(const UXArray* other);

    size_t count() const { return mObjects.size(); }
    bool isEmpty() const { return mObjects.empty(); }
    // Null when the index is out of range.
    UXObject* objectAtIndex(size_t index) const;
    // The element as a T, or null when it is out of range or of another class.
    template <class T>
    T* objectAtIndexAs(size_t index) const { return dynamic_cast<T*>(objectAtIndex(index)); }
    UXObject* firstObject() const { return mObjects.empty() ? nullptr : mObjects.front().get(); }
    UXObject* lastObject() const { return mObjects.empty() ? nullptr : mObjects.back().get(); }

    // By isEqual; indexOfObjectIdenticalTo by address. UXNotFound when absent.
    size_t indexOfObject(const UXObject* object) const;
    size_t indexOfObjectIdenticalTo(const UXObject* object) const;
    bool containsObject(const UXObject* object) const { return indexOfObject(object) != UXNotFound; }

    const Storage& objects() const { return mObjects; }
    Storage::const_iterator begin() const { return mObjects.begin(); }
    Storage::const_iterator end() const { return mObjects.end(); }
    // Calls the function for each element over a snapshot, so the array may change meanwhile.
    void forEach(const std::function<void(UXObject* object, size_t index)>& function) const;

    UXRef<UXArray> arrayByAddingObject(const UXObject* object) const;

    virtual UXRef<UXArray> copy() const;
    UXRef<UXMutableArray> mutableCopy() const;

    bool isEqual(const UXObject* other) const override;
    bool isEqualToArray(const UXArray* other) const;
    size_t hash() const override { return mObjects.size(); }
    // "(a, b, c)" from the elements' descriptions.
    UXRef<UXString> description() const override;

protected:
    Storage mObjects;
};

class UXMutableArray : public UXArray {
    UX_CLASS(UXMutableArray, UXArray)
public:
    static UXRef<UXMutableArray> array();
    static UXRef<UXMutableArray> arrayWithObjects(std::initializer_list<UXRef<UXObject>> objects);
    static UXRef<UXMutableArray> arrayWithArray(const UXArray* other);

    void addObject(UXObject* object);
    void addObjectsFromArray(const UXArray* other);
    // An index past the end appends; returns whether the object was inserted (not null).
    bool insertObjectAtIndex(UXObject* object, size_t index);
    // Out-of-range indexes and null objects leave the array unchanged and answer false.
    bool replaceObjectAtIndex(size_t index, UXObject* object);
    bool removeObjectAtIndex(size_t index);
    void removeLastObject();
    // Removes every element isEqual to the object.
    void removeObject(const UXObject* object);
    void removeObjectIdenticalTo(const UXObject* object);
    void removeAllObjects() { mObjects.clear(); }
    void setArray(const UXArray* other);
    // Sorts stably with a "less than" predicate.
    void sortUsingFunction(const std::function<bool(UXObject* a, UXObject* b)>& less);

    UXRef<UXArray> copy() const override;
};
