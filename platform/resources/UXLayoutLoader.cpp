/*
 * Turns a layout, which is a dictionary of objects and the connections between them, into live
 * objects, or into null and a log line. Text is parsed, localized into a copy when a bundle is
 * given, and handed to one LayoutBuild. Its run makes the object trees depth first, then connects
 * them, then wakes them. That order matters: connections find objects by the ids gathered while
 * making them, and awakeFromNib may already rely on its outlets. These steps share the build's id
 * map, its list of made objects and its failure flag, and the first failure ends the load.
 */
#include "platform/resources/UXLayoutLoader.h"

#include "platform/base/UXClassRegistry.h"
#include "platform/resources/UXAwakeFromNib.h"
#include "platform/base/UXData.h"
#include "platform/base/UXError.h"
#include "platform/base/UXLog.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXNumber.h"
#include "platform/base/UXPropertyList.h"
#include "platform/base/UXString.h"
#include "platform/resources/UXBundle.h"
#include "platform/resources/UXKeyedUnarchiver.h"
#include "platform/resources/UXWindowController.h"
#include "platform/ui/UXActionSender.h"
#include "platform/ui/UXToolkitClasses.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

constexpr size_t kMaximumDepth = 64;

// One load: the objects made so far and the first failure.
class LayoutBuild {
public:
    LayoutBuild(std::string_view name, UXObject* owner) : mName(name), mOwner(owner) {}

    UXRef<UXArray> run(const UXDictionary* layout);

private:
    // Returns false so that a caller can report and give up in one statement. Only the first
    // message is logged; the callers further up just pass the empty result on, which keeps a
    // failed load to one line.
    bool fail(const std::string& message)
    {
        if (mFailed)
            return false;
        mFailed = true;
        UXLog("Unable to load layout \"%s\": %s", mName.c_str(), message.c_str());
        return false;
    }
    UXRef<UXObject> makeObject(const UXObject* value, const std::string& where, size_t depth);
    bool applyViewKeys(UXView* view, const UXDictionary* entry, const std::string& where);
    UXObject* objectNamed(const UXObject* value, const std::string& where, const char* role, bool allowFirstResponder,
                          bool* isFirstResponder);
    bool connect(const UXArray* connections);

    // A copy, because the name arrives as a string_view that need not end in a null, while the log
    // call wants a C string.
    std::string mName;
    // Held without a reference, so the caller must keep the owner alive during the load. It may be
    // null as long as no connection names the owner placeholder.
    UXObject* mOwner;
    bool mFailed = false;
    // The objects that have an "id", for objectNamed. The transparent comparison lets a
    // string_view be looked up without making a string. The owner is not in here; its placeholder
    // is matched separately.
    std::map<std::string, UXRef<UXObject>, std::less<>> mById;
    // Each object makeObject made, a parent before its children. It keeps them alive until the
    // build ends, so connect can work with plain pointers, and it gives the order of the
    // awakeFromNib calls.
    std::vector<UXRef<UXObject>> mMade;
};

// Builds the paths used in log lines: indexed("objects", 2) gives objects[2], and a bad frame in
// its first subview is reported at objects[2].subviews[0].frame.
std::string indexed(const std::string& where, size_t index)
{
    return where + "[" + std::to_string(index) + "]";
}

// The id a connection names for its source or destination.
std::string idText(const UXDictionary* connection, const char* role)
{
    auto* name = connection->objectForKeyAs<UXString>(role);
    return name ? name->UTF8String() : std::string();
}

// What the load has made retain what: each retaining outlet connected so far, by its object and
// name (a later connection of the same outlet replaces the earlier one).
using RetainedByOutlet = std::map<std::pair<const UXObject*, std::string>, const UXObject*, std::less<>>;

// Does `from` own `to`, through the subviews of views or the retaining outlets connected so far?
bool owns(const UXObject* from, const UXObject* to, const RetainedByOutlet& retained)
{
    // A depth-first walk with its own stack instead of recursion. The start counts as owning
    // itself, so a retaining outlet from an object to that same object is refused too.
    std::vector<const UXObject*> pending{from};
    std::vector<const UXObject*> seen;
    while (!pending.empty()) {
        const UXObject* current = pending.back();
        pending.pop_back();
        if (current == to)
            return true;
        // Retaining outlets can lead to an object by several paths, so one already visited is
        // skipped; this also ends the walk if the links form a ring.
        if (std::find(seen.begin(), seen.end(), current) != seen.end())
            continue;
        seen.push_back(current);
        if (auto* view = dynamic_cast<const UXView*>(current))
            for (const UXRef<UXView>& subview : view->subviews())
                pending.push_back(subview.get());
        // The keys sort by object first and name second, and the empty name sorts before every
        // other. The lower bound is therefore the object's first outlet, and the loop runs until
        // the key's object changes.
        for (auto it = retained.lower_bound(std::make_pair(current, std::string()));
             it != retained.end() && it->first.first == current; ++it)
            pending.push_back(it->second);
    }
    return false;
}

// Makes one object from its entry, then its content view and subviews by calling itself, adding
// one to depth each time. An empty result means that fail has already logged the reason, so
// callers return without a message of their own. The path in where is only for those messages.
UXRef<UXObject> LayoutBuild::makeObject(const UXObject* value, const std::string& where, size_t depth)
{
    // Top-level objects have depth 0, so a chain of 65 nested objects still loads (depths 0 to 64)
    // and the 66th, at depth 65, fails the load. The limit keeps the recursion from using up the
    // stack.
    if (depth > kMaximumDepth) {
        fail(where + ": objects are nested too deeply");
        return {};
    }
    auto* entry = dynamic_cast<const UXDictionary*>(value);
    if (!entry) {
        fail(where + ": an object must be a JSON object");
        return {};
    }
    auto* className = entry->objectForKeyAs<UXString>("$class");
    if (!className) {
        fail(where + ": the object has no \"$class\" text");
        return {};
    }
    const UXClassDescription* description = UXClassRegistry::shared().find(className->view());
    if (!description) {
        fail(where + ": unknown class \"" + className->UTF8String() + "\"");
        return {};
    }

    UXRef<UXObject> object;
    const bool isWindow = UXClassRegistry::shared().isSubclass(className->view(), UXWindow::staticClassName());
    // The creators are tried in a fixed order: from an archive, from a frame, then plain. A class
    // that registered a coder creator thus gets its entry as an archive even if it also has a
    // frame creator.
    if (description->coderCreator) {
        // Archived objects read their own keys; subviews and a window's content view are the
        // loader's, so they are left out.
        auto archive = entry->mutableCopy();
        // The keys are removed from a copy since the entry itself is read again below for its
        // subviews and content view. Left in the archive, they could be decoded there and then
        // made a second time here.
        archive->removeObjectForKey("subviews");
        if (isWindow)
            archive->removeObjectForKey("contentView");
        UXRef<UXKeyedUnarchiver> unarchiver = UX::make<UXKeyedUnarchiver>(archive.get());
        object = unarchiver->decodeRootObject();
        // Checked before the object is, because a failure in a nested object is recorded as the
        // unarchiver's error and the root may still have been made.
        if (UXError* error = unarchiver->error()) {
            fail(where + ": " + error->description()->UTF8String());
            return {};
        }
    } else if (description->frameCreator) {
        // An entry without a frame starts as the zero rectangle, whereas one that is present but
        // malformed fails the load. "{{10, 20}, {100, 50}}" places the object at 10, 20 with width
        // 100 and height 50.
        UXRect frame = UXZeroRect;
        if (UXObject* frameValue = entry->objectForKey("frame")) {
            auto* text = dynamic_cast<UXString*>(frameValue);
            if (!text || !UXRectFromString(text->view(), &frame)) {
                fail(where + ".frame: not a rectangle of the form \"{{x, y}, {w, h}}\"");
                return {};
            }
        }
        object = description->frameCreator(frame);
    } else if (description->plainCreator) {
        object = description->plainCreator();
    }
    if (!object) {
        fail(where + ": an object of class \"" + className->UTF8String() + "\" could not be made");
        return {};
    }

    // The id is optional; an object without one just cannot be named by a connection. Placeholders
    // are refused because objectNamed matches them before it looks at ids, so such an object could
    // be hidden by the owner.
    if (UXObject* idValue = entry->objectForKey("id")) {
        auto* id = dynamic_cast<UXString*>(idValue);
        if (!id || id->view().empty() || id->view() == UXLayoutLoader::kOwnerPlaceholder
            || id->view() == UXLayoutLoader::kFirstResponderPlaceholder) {
            fail(where + ".id: an id must be a non-empty text other than the placeholders");
            return {};
        }
        // emplace leaves an existing entry alone and reports false, which is how a repeated id is
        // noticed, wherever in the layout the first one stood.
        if (!mById.emplace(id->UTF8String(), object).second) {
            fail(where + ".id: the id \"" + id->UTF8String() + "\" is used twice");
            return {};
        }
    }
    // Added before the children are made, so a window comes before its content view, and that
    // before its own subviews. Objects the unarchiver makes inside an archived entry do not pass
    // through here: they get no id and no place in this list.
    mMade.push_back(object);

    // The view takes its frame before the loader adds any subviews. Done later, setFrame could
    // autoresize them away from the frames the layout gives.
    auto* view = dynamic_cast<UXView*>(object.get());
    if (view && !applyViewKeys(view, entry, where))
        return {};
    // The key is read only for windows. For another archived class it stayed in the archive above
    // and is left to that class.
    if (UXObject* contentValue = isWindow ? entry->objectForKey("contentView") : nullptr) {
        auto* window = dynamic_cast<UXWindow*>(object.get());
        UXRef<UXObject> content = makeObject(contentValue, where + ".contentView", depth + 1);
        if (!content)
            return {};
        auto* contentView = dynamic_cast<UXView*>(content.get());
        if (!window || !contentView) {
            fail(where + ".contentView: a window's content view must be a view");
            return {};
        }
        // Sized to the content area, whatever frame the entry gives, with its subviews where the
        // layout puts them. Windows are never shown here.
        const bool autoresizes = contentView->autoresizesSubviews();
        // The call to makeObject has already added the content view's subviews, so resizing the
        // view to the window would move them. The flag is switched off for that one call and then
        // put back to what it was, which may be false.
        contentView->setAutoresizesSubviews(false);
        window->setContentView(contentView);
        contentView->setAutoresizesSubviews(autoresizes);
    }
    if (UXObject* subviewsValue = entry->objectForKey("subviews")) {
        auto* subviews = dynamic_cast<UXArray*>(subviewsValue);
        if (!view || !subviews) {
            fail(where + ".subviews: only a view has subviews, given as an array");
            return {};
        }
        // Children are made and added one at a time in array order, so the order of the array
        // becomes the order of the subviews. One bad child gives up the whole tree.
        for (size_t i = 0; i < subviews->count(); ++i) {
            UXRef<UXObject> child = makeObject(subviews->objectAtIndex(i), indexed(where + ".subviews", i), depth + 1);
            if (!child)
                return {};
            auto* childView = dynamic_cast<UXView*>(child.get());
            if (!childView) {
                fail(indexed(where + ".subviews", i) + ": a subview must be a view");
                return {};
            }
            view->addSubview(childView);
        }
    }
    return object;
}

// Applies the keys the loader itself handles for any view, whichever creator made it. A key that
// is absent leaves the view's value as its creator set it; one of the wrong type fails the load.
bool LayoutBuild::applyViewKeys(UXView* view, const UXDictionary* entry, const std::string& where)
{
    // Succeeds with a null result when the key is absent, so the callers below test the pointer
    // before using it. Only a value that is there and is not a number counts as a failure.
    auto number = [&](const char* key, UXNumber** out) {
        UXObject* value = entry->objectForKey(key);
        *out = dynamic_cast<UXNumber*>(value);
        if (value && !*out)
            return fail(where + "." + key + ": not a number");
        return true;
    };
    // A frame of another type has to be caught here, as the typed lookup below would treat it like
    // a missing one and skip it without a word.
    if (UXObject* frameValue = entry->objectForKey("frame"); frameValue && !dynamic_cast<UXString*>(frameValue))
        return fail(where + ".frame: not a rectangle of the form \"{{x, y}, {w, h}}\"");
    if (auto* text = entry->objectForKeyAs<UXString>("frame")) {
        UXRect frame;
        if (!UXRectFromString(text->view(), &frame))
            return fail(where + ".frame: not a rectangle of the form \"{{x, y}, {w, h}}\"");
        view->setFrame(frame);
    }
    UXNumber* mask = nullptr;
    UXNumber* hidden = nullptr;
    UXNumber* tag = nullptr;
    if (!number("autoresizingMask", &mask) || !number("hidden", &hidden) || !number("tag", &tag))
        return false;
    if (mask) {
        // The six bits 1, 2, 4, 8, 16 and 32 add up to 63, the largest mask accepted. So 18 (2 +
        // 16) passes, while 64, -1 and a floating-point 2.5 are refused before the conversion to
        // unsigned could change them.
        if (mask->isFloatingPoint() || mask->longLongValue() < 0 || mask->longLongValue() > 63)
            return fail(where + ".autoresizingMask: not a mask of the bits 1 to 32");
        view->setAutoresizingMask(mask->unsignedIntValue());
    }
    if (hidden)
        view->setHidden(hidden->boolValue());
    if (tag)
        view->setTag(tag->intValue());
    if (UXObject* tip = entry->objectForKey("toolTip")) {
        auto* text = dynamic_cast<UXString*>(tip);
        if (!text)
            return fail(where + ".toolTip: not a text");
        view->setToolTip(text);
    }
    return true;
}

// Resolves the name in a connection to an object, borrowed from the build or the caller. Null has
// two meanings: with *isFirstResponder set it is a valid action target, otherwise fail has logged
// why. Callers must check the flag before treating null as an error.
UXObject* LayoutBuild::objectNamed(const UXObject* value, const std::string& where, const char* role,
                                   bool allowFirstResponder, bool* isFirstResponder)
{
    auto* name = dynamic_cast<const UXString*>(value);
    if (!name) {
        fail(where + "." + role + ": missing or not a text");
        return nullptr;
    }
    if (name->view() == UXLayoutLoader::kOwnerPlaceholder) {
        if (!mOwner)
            fail(where + "." + role + ": the layout needs an owner and none was given");
        return mOwner;
    }
    // Where the placeholder is not allowed, it falls through to the id lookup and fails there,
    // since makeObject accepts no object with that id.
    if (allowFirstResponder && name->view() == UXLayoutLoader::kFirstResponderPlaceholder) {
        *isFirstResponder = true;
        return nullptr;
    }
    auto found = mById.find(name->view());
    if (found == mById.end()) {
        fail(where + "." + role + ": no object has the id \"" + name->UTF8String() + "\"");
        return nullptr;
    }
    return found->second;
}

// Works in two passes. The first resolves and checks each connection and queues it as an outlet or
// an action; the second carries out the queues and has no failure path of its own. A new check
// belongs in the first pass, or a failed load could leave the owner half connected.
bool LayoutBuild::connect(const UXArray* connections)
{
    struct Outlet {
        const UXClassDescription::Outlet* outlet;
        UXObject* source;
        UXObject* destination;
    };
    struct Action {
        UXActionSender* sender;
        UXObject* target;
        std::string name;
    };
    std::vector<Outlet> outlets;
    std::vector<Action> actions;
    // Describes the links as they will be once the queued outlets are set. Nothing is connected
    // during the checks, so the objects themselves could not tell owns about them.
    RetainedByOutlet retained;
    auto& registry = UXClassRegistry::shared();

    // Everything is checked before anything is connected, so a failed load connects nothing.
    for (size_t i = 0; i < connections->count(); ++i) {
        std::string where = indexed("connections", i);
        auto* connection = dynamic_cast<UXDictionary*>(connections->objectAtIndex(i));
        if (!connection)
            return fail(where + ": a connection must be a JSON object");
        // Exactly one of the two must be present. Negating both pointers turns them into booleans,
        // and equal booleans mean either both keys or neither.
        auto* outletName = connection->objectForKeyAs<UXString>("outlet");
        auto* actionName = connection->objectForKeyAs<UXString>("action");
        if (!outletName == !actionName)
            return fail(where + ": a connection names either an \"outlet\" or an \"action\"");
        bool firstResponder = false;
        UXObject* source = objectNamed(connection->objectForKey("source"), where, "source", false, &firstResponder);
        if (!source)
            return false;
        // Only an action may go to the first responder, so the placeholder is allowed just when
        // there is an action name. For an outlet a null destination therefore always ends the
        // load.
        UXObject* destination = objectNamed(connection->objectForKey("destination"), where, "destination",
                                            actionName != nullptr, &firstResponder);
        if (!destination && !firstResponder)
            return false;
        if (outletName) {
            std::string why;
            if (!registry.outletAccepts(source, outletName->view(), destination, &why))
                return fail(where + ": " + why);
            // The result is used without a null check, so this lookup has to stay after
            // outletAccepts, which must have approved the name for this source.
            const auto* outlet = registry.findOutlet(source->className(), outletName->view());
            if (outlet->retains) {
                // The source would retain the destination: refused when the destination already
                // owns the source, since neither could then be freed.
                if (owns(destination, source, retained))
                    return fail(where + ": outlet \"" + outletName->UTF8String() + "\" retains its value, and \""
                                + idText(connection, "destination") + "\" owns \"" + idText(connection, "source")
                                + "\": neither would be freed");
                // Suppose A retains B by an earlier connection and this one would make B retain A.
                // owns(A, B) then follows the entry stored for A, reaches B, and the connection is
                // refused. Storing happens after the check, so a connection is tested against
                // those before it.
                retained[{source, outletName->UTF8String()}] = destination;
            } else {
                retained.erase({source, outletName->UTF8String()});
            }
            outlets.push_back({outlet, source, destination});
        } else {
            // Sending actions is an interface the source must implement, found by the cast, while
            // the action itself is looked up on the destination's class. For the first responder
            // there is no class to look at, so the name is accepted unchecked.
            auto* sender = dynamic_cast<UXActionSender*>(source);
            if (!sender)
                return fail(where + ": class \"" + source->className() + "\" does not send actions");
            if (destination && !registry.findAction(destination->className(), actionName->view()))
                return fail(where + ": class \"" + destination->className() + "\" has no action \""
                            + actionName->UTF8String() + "\"");
            actions.push_back({sender, destination, actionName->UTF8String()});
        }
    }
    // All outlets are set before the actions, each group in the order of the layout. If the same
    // outlet is connected twice the later value stays, which is what the retained map assumes.
    for (const auto& outlet : outlets)
        (*outlet.outlet)(outlet.source, outlet.destination);
    for (const auto& action : actions) {
        // The target is null for an action sent to the first responder.
        action.sender->setTarget(action.target);
        action.sender->setActionName(action.name);
    }
    return true;
}

// Drives the whole load and answers the top-level objects only; nested ones are reached through
// their parents. On any failure it returns null, and the objects made so far lose the build's
// references when the build is destroyed.
UXRef<UXArray> LayoutBuild::run(const UXDictionary* layout)
{
    auto* objects = layout->objectForKeyAs<UXArray>("objects");
    if (!objects)
        return fail("the layout has no \"objects\" array"), UXRef<UXArray>();
    // The key is optional, so absence and a wrong type must be told apart: a null value means no
    // connections, a value that is not an array fails the load.
    UXObject* connectionsValue = layout->objectForKey("connections");
    auto* connections = dynamic_cast<UXArray*>(connectionsValue);
    if (connectionsValue && !connections)
        return fail("\"connections\" is not an array"), UXRef<UXArray>();

    auto topLevel = UXMutableArray::array();
    for (size_t i = 0; i < objects->count(); ++i) {
        UXRef<UXObject> object = makeObject(objects->objectAtIndex(i), indexed("objects", i), 0);
        if (!object)
            return {};
        topLevel->addObject(object);
    }
    // Waits until all objects are made, so a connection may name an object that stands anywhere in
    // the layout.
    if (connections && !connect(connections))
        return {};
    // The owner is not in mMade and gets no awakeFromNib from here. Views are tested first, so
    // each object is woken once.
    for (const auto& object : mMade) {
        if (auto* view = dynamic_cast<UXView*>(object.get()))
            view->awakeFromNib();
        else if (auto* awaking = dynamic_cast<UXAwakeFromNib*>(object.get()))
            awaking->awakeFromNib();
    }
    return topLevel->copy();
}

bool isLocalizedKey(const UXObject* key)
{
    auto* text = dynamic_cast<const UXString*>(key);
    if (!text)
        return false;
    for (const char* localized : UXLayoutLoader::kLocalizedKeys) {
        if (text->view() == localized)
            return true;
    }
    return false;
}

// The layout's value with the texts of its objects taken from the bundle's string table.
UXRef<UXObject> localizedValue(UXObject* value, const UXBundle* bundle, size_t depth)
{
    if (depth > kMaximumDepth) // too deep to load anyway: the build reports it
        return UXRef<UXObject>(value);
    if (auto* array = dynamic_cast<UXArray*>(value)) {
        auto out = UXMutableArray::array();
        for (size_t i = 0; i < array->count(); ++i)
            out->addObject(localizedValue(array->objectAtIndex(i), bundle, depth + 1));
        return out;
    }
    auto* dictionary = dynamic_cast<UXDictionary*>(value);
    if (!dictionary)
        return UXRef<UXObject>(value);
    // Only entries with a class have their texts replaced. A "title" in a plain dictionary, such
    // as a connection, stays as written, but objects inside that dictionary are still visited.
    const bool isObject = dictionary->objectForKeyAs<UXString>("$class") != nullptr;
    auto out = UXMutableDictionary::dictionary();
    dictionary->forEach([&](UXObject* key, UXObject* entry, bool&) {
        auto* text = dynamic_cast<UXString*>(entry);
        if (isObject && text && !text->view().empty() && isLocalizedKey(key))
            out->setObjectForKey(bundle->localizedString(text->view(), {}, UXLayoutLoader::kStringsTable), key);
        else
            out->setObjectForKey(localizedValue(entry, bundle, depth + 1), key);
    });
    return out;
}

UXRef<UXDictionary> parsedLayout(std::string_view json, std::string_view name)
{
    UXRef<UXError> error;
    UXRef<UXDictionary> layout = UXPropertyList::dictionaryWithJSONString(json, &error);
    if (!layout)
        UXLog("Unable to load layout \"%.*s\": %@", static_cast<int>(name.size()), name.data(),
              error ? error->description().get() : nullptr);
    return layout;
}

// The layout files this thread parsed, keyed by their whole text, so an editor opened again does
// not parse its layout again. Only a load with a bundle uses it: localizing copies every array
// and dictionary, so each load builds from containers of its own and shares only the immutable
// leaves (strings, numbers, data, dates).
class ParsedLayouts {
public:
    static constexpr size_t kKept = 32;
    UXRef<UXDictionary> layout(const std::string& text, std::string_view name)
    {
        auto found = mLayouts.find(text);
        if (found != mLayouts.end())
            return found->second;
        UXRef<UXDictionary> layout = parsedLayout(text, name);
        // The reference returned to the caller is its own, so emptying the store later does not
        // free a layout that is in use.
        if (!layout)
            return layout; // not kept: a load of the same text reports the failure again
        // The store is emptied whole rather than by age: with 32 layouts kept, a 33rd text drops
        // them all and is then the only one.
        if (mLayouts.size() >= kKept)
            mLayouts.clear();
        mLayouts.emplace(text, layout);
        return layout;
    }

private:
    std::unordered_map<std::string, UXRef<UXDictionary>> mLayouts;
};

// One store per thread, so its map needs no lock; a thread parses a layout itself even if another
// one already has it.
ParsedLayouts& parsedLayouts()
{
    thread_local ParsedLayouts layouts;
    return layouts;
}

} // namespace

// Parses the text at each call and does not use the per-thread store, with or without a bundle.
UXRef<UXArray> UXLayoutLoader::loadLayoutFromJSON(std::string_view json, UXObject* owner, std::string_view name,
                                                  UXBundle* bundle)
{
    UXRef<UXDictionary> layout = parsedLayout(json, name);
    return layout ? buildLayout(layout.get(), owner, name, bundle) : UXRef<UXArray>();
}

UXRef<UXArray> UXLayoutLoader::buildLayout(UXDictionary* parsed, UXObject* owner, std::string_view name, UXBundle* bundle)
{
    // Both registrations must come before the build, because makeObject finds classes by name in
    // the registry.
    UXRegisterToolkitClasses();
    UXRegisterWindowControllerClass();
    UXRef<UXDictionary> layout(parsed);
    if (bundle) {
        // Localizing builds new containers, so the parsed layout, which the per-thread store may
        // still hold, keeps its original texts for the next load.
        UXRef<UXObject> localized = localizedValue(layout.get(), bundle, 0);
        if (auto* dictionary = dynamic_cast<UXDictionary*>(localized.get()))
            layout = UXRef<UXDictionary>(dictionary);
    }
    LayoutBuild build(name, owner);
    return build.run(layout);
}

UXRef<UXArray> UXLayoutLoader::loadLayoutNamed(std::string_view name, UXBundle* bundle, UXObject* owner)
{
    std::string label(name);
    if (!bundle) {
        UXLog("Unable to load layout \"%s\": no bundle", label.c_str());
        return {};
    }
    UXRef<UXString> path = bundle->pathForResource(name, "json", "layouts");
    if (!path) {
        UXLog("Unable to load layout \"%s\": no such resource in %s", label.c_str(), bundle->resourcePath().c_str());
        return {};
    }
    // Read as binary so that the text is the file's exact bytes. It is also the key of the store:
    // a changed file gives a different text and is parsed anew.
    std::ifstream in(path->UTF8String(), std::ios::binary);
    if (!in) {
        UXLog("Unable to load layout \"%s\": cannot read %s", label.c_str(), path->UTF8String().c_str());
        return {};
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    UXRef<UXDictionary> layout = parsedLayouts().layout(text, label);
    return layout ? buildLayout(layout.get(), owner, label, bundle) : UXRef<UXArray>();
}
