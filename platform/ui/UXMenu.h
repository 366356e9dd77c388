#pragma once
// UXMenu: an ordered list of menu items with a title, shown as a pop-up-menu window that tracks
// the mouse (popUpMenuPositioningItem). With automatic enabling on (the default), update()
// enables each item that has an action when its target, or a responder of the chain, answers
// it (and the answerer's validateMenuItem agrees), and leaves items without actions alone.
//
// Headless runs and tests answer menus with a scripted choice: while a chooser is installed,
// showing a menu asks it which item to pick instead of opening a window; the picked item's
// action is sent (null: the menu was dismissed).
//
// A scripted path (answerNextMenuWithPath) answers the next menu that is shown by opening it and
// following a path of item titles through its submenus as a user would (UXMenuWindow::followPath):
// the cascade's windows really open, so snapshots taken before the choice show them. It takes
// precedence over the scripted chooser for that one menu.

#include "platform/base/UXCoder.h"
#include "platform/base/UXGeometry.h"
#include "platform/base/UXRef.h"
#include "platform/base/UXString.h"
#include "platform/base/UXWeak.h"
#include "platform/graphics/UXFont.h"
#include "platform/ui/UXMenuItem.h"
#include "platform/ui/UXMenuWindow.h"

#include <functional>
#include <string>
#include <vector>

class UXEvent;
class UXView;
class UXWindow;

// What a target may implement to decide whether a menu item is enabled.
class UXMenuItemValidation {
public:
    virtual ~UXMenuItemValidation() = default;
    virtual bool validateMenuItem(UXMenuItem* item) = 0;
};

class UXMenu : public UXObject, public UXCoding {
    UX_CLASS(UXMenu, UXObject)
public:
    UXMenu() = default;
    ~UXMenu() override;

    bool init() override { return init(UXStr("").get()); }
    bool init(UXString* title);
    // Keys: "title", "items" (archived UXMenuItems), "autoenablesItems" (true unless given).
    virtual bool initWithCoder(UXCoder* coder);
    void encodeWithCoder(UXCoder* coder) const override;

    static UXRef<UXMenu> menuWithTitle(std::string_view title);

    UXString* title() const { return mTitle.get(); }
    void setTitle(UXString* title) { mTitle = title ? title : UXStr("").get(); }
    UXFont* font() const { return mFont.get(); }
    void setFont(UXFont* font);
    double minimumWidth() const { return mMinimumWidth; }
    void setMinimumWidth(double width) { mMinimumWidth = width > 0 ? width : 0; }

    // --- items ----------------------------------------------------------------------------------
    const std::vector<UXRef<UXMenuItem>>& itemArray() const { return mItems; }
    size_t numberOfItems() const { return mItems.size(); }
    // An item already in another menu is refused (an item belongs to one menu).
    bool addItem(UXMenuItem* item);
    bool insertItem(UXMenuItem* item, size_t index);
    UXMenuItem* addItemWithTitle(std::string_view title, std::string_view action = {}, std::string_view key = {});
    UXMenuItem* insertItemWithTitle(std::string_view title, std::string_view action, std::string_view key, size_t index);
    void removeItem(UXMenuItem* item);
    void removeItemAtIndex(size_t index);
    void removeAllItems();
    UXMenuItem* itemAtIndex(size_t index) const;
    // -1 when absent.
    long indexOfItem(const UXMenuItem* item) const;
    long indexOfItemWithTag(int tag) const;
    long indexOfItemWithTitle(std::string_view title) const;
    long indexOfItemWithRepresentedObject(const UXObject* object) const;
    long indexOfItemWithSubmenu(const UXMenu* submenu) const;
    UXMenuItem* itemWithTag(int tag) const;
    UXMenuItem* itemWithTitle(std::string_view title) const;
    // Called by items whose look changed.
    void itemChanged(UXMenuItem* item);

    UXMenu* supermenu() const;

    // --- enabling -------------------------------------------------------------------------------
    bool autoenablesItems() const { return mAutoenablesItems; }
    void setAutoenablesItems(bool value) { mAutoenablesItems = value; }
    void update();

    // --- actions and showing --------------------------------------------------------------------
    // Sends the action of the enabled item at the index.
    void performActionForItemAtIndex(size_t index);
    // The enabled item (submenus included) whose key equivalent and modifiers (Shift, Control,
    // Option, Command) match the key event sends its action; answers whether one did.
    bool performKeyEquivalent(UXEvent* event);
    // Shows the menu with `item`'s top-left corner (the first item's when null) at `location`
    // in `view` (screen coordinates when view is null) and tracks the mouse until an item is
    // chosen or the menu is dismissed. `onChoose` runs with the chosen item (null when
    // dismissed) after the menu has closed, before the item's action is sent; the item's action
    // is sent unless `onChoose` answers false. Answers false when nothing could be shown.
    using ChoiceHandler = std::function<bool(UXMenuItem* chosen)>;
    bool popUpMenuPositioningItem(UXMenuItem* item, UXPoint location, UXView* view, ChoiceHandler onChoose = {});
    // The window showing the menu now, or null.
    UXMenuWindow* menuWindow() const { return mWindow.get(); }
    // Closes a shown menu without choosing.
    void cancelTracking();
    UXMenuItem* highlightedItem() const;

    using ScriptedChooser = std::function<UXMenuItem*(UXMenu* menu)>;
    static void setScriptedChooser(ScriptedChooser chooser);
    static bool hasScriptedChooser();

    // The next menu shown follows `titles` from its top level; the leaf is chosen `holdSeconds`
    // after the menu opened (0: at once). `done` gets the chosen item, or null and the reason.
    // Replaces a path still pending; an empty path clears it.
    using PathHandler = UXMenuWindow::PathHandler;
    static void answerNextMenuWithPath(std::vector<std::string> titles, double holdSeconds = 0, PathHandler done = {});
    static bool hasPendingPath();

    // Whether `menu` is this menu or one of its submenus, at any depth.
    bool containsMenu(const UXMenu* menu) const;
    // Whether the item is in this menu or in one of its submenus, at any depth.
    bool containsItem(const UXMenuItem* item) const;

    UXRef<UXString> description() const override;

private:
    friend class UXMenuWindow;
    friend class UXMenuItem;
    // The window tells the menu the outcome; the menu closes it and runs the choice.
    void finishTracking(UXMenuItem* chosen);

    UXRef<UXString> mTitle;
    UXRef<UXFont> mFont;
    double mMinimumWidth = 0;
    std::vector<UXRef<UXMenuItem>> mItems;
    bool mAutoenablesItems = true;
    UXWeak<UXMenu> mSupermenu;
    UXRef<UXMenuWindow> mWindow;
    ChoiceHandler mOnChoose;
};
