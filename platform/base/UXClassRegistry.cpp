#include "platform/base/UXClassRegistry.h"

UXClassRegistry& UXClassRegistry::shared()
{
    static UXClassRegistry* registry = new UXClassRegistry; // lives for the process
    return *registry;
}

void UXClassRegistry::add(UXClassDescription description)
{
    std::lock_guard<std::mutex> lock(mMutex);
    std::string name = description.name;
    mClasses[name] = std::move(description);
}

bool UXClassRegistry::contains(std::string_view name) const
{
    return find(name) != nullptr;
}

const UXClassDescription* UXClassRegistry::find(std::string_view name) const
{
    std::lock_guard<std::mutex> lock(mMutex);
    auto found = mClasses.find(name);
    return found == mClasses.end() ? nullptr : &found->second;
}

namespace {

// The entry of the map for the class or its nearest superclass that has one, or null. The depth
// bound guards against a registered cycle.
template <class Map>
const typename Map::mapped_type* findInherited(const std::map<std::string, UXClassDescription, std::less<>>& classes,
                                               std::string_view className, std::string_view key,
                                               const Map UXClassDescription::*member)
{
    std::string_view name = className;
    for (int depth = 0; depth < 64 && !name.empty(); ++depth) {
        auto found = classes.find(name);
        if (found == classes.end())
            return nullptr;
        const Map& entries = found->second.*member;
        if (auto entry = entries.find(key); entry != entries.end())
            return &entry->second;
        name = found->second.superclassName;
    }
    return nullptr;
}

} // namespace

const UXClassDescription::OutletSetter* UXClassRegistry::findOutlet(std::string_view className,
                                                                    std::string_view outlet) const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return findInherited(mClasses, className, outlet, &UXClassDescription::outlets);
}

const UXClassDescription::Action* UXClassRegistry::findAction(std::string_view className,
                                                              std::string_view action) const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return findInherited(mClasses, className, action, &UXClassDescription::actions);
}

bool UXClassRegistry::respondsToAction(const UXObject* object, std::string_view action) const
{
    return object && findAction(object->className(), action) != nullptr;
}

bool UXClassRegistry::sendAction(UXObject* target, std::string_view action, UXObject* sender) const
{
    if (!target)
        return false;
    const UXClassDescription::Action* function = findAction(target->className(), action);
    if (!function)
        return false;
    UXRef<UXObject> keepAlive(target); // the action may drop the last other reference
    (*function)(target, sender);
    return true;
}

bool UXClassRegistry::isSubclass(std::string_view className, std::string_view ofClass) const
{
    std::lock_guard<std::mutex> lock(mMutex);
    std::string_view name = className;
    for (int depth = 0; depth < 64 && !name.empty(); ++depth) {
        if (name == ofClass)
            return true;
        auto found = mClasses.find(name);
        if (found == mClasses.end())
            return false;
        name = found->second.superclassName;
    }
    return false;
}
