#pragma once
// UXMenuItem: one entry of a menu: a title, a tag, an action (by name with a weak target, or a
// function), a represented object, a state (on, off, mixed) shown as a mark, enabled or not, an
// indentation level, a key equivalent, and optionally a submenu. A separator item only divides.
// A submenu's title follows its item's title, and its supermenu is the menu holding the item.

#include "platform/base/UXCoder.h"
#include "platform/base/UXRef.h"
#include "platform/base/UXString.h"
#include "platform/base/UXWeak.h"
#include "platform/ui/UXActionSender.h"
#include "platform/ui/UXCell.h"

#include <functional>
#include <string>

class UXImage;
class UXMenu;

class UXMenuItem : public UXObject, public UXActionSender, public UXCoding {
    UX_CLASS(UXMenuItem, UXObject)
public:
    UXMenuItem() = default;
    ~UXMenuItem() override;

    bool init() override { return init(UXStr("").get(), {}, UXStr("").get()); }
    bool init(UXString* title, std::string_view action, UXString* keyEquivalent);
    // Keys: "title", "tag", "state", "enabled" (true unless given), "hidden", "separator",
    // "indentationLevel", "keyEquivalent", "keyEquivalentModifierMask", "toolTip", "action",
    // "representedObject" (a plain value), "submenu" (an archived UXMenu), "mixedStateImage"
    // (the name of a toolkit image, see UXImage::imageNamed).
    virtual bool initWithCoder(UXCoder* coder);
    void encodeWithCoder(UXCoder* coder) const override;

    static UXRef<UXMenuItem> itemWithTitle(std::string_view title, int tag = 0);
    static UXRef<UXMenuItem> separatorItem();

    bool isSeparatorItem() const { return mSeparator; }
    UXString* title() const { return mTitle.get(); }
    void setTitle(UXString* title);
    void setTitle(std::string_view title) { setTitle(UXStr(title).get()); }
    int tag() const { return mTag; }
    void setTag(int tag) { mTag = tag; }
    UXControlStateValue state() const { return mState; }
    void setState(UXControlStateValue state);
    bool isEnabled() const { return mEnabled; }
    void setEnabled(bool value);
    bool isHidden() const { return mHidden; }
    void setHidden(bool value);
    // 0…15 steps of indentation.
    int indentationLevel() const { return mIndentationLevel; }
    void setIndentationLevel(int level);
    UXString* keyEquivalent() const { return mKeyEquivalent.get(); }
    void setKeyEquivalent(UXString* key);
    uint64_t keyEquivalentModifierMask() const { return mKeyEquivalentModifierMask; }
    void setKeyEquivalentModifierMask(uint64_t mask) { mKeyEquivalentModifierMask = mask; }
    UXString* toolTip() const { return mToolTip.get(); }
    void setToolTip(UXString* tip) { mToolTip = tip; }
    // Drawn for the mixed state instead of the dash (null: the dash).
    UXImage* mixedStateImage() const { return mMixedStateImage.get(); }
    void setMixedStateImage(UXImage* image);
    UXObject* representedObject() const { return mRepresentedObject.get(); }
    void setRepresentedObject(UXObject* object) { mRepresentedObject = object; }

    UXObject* target() const;
    void setTarget(UXObject* target) override;
    const std::string& actionName() const { return mActionName; }
    void setActionName(std::string_view action) override;
    using ActionFunction = std::function<void(UXMenuItem* sender)>;
    void setAction(ActionFunction action) { mActionFunction = std::move(action); }
    bool hasAction() const { return mActionFunction || !mActionName.empty(); }
    // Sends the item's action (the function, or the name to the target or along the responder
    // chain); answers whether someone received it.
    bool sendAction();

    UXMenu* submenu() const { return mSubmenu.get(); }
    void setSubmenu(UXMenu* menu);
    bool hasSubmenu() const { return mSubmenu != nullptr; }
    // The menu holding the item (weak).
    UXMenu* menu() const;
    UXMenu* parentItemMenu() const { return menu(); }

    UXRef<UXString> description() const override;

private:
    friend class UXMenu;
    void setMenu(UXMenu* menu);
    void changed();

    UXRef<UXString> mTitle;
    int mTag = 0;
    UXControlStateValue mState = UXOffState;
    bool mEnabled = true;
    bool mHidden = false;
    bool mSeparator = false;
    int mIndentationLevel = 0;
    UXRef<UXString> mKeyEquivalent;
    uint64_t mKeyEquivalentModifierMask = 0x100000; // Command
    UXRef<UXString> mToolTip;
    UXRef<UXObject> mRepresentedObject;
    UXRef<UXImage> mMixedStateImage;
    UXWeak<UXObject> mTarget;
    std::string mActionName;
    ActionFunction mActionFunction;
    UXRef<UXMenu> mSubmenu;
    UXWeak<UXMenu> mMenu;
};
