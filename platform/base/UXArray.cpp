/*
 * Builds, compares and edits lists of retained objects. The creators and copies that need a new
 * array go through makeArray, whose call to init drops null references, so the other methods may
 * use an element without a null test. The editing methods keep that rule by ignoring or refusing
 * null themselves. Those that take another array copy its storage first, since it may be the array
 * being edited.
 */
#include "platform/base/UXArray.h"

#include "platform/base/UXString.h"

#include <algorithm>

bool UXArray::init(Storage objects)
{
    mObjects.clear();
    mObjects.reserve(objects.size());
    for (auto& object : objects)
        if (object)
            mObjects.push_back(std::move(object));
    return true;
}

// The storage comes by value: a caller that still needs its vector pays for a copy, one that is
// done with it moves it in.
template <class T>
static UXRef<T> makeArray(UXArray::Storage objects)
{
    UXRef<T> array = UXRef<T>::adopt(new T());
    array->init(std::move(objects));
    return array;
}

UXRef<UXArray> UXArray::array() { return makeArray<UXArray>({}); }

UXRef<UXArray> UXArray::arrayWithObjects(std::initializer_list<UXRef<UXObject>> objects)
{
    return makeArray<UXArray>(Storage(objects));
}

UXRef<UXArray> UXArray::arrayWithVector(const Storage& objects) { return makeArray<UXArray>(objects); }

UXRef<UXArray> UXArray::arrayWithArray(const UXArray* other)
{
    return makeArray<UXArray>(other ? other->mObjects : Storage());
}

UXObject* UXArray::objectAtIndex(size_t index) const
{
    return index < mObjects.size() ? mObjects[index].get() : nullptr;
}

size_t UXArray::indexOfObject(const UXObject* object) const
{
    if (!object)
        return UXNotFound;
    for (size_t i = 0; i < mObjects.size(); ++i)
        if (object->isEqual(mObjects[i].get()))
            return i;
    return UXNotFound;
}

size_t UXArray::indexOfObjectIdenticalTo(const UXObject* object) const
{
    // A null object matches no element, so it ends in UXNotFound.
    for (size_t i = 0; i < mObjects.size(); ++i)
        if (mObjects[i].get() == object)
            return i;
    return UXNotFound;
}

void UXArray::forEach(const std::function<void(UXObject* object, size_t index)>& function) const
{
    // The snapshot also retains the elements, so one removed by the function during the walk stays
    // alive until the walk ends.
    Storage snapshot = mObjects;
    for (size_t i = 0; i < snapshot.size(); ++i)
        function(snapshot[i].get(), i);
}

UXRef<UXArray> UXArray::arrayByAddingObject(const UXObject* object) const
{
    Storage objects = mObjects;
    // A null is dropped later by init, leaving a plain copy. The result is a UXArray even when
    // this array is mutable.
    objects.emplace_back(const_cast<UXObject*>(object));
    return makeArray<UXArray>(std::move(objects));
}

// Sharing this object works only because a UXArray does not change after it is made;
// UXMutableArray overrides this to make a real copy.
UXRef<UXArray> UXArray::copy() const { return UXRef<UXArray>(const_cast<UXArray*>(this)); }

UXRef<UXMutableArray> UXArray::mutableCopy() const { return makeArray<UXMutableArray>(mObjects); }

bool UXArray::isEqual(const UXObject* other) const
{
    // The cast gives null for a null or an object of another class, which then compares as
    // unequal. A mutable array is a UXArray too, so it can equal an immutable one.
    return isEqualToArray(dynamic_cast<const UXArray*>(other));
}

bool UXArray::isEqualToArray(const UXArray* other) const
{
    if (!other)
        return false;
    if (other == this)
        return true;
    if (other->mObjects.size() != mObjects.size())
        return false;
    for (size_t i = 0; i < mObjects.size(); ++i)
        if (!mObjects[i]->isEqual(other->mObjects[i].get()))
            return false;
    return true;
}

UXRef<UXString> UXArray::description() const
{
    std::string text = "(";
    for (size_t i = 0; i < mObjects.size(); ++i) {
        if (i)
            text += ", ";
        UXRef<UXString> element = mObjects[i]->description();
        if (element)
            text += element->UTF8String();
    }
    text += ")";
    return UXStr(text);
}

UXRef<UXMutableArray> UXMutableArray::array() { return makeArray<UXMutableArray>({}); }

UXRef<UXMutableArray> UXMutableArray::arrayWithObjects(std::initializer_list<UXRef<UXObject>> objects)
{
    return makeArray<UXMutableArray>(Storage(objects));
}

UXRef<UXMutableArray> UXMutableArray::arrayWithArray(const UXArray* other)
{
    return makeArray<UXMutableArray>(other ? other->objects() : Storage());
}

void UXMutableArray::addObject(UXObject* object)
{
    if (object)
        mObjects.emplace_back(object);
}

void UXMutableArray::addObjectsFromArray(const UXArray* other)
{
    if (!other)
        return;
    Storage added = other->objects(); // a copy: other may be this array
    mObjects.insert(mObjects.end(), added.begin(), added.end());
}

bool UXMutableArray::insertObjectAtIndex(UXObject* object, size_t index)
{
    if (!object)
        return false;
    // In an array of 3, index 9 becomes 3, which appends.
    index = std::min(index, mObjects.size());
    mObjects.insert(mObjects.begin() + static_cast<std::ptrdiff_t>(index), UXRef<UXObject>(object));
    return true;
}

bool UXMutableArray::replaceObjectAtIndex(size_t index, UXObject* object)
{
    if (!object || index >= mObjects.size())
        return false;
    mObjects[index] = object;
    return true;
}

bool UXMutableArray::removeObjectAtIndex(size_t index)
{
    if (index >= mObjects.size())
        return false;
    mObjects.erase(mObjects.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

void UXMutableArray::removeLastObject()
{
    if (!mObjects.empty())
        mObjects.pop_back();
}

void UXMutableArray::removeObject(const UXObject* object)
{
    if (!object)
        return;
    UXRef<UXObject> keep(const_cast<UXObject*>(object)); // it may be held only by this array
    std::erase_if(mObjects, [&](const UXRef<UXObject>& element) { return keep->isEqual(element.get()); });
}

void UXMutableArray::removeObjectIdenticalTo(const UXObject* object)
{
    // Held so that the object outlives the erase even if only this array retained it. A null
    // matches nothing, as no element is null.
    UXRef<UXObject> keep(const_cast<UXObject*>(object));
    std::erase_if(mObjects, [&](const UXRef<UXObject>& element) { return element.get() == object; });
}

void UXMutableArray::setArray(const UXArray* other)
{
    // Copied before the assignment, because other may be this array; null empties the array.
    Storage objects = other ? other->objects() : Storage();
    mObjects = std::move(objects);
}

void UXMutableArray::sortUsingFunction(const std::function<bool(UXObject* a, UXObject* b)>& less)
{
    // less must be a strict ordering, false for equal elements, as std::stable_sort requires;
    // elements it ranks as equal keep their order.
    std::stable_sort(mObjects.begin(), mObjects.end(),
                     [&](const UXRef<UXObject>& a, const UXRef<UXObject>& b) { return less(a.get(), b.get()); });
}

UXRef<UXArray> UXMutableArray::copy() const { return makeArray<UXArray>(mObjects); }
