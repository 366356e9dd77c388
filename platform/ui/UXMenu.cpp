/*
 * Keeps a list of menu items, enables them, and runs one choice from showing to action.
 * popUpMenuPositioningItem takes the choice from the scripted chooser or opens a UXMenuWindow,
 * which reports back through finishTracking; either way the choice handler runs before the item's
 * action and can hold it back. mWindow is set while the menu is shown, and mOnChoose belongs to
 * that showing. Items and submenus are linked both ways, and insertItem and the item's setSubmenu
 * keep the tree free of loops, which the recursive searches rely on.
 */
#include "platform/ui/UXMenu.h"

#include "platform/base/UXArray.h"
#include "platform/base/UXClassRegistry.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXControl.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXMenuView.h"
#include "platform/ui/UXMenuWindow.h"
#include "platform/ui/UXToolkitCoding.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"

#include <algorithm>
#include <optional>

namespace {

UXMenu::ScriptedChooser& scriptedChooser()
{
    // Allocated once and never deleted, so it stays usable while other statics are destroyed at
    // exit.
    static auto* chooser = new UXMenu::ScriptedChooser;
    return *chooser;
}

struct PendingPath {
    std::vector<std::string> titles;
    double holdSeconds = 0;
    UXMenu::PathHandler done;
};

std::optional<PendingPath>& pendingPath()
{
    static auto* path = new std::optional<PendingPath>;
    return *path;
}

} // namespace

UXMenu::~UXMenu()
{
    // Items can outlive the menu through other references. setMenu(nullptr) also clears the
    // supermenu link of each item's submenu.
    for (auto& item : mItems)
        item->setMenu(nullptr);
}

bool UXMenu::init(UXString* title)
{
    mTitle = title ? title->copy() : UXStr("");
    return true;
}

bool UXMenu::initWithCoder(UXCoder* coder)
{
    if (!init(UXStr("").get()) || !coder)
        return false;
    if (UXRef<UXString> title = UXDecodeString(coder, "title"))
        mTitle = title;
    if (coder->containsValueForKey("autoenablesItems"))
        mAutoenablesItems = coder->decodeBoolForKey("autoenablesItems");
    if (UXRef<UXFont> font = UXDecodeFont(coder))
        mFont = font;
    UXRef<UXObject> items = coder->decodeObjectForKey("items");
    if (auto* array = dynamic_cast<UXArray*>(items.get())) {
        for (size_t i = 0; i < array->count(); ++i) {
            auto* item = array->objectAtIndexAs<UXMenuItem>(i);
            if (!item)
                return false; // a menu holds menu items only
            // addItem refuses an item that already has a menu or whose submenu leads back here,
            // and that fails the whole decode.
            if (!addItem(item))
                return false;
        }
    }
    return true;
}

void UXMenu::encodeWithCoder(UXCoder* coder) const
{
    if (!coder)
        return;
    coder->encodeObject(mTitle, "title");
    coder->encodeBool(mAutoenablesItems, "autoenablesItems");
    if (mFont)
        UXEncodeFont(coder, mFont);
    std::vector<UXRef<UXObject>> items(mItems.begin(), mItems.end());
    coder->encodeObject(UXArray::arrayWithVector(items).get(), "items");
}

UXRef<UXMenu> UXMenu::menuWithTitle(std::string_view title) { return UX::make<UXMenu>(UXStr(title).get()); }

void UXMenu::setFont(UXFont* font) { mFont = font; }

// --- items ---------------------------------------------------------------------------------------

bool UXMenu::insertItem(UXMenuItem* item, size_t index)
{
    // An item belongs to one menu, and a menu cannot hold itself or a menu above it.
    if (!item || item->menu() || (item->submenu() && item->submenu()->containsMenu(this)))
        return false;
    // An index past the end appends: with 3 items, 10 becomes 3.
    index = std::min(index, mItems.size());
    mItems.insert(mItems.begin() + static_cast<long>(index), UXRef<UXMenuItem>(item));
    item->setMenu(this);
    itemChanged(item);
    return true;
}

bool UXMenu::addItem(UXMenuItem* item) { return insertItem(item, mItems.size()); }

UXMenuItem* UXMenu::insertItemWithTitle(std::string_view title, std::string_view action, std::string_view key,
                                        size_t index)
{
    UXRef<UXMenuItem> item = UX::make<UXMenuItem>(UXStr(title).get(), action, UXStr(key).get());
    // insertItem also refuses a null item, so a failed make answers null. The returned pointer is
    // kept alive by the menu's list, not by the caller.
    return insertItem(item, index) ? item.get() : nullptr;
}

UXMenuItem* UXMenu::addItemWithTitle(std::string_view title, std::string_view action, std::string_view key)
{
    return insertItemWithTitle(title, action, key, mItems.size());
}

void UXMenu::removeItemAtIndex(size_t index)
{
    if (index >= mItems.size())
        return;
    // Holds the item past the erase, which may drop the last other reference.
    UXRef<UXMenuItem> item = mItems[index];
    mItems.erase(mItems.begin() + static_cast<long>(index));
    item->setMenu(nullptr);
    itemChanged(nullptr);
}

void UXMenu::removeItem(UXMenuItem* item)
{
    long index = indexOfItem(item);
    if (index >= 0)
        removeItemAtIndex(static_cast<size_t>(index));
}

void UXMenu::removeAllItems()
{
    std::vector<UXRef<UXMenuItem>> items;
    items.swap(mItems);
    for (auto& item : items)
        item->setMenu(nullptr);
    itemChanged(nullptr);
}

UXMenuItem* UXMenu::itemAtIndex(size_t index) const { return index < mItems.size() ? mItems[index].get() : nullptr; }

long UXMenu::indexOfItem(const UXMenuItem* item) const
{
    for (size_t i = 0; i < mItems.size(); ++i)
        if (mItems[i].get() == item)
            return static_cast<long>(i);
    return -1;
}

long UXMenu::indexOfItemWithTag(int tag) const
{
    // The first match wins. Separators are skipped, so a tag they carry is never found.
    for (size_t i = 0; i < mItems.size(); ++i)
        if (mItems[i]->tag() == tag && !mItems[i]->isSeparatorItem())
            return static_cast<long>(i);
    return -1;
}

long UXMenu::indexOfItemWithTitle(std::string_view title) const
{
    for (size_t i = 0; i < mItems.size(); ++i)
        if (!mItems[i]->isSeparatorItem() && mItems[i]->title()->view() == title)
            return static_cast<long>(i);
    return -1;
}

long UXMenu::indexOfItemWithRepresentedObject(const UXObject* object) const
{
    for (size_t i = 0; i < mItems.size(); ++i) {
        UXObject* represented = mItems[i]->representedObject();
        // A null object matches the first item that has no represented object; isEqual is called
        // only when both sides exist.
        if (represented == object || (represented && object && represented->isEqual(object)))
            return static_cast<long>(i);
    }
    return -1;
}

long UXMenu::indexOfItemWithSubmenu(const UXMenu* submenu) const
{
    // Without the null test, a null submenu would match an item that has none.
    for (size_t i = 0; i < mItems.size(); ++i)
        if (submenu && mItems[i]->submenu() == submenu)
            return static_cast<long>(i);
    return -1;
}

UXMenuItem* UXMenu::itemWithTag(int tag) const
{
    long index = indexOfItemWithTag(tag);
    return index >= 0 ? mItems[static_cast<size_t>(index)].get() : nullptr;
}

UXMenuItem* UXMenu::itemWithTitle(std::string_view title) const
{
    long index = indexOfItemWithTitle(title);
    return index >= 0 ? mItems[static_cast<size_t>(index)].get() : nullptr;
}

void UXMenu::itemChanged(UXMenuItem*)
{
    if (mWindow && mWindow->contentView())
        mWindow->contentView()->setNeedsDisplay(true);
}

UXMenu* UXMenu::supermenu() const { return mSupermenu.lock().get(); }

// --- enabling ------------------------------------------------------------------------------------

void UXMenu::update()
{
    if (!mAutoenablesItems)
        return;
    auto& registry = UXClassRegistry::shared();
    for (auto& item : mItems) {
        if (item->isSeparatorItem())
            continue;
        if (item->hasSubmenu()) {
            // The submenu follows its own autoenable setting; the item that opens it is enabled
            // whatever the result.
            item->submenu()->update();
            item->mEnabled = true;
            continue;
        }
        if (!item->hasAction())
            continue; // items without an action keep what they were given
        if (item->mActionFunction) {
            item->mEnabled = true;
            continue;
        }
        UXObject* answerer = item->target();
        if (answerer && !registry.respondsToAction(answerer, item->actionName()))
            answerer = nullptr;
        // Only an item with no target set falls back to this search. A target that has gone or
        // does not respond leaves the item disabled; address() tells a lost target from one that
        // was never set.
        if (!answerer && !item->mTarget.address())
            answerer = UXControl::targetForAction(item->actionName());
        bool enabled = answerer != nullptr;
        // An answerer that implements UXMenuItemValidation has the last word; with no answerer the
        // cast gives null and the item stays disabled.
        if (auto* validation = dynamic_cast<UXMenuItemValidation*>(answerer))
            enabled = validation->validateMenuItem(item);
        item->mEnabled = enabled;
    }
}

// --- actions and showing -------------------------------------------------------------------------

void UXMenu::performActionForItemAtIndex(size_t index)
{
    // The reference keeps the item alive while its action runs; an index out of range gives null
    // and nothing is sent.
    UXRef<UXMenuItem> item = itemAtIndex(index);
    if (item && item->isEnabled() && !item->isSeparatorItem())
        item->sendAction();
}

bool UXMenu::performKeyEquivalent(UXEvent* event)
{
    if (!event || event->type() != UXEventTypeKeyDown || !event->charactersIgnoringModifiers())
        return false;
    // The action may release the menu, so a reference is held to the end.
    UXRef<UXMenu> keep(this);
    // Enabled states are refreshed first, since a shortcut can arrive without the menu having been
    // shown.
    update();
    constexpr uint64_t relevant = UXEventModifierFlagShift | UXEventModifierFlagControl | UXEventModifierFlagOption |
                                  UXEventModifierFlagCommand;
    UXRef<UXString> key = event->charactersIgnoringModifiers()->lowercaseString();
    // Other modifier bits are masked off on both sides so that they cannot spoil the exact
    // comparison below.
    uint64_t flags = event->modifierFlags() & relevant;
    for (const auto& item : mItems) {
        // Submenus are searched depth first, so a match inside one wins over later items of this
        // menu.
        if (item->hasSubmenu() && item->submenu()->performKeyEquivalent(event))
            return true;
        if (!item->isEnabled() || item->isHidden() || !item->keyEquivalent() || item->keyEquivalent()->isEmpty())
            continue;
        // An upper-case key equivalent implies Shift.
        UXString* equivalent = item->keyEquivalent();
        uint64_t wanted = item->keyEquivalentModifierMask() & relevant;
        // An equivalent of "S" with a Command mask wants Command and Shift, and both letters are
        // compared in lower case.
        if (!equivalent->isEqualToString(equivalent->lowercaseString()))
            wanted |= UXEventModifierFlagShift;
        if (wanted == flags && equivalent->lowercaseString()->isEqualToString(key)) {
            UXRef<UXMenuItem> chosen(item);
            chosen->sendAction();
            return true;
        }
    }
    return false;
}

bool UXMenu::containsMenu(const UXMenu* menu) const
{
    if (menu == this)
        return true;
    for (const auto& item : mItems)
        if (item->submenu() && item->submenu()->containsMenu(menu))
            return true;
    return false;
}

bool UXMenu::containsItem(const UXMenuItem* item) const
{
    for (const auto& each : mItems)
        if (each.get() == item || (each->submenu() && each->submenu()->containsItem(item)))
            return true;
    return false;
}

void UXMenu::answerNextMenuWithPath(std::vector<std::string> titles, double holdSeconds, PathHandler done)
{
    // Clearing or replacing a pending path drops its done handler without calling it.
    if (titles.empty())
        pendingPath().reset();
    else
        pendingPath() = PendingPath{std::move(titles), holdSeconds, std::move(done)};
}

bool UXMenu::hasPendingPath() { return pendingPath().has_value(); }

void UXMenu::setScriptedChooser(ScriptedChooser chooser) { scriptedChooser() = std::move(chooser); }
bool UXMenu::hasScriptedChooser() { return static_cast<bool>(scriptedChooser()); }

bool UXMenu::popUpMenuPositioningItem(UXMenuItem* item, UXPoint location, UXView* view, ChoiceHandler onChoose)
{
    UXRef<UXMenu> keep(this);
    // Must come before mOnChoose is replaced: a menu still open is dismissed here with its own
    // handler, not the new one.
    cancelTracking();
    update();
    mOnChoose = std::move(onChoose);
    std::optional<PendingPath> path = std::move(pendingPath());
    // A moved-from optional still holds a value, so the reset is what makes the path serve one
    // menu only.
    pendingPath().reset();
    // A pending path leaves this chooser empty and so goes on to open a window. The copy lets the
    // installed chooser be replaced while it runs.
    if (ScriptedChooser chooser = path ? ScriptedChooser() : scriptedChooser()) {
        UXMenuItem* picked = chooser(this);
        // Only an enabled item of this menu can be chosen; anything else dismisses.
        if (picked && (indexOfItem(picked) < 0 || !picked->isEnabled() || picked->isSeparatorItem()))
            picked = nullptr;
        UXRef<UXMenuItem> chosen(picked);
        // Moved out before the call, so the handler can show this menu again and set a new
        // mOnChoose.
        ChoiceHandler handler = std::move(mOnChoose);
        mOnChoose = nullptr;
        bool send = handler ? handler(chosen) : true;
        if (chosen && send)
            chosen->sendAction();
        return true;
    }
    // Nothing was shown, so onChoose is dropped without a call; only a path's done handler hears
    // of it.
    auto refuse = [&] {
        mOnChoose = nullptr;
        if (path && path->done)
            path->done(nullptr, "the menu could not be shown");
        return false;
    };
    if (mItems.empty())
        return refuse();
    UXWindow* parent = view ? view->window() : nullptr;
    UXPoint screenPoint = location;
    if (view) {
        if (!parent)
            return refuse();
        screenPoint = parent->convertPointToScreen(view->convertPointToView(location, nullptr));
    }
    UXRef<UXMenuWindow> window = UX::make<UXMenuWindow>(this);
    if (!window)
        return refuse();
    // An item outside this menu's own list, even one in a submenu, is ignored for positioning.
    UXMenuItem* positioned = item && indexOfItem(item) >= 0 ? item : nullptr;
    window->setFrameTopLeftPoint(window->topLeftForItemAt(positioned, screenPoint));
    if (positioned)
        window->menuView()->setHighlightedIndex(indexOfItem(positioned));
    // Read before makeKeyWindow below changes the key window.
    window->setPreviousKeyWindow(UXApplication::sharedApplication()->keyWindow());
    mWindow = window;
    if (parent)
        parent->addChildWindow(window);
    window->orderFront();
    window->makeKeyWindow();
    // Started last because a hold time of 0 can choose at once, and finishTracking does nothing
    // until mWindow is set.
    if (path)
        window->followPath(path->titles, path->holdSeconds, std::move(path->done));
    return true;
}

void UXMenu::finishTracking(UXMenuItem* chosen)
{
    if (!mWindow)
        return;
    UXRef<UXMenu> keep(this);
    UXRef<UXMenuItem> item(chosen);
    // Window and handler leave the fields before dismiss and the callbacks run. A nested
    // finishTracking then returns at the first test, and a handler may open the menu again without
    // its new state being cleared.
    UXRef<UXMenuWindow> window = std::move(mWindow);
    mWindow = nullptr;
    ChoiceHandler handler = std::move(mOnChoose);
    mOnChoose = nullptr;
    window->dismiss();
    // A disabled item or separator counts as a dismissal, so the handler gets null.
    if (item && (!item->isEnabled() || item->isSeparatorItem()))
        item = nullptr;
    bool send = handler ? handler(item) : true;
    if (item && send)
        item->sendAction();
}

void UXMenu::cancelTracking()
{
    // The choice handler still runs, with null.
    if (mWindow)
        finishTracking(nullptr);
}

UXMenuItem* UXMenu::highlightedItem() const
{
    if (!mWindow || !mWindow->menuView())
        return nullptr;
    long index = mWindow->menuView()->highlightedIndex();
    return index >= 0 ? itemAtIndex(static_cast<size_t>(index)) : nullptr;
}

UXRef<UXString> UXMenu::description() const
{
    return UXString::stringWithFormat("<UXMenu: %p> \"%s\" %zu items", static_cast<const void*>(this),
                                      mTitle->UTF8String().c_str(), mItems.size());
}
