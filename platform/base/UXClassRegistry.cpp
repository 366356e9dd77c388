/*
 * Keeps class descriptions in one map keyed by name and answers questions about outlets and
 * actions by following superclass names upward. findOutlet and findAction hold the mutex only for
 * the search, which they share in one template. The checks and sendAction are built on those two
 * and run without the lock, because the mutex is not recursive.
 */
#include "platform/base/UXClassRegistry.h"

// The registry is built on the first call, so static registration objects in different translation
// units can use it in whatever order they are initialised.
UXClassRegistry& UXClassRegistry::shared()
{
    static UXClassRegistry* registry = new UXClassRegistry; // lives for the process
    return *registry;
}

void UXClassRegistry::add(UXClassDescription description)
{
    std::lock_guard<std::mutex> lock(mMutex);
    std::string name = description.name;
    // A second registration of a name replaces the whole description; its outlets and actions are
    // not merged with the earlier ones.
    mClasses[name] = std::move(description);
}

bool UXClassRegistry::contains(std::string_view name) const
{
    // No lock here: find() takes the mutex itself, and locking it twice on one thread is
    // undefined.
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
    // From the second step on, this view points at a superclassName inside the map, so the caller
    // must hold the mutex for the whole walk.
    std::string_view name = className;
    for (int depth = 0; depth < 64 && !name.empty(); ++depth) {
        auto found = classes.find(name);
        // A superclass that was not registered ends the search with null, as does an unknown
        // starting class.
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

const UXClassDescription::Outlet* UXClassRegistry::findOutlet(std::string_view className,
                                                              std::string_view outlet) const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return findInherited(mClasses, className, outlet, &UXClassDescription::outlets);
}

bool UXClassRegistry::outletAccepts(const UXObject* object, std::string_view outlet, const UXObject* value,
                                    std::string* why) const
{
    // `why` is written only on refusal; on success the caller's string is left as it was.
    auto refuse = [&](std::string reason) {
        if (why)
            *why = std::move(reason);
        return false;
    };
    if (!object)
        return refuse("there is no object");
    const UXClassDescription::Outlet* found = findOutlet(object->className(), outlet);
    if (!found)
        return refuse("class \"" + std::string(object->className()) + "\" has no outlet \"" + std::string(outlet)
                      + "\"");
    // Null skips the kind test, so an outlet can be cleared.
    if (value && found->accepts && !found->accepts(value))
        return refuse("outlet \"" + std::string(outlet) + "\" takes a " + found->kind + ", not a "
                      + value->className());
    if (value == object && found->retains)
        return refuse("outlet \"" + std::string(outlet) + "\" retains its value, so the " + object->className()
                      + " would own itself");
    return true;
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
    // The mutex is released by the time the function runs, so an action may itself query the
    // registry.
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
        // The name is compared before it is looked up, so an unregistered class still counts as
        // its own subclass, and a superclass can match without having an entry.
        if (name == ofClass)
            return true;
        auto found = mClasses.find(name);
        if (found == mClasses.end())
            return false;
        name = found->second.superclassName;
    }
    return false;
}
