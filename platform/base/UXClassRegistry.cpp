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

const UXClassDescription::OutletSetter* UXClassRegistry::findOutlet(std::string_view className,
                                                                    std::string_view outlet) const
{
    std::lock_guard<std::mutex> lock(mMutex);
    // Walk up the superclass chain; the depth bound guards against a registered cycle.
    std::string_view name = className;
    for (int depth = 0; depth < 64 && !name.empty(); ++depth) {
        auto found = mClasses.find(name);
        if (found == mClasses.end())
            return nullptr;
        if (auto setter = found->second.outlets.find(outlet); setter != found->second.outlets.end())
            return &setter->second;
        name = found->second.superclassName;
    }
    return nullptr;
}

const UXClassDescription::Action* UXClassRegistry::findAction(std::string_view className,
                                                              std::string_view action) const
{
    std::lock_guard<std::mutex> lock(mMutex);
    std::string_view name = className;
    for (int depth = 0; depth < 64 && !name.empty(); ++depth) {
        auto found = mClasses.find(name);
        if (found == mClasses.end())
            return nullptr;
        if (auto function = found->second.actions.find(action); function != found->second.actions.end())
            return &function->second;
        name = found->second.superclassName;
    }
    return nullptr;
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
