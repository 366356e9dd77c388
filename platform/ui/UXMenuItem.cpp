/*
 * Holds one menu entry and sends its action. Several setters end in changed(), which tells the
 * owning menu so that a shown window redraws. The link to the menu is weak and is set through
 * setMenu, which also keeps the submenu's supermenu in step. sendAction runs the action function
 * when there is one, and otherwise sends the action name through UXControl. Archives carry neither
 * the target nor the action function, so these must be set again after decoding.
 */
#include "platform/ui/UXMenuItem.h"

#include "platform/base/UXNumber.h"
#include "platform/graphics/UXImage.h"
#include "platform/ui/UXControl.h"
#include "platform/ui/UXMenu.h"
#include "platform/ui/UXToolkitCoding.h"

#include <algorithm>

UXMenuItem::~UXMenuItem() = default;

bool UXMenuItem::init(UXString* title, std::string_view action, UXString* keyEquivalent)
{
    // Null becomes an empty string, which readers such as indexOfItemWithTitle count on.
    mTitle = title ? title->copy() : UXStr("");
    mActionName = action;
    mKeyEquivalent = keyEquivalent ? keyEquivalent->copy() : UXStr("");
    return true;
}

bool UXMenuItem::initWithCoder(UXCoder* coder)
{
    if (!init() || !coder)
        return false;
    mSeparator = coder->decodeBoolForKey("separator");
    if (UXRef<UXString> title = UXDecodeString(coder, "title"))
        mTitle = title;
    mTag = coder->decodeInt32ForKey("tag");
    if (coder->containsValueForKey("state"))
        setState(coder->decodeInt32ForKey("state"));
    // Without the key, an ordinary item starts enabled and a separator disabled.
    mEnabled = coder->containsValueForKey("enabled") ? coder->decodeBoolForKey("enabled") : !mSeparator;
    mHidden = coder->decodeBoolForKey("hidden");
    // Goes through the setter for its clamp to 0..15: a stored 20 becomes 15.
    setIndentationLevel(coder->decodeInt32ForKey("indentationLevel"));
    if (UXRef<UXString> key = UXDecodeString(coder, "keyEquivalent"))
        mKeyEquivalent = key;
    if (coder->containsValueForKey("keyEquivalentModifierMask"))
        mKeyEquivalentModifierMask = static_cast<uint64_t>(coder->decodeInt64ForKey("keyEquivalentModifierMask"));
    mToolTip = UXDecodeString(coder, "toolTip");
    if (UXRef<UXString> action = UXDecodeString(coder, "action"))
        mActionName = action->UTF8String();
    mRepresentedObject = coder->decodeObjectForKey("representedObject");
    if (UXRef<UXString> image = UXDecodeString(coder, "mixedStateImage")) {
        mMixedStateImage = UXImage::imageNamed(image->view());
        if (!mMixedStateImage)
            return false; // no toolkit image has that name
    }
    if (UXRef<UXObject> submenu = coder->decodeObjectForKey("submenu")) {
        auto* menu = dynamic_cast<UXMenu*>(submenu.get());
        if (!menu)
            return false; // a submenu is a menu
        // Comes after the title is decoded, since setSubmenu gives the submenu this item's title.
        setSubmenu(menu);
    }
    return true;
}

void UXMenuItem::encodeWithCoder(UXCoder* coder) const
{
    if (!coder)
        return;
    if (mSeparator)
        coder->encodeBool(true, "separator");
    coder->encodeObject(mTitle, "title");
    coder->encodeInt32(mTag, "tag");
    coder->encodeInt32(mState, "state");
    coder->encodeBool(mEnabled, "enabled");
    if (mHidden)
        coder->encodeBool(true, "hidden");
    if (mIndentationLevel)
        coder->encodeInt32(mIndentationLevel, "indentationLevel");
    if (mKeyEquivalent && !mKeyEquivalent->isEmpty())
        coder->encodeObject(mKeyEquivalent, "keyEquivalent");
    coder->encodeInt64(static_cast<int64_t>(mKeyEquivalentModifierMask), "keyEquivalentModifierMask");
    if (mToolTip)
        coder->encodeObject(mToolTip, "toolTip");
    if (!mActionName.empty())
        coder->encodeObject(UXStr(mActionName).get(), "action");
    // Other kinds of represented object are left out of the archive without an error.
    if (mRepresentedObject && (dynamic_cast<UXString*>(mRepresentedObject.get()) ||
                               dynamic_cast<UXNumber*>(mRepresentedObject.get())))
        coder->encodeObject(mRepresentedObject, "representedObject");
    // Stored by name because initWithCoder looks the image up by name; an unnamed one is skipped.
    if (mMixedStateImage && !mMixedStateImage->name().empty())
        coder->encodeObject(UXStr(mMixedStateImage->name()).get(), "mixedStateImage");
    if (mSubmenu)
        coder->encodeObject(mSubmenu, "submenu");
}

UXRef<UXMenuItem> UXMenuItem::itemWithTitle(std::string_view title, int tag)
{
    UXRef<UXMenuItem> item = UX::make<UXMenuItem>(UXStr(title).get(), std::string_view{}, UXStr("").get());
    if (item)
        item->setTag(tag);
    return item;
}

UXRef<UXMenuItem> UXMenuItem::separatorItem()
{
    UXRef<UXMenuItem> item = UX::make<UXMenuItem>();
    // Fields are set directly, as the new item has no menu to tell.
    item->mSeparator = true;
    item->mEnabled = false;
    return item;
}

void UXMenuItem::changed()
{
    if (UXRef<UXMenu> menu = mMenu.lock())
        menu->itemChanged(this);
}

void UXMenuItem::setTitle(UXString* title)
{
    mTitle = title ? title->copy() : UXStr("");
    if (mSubmenu)
        mSubmenu->setTitle(mTitle);
    changed();
}

void UXMenuItem::setMixedStateImage(UXImage* image)
{
    mMixedStateImage = image;
    changed();
}

void UXMenuItem::setState(UXControlStateValue state)
{
    // Only the sign counts: -5 is stored as mixed and 7 as on.
    mState = state < 0 ? UXMixedState : state > 0 ? UXOnState : UXOffState;
    changed();
}

void UXMenuItem::setEnabled(bool value)
{
    mEnabled = value;
    changed();
}

void UXMenuItem::setHidden(bool value)
{
    mHidden = value;
    changed();
}

void UXMenuItem::setIndentationLevel(int level)
{
    mIndentationLevel = std::clamp(level, 0, 15);
    changed();
}

void UXMenuItem::setKeyEquivalent(UXString* key) { mKeyEquivalent = key ? key->copy() : UXStr(""); }

// Null both when no target was set and when it has gone; mTarget.address() tells the two apart.
UXObject* UXMenuItem::target() const { return mTarget.lock().get(); }
void UXMenuItem::setTarget(UXObject* target) { mTarget = target; }
void UXMenuItem::setActionName(std::string_view action) { mActionName = action; }

bool UXMenuItem::sendAction()
{
    // The action may remove this item from its menu and drop the last other reference, so one is
    // held here.
    UXRef<UXMenuItem> keep(this);
    if (mActionFunction) {
        // Runs a copy, so the action can replace mActionFunction while it runs.
        ActionFunction action = mActionFunction;
        action(this);
        return true;
    }
    if (mActionName.empty())
        return false;
    UXRef<UXObject> target = mTarget.lock();
    // A lost target must not reach sendActionTo as null, which would look like an item that never
    // had a target.
    if (!target && mTarget.address())
        return false; // the target has gone away
    return UXControl::sendActionTo(mActionName, target, this);
}

void UXMenuItem::setSubmenu(UXMenu* menu)
{
    // A submenu cannot hold the menu this item is in (the tree would loop).
    if (UXRef<UXMenu> holder = mMenu.lock(); menu && holder && menu->containsMenu(holder))
        return;
    // The old submenu may live on elsewhere, so it must stop naming this menu as its supermenu.
    if (mSubmenu)
        mSubmenu->mSupermenu = nullptr;
    mSubmenu = menu;
    if (mSubmenu) {
        // Null while the item is in no menu; setMenu fills the link in on insertion.
        mSubmenu->mSupermenu = mMenu.lock().get();
        mSubmenu->setTitle(mTitle);
    }
    changed();
}

UXMenu* UXMenuItem::menu() const { return mMenu.lock().get(); }

void UXMenuItem::setMenu(UXMenu* menu)
{
    // Changes links only; the list of items is kept by UXMenu, which calls this on insertion and
    // removal.
    mMenu = menu;
    if (mSubmenu)
        mSubmenu->mSupermenu = menu;
}

UXRef<UXString> UXMenuItem::description() const
{
    if (mSeparator)
        return UXString::stringWithFormat("<UXMenuItem: %p> separator", static_cast<const void*>(this));
    return UXString::stringWithFormat("<UXMenuItem: %p> \"%s\" tag %d state %d%s", static_cast<const void*>(this),
                                      mTitle->UTF8String().c_str(), mTag, mState, mEnabled ? "" : " disabled");
}
