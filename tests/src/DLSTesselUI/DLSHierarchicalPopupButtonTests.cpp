// The hierarchical pop-up: its sorted and plain fills, the marks of a choice made through the
// real menu (a scripted path of titles), the title search, the fallback title, the class-wide
// font of its cell and the toolkit's own add-item items.

#include "platform/base/UXArray.h"
#include "platform/base/UXClassRegistry.h"
#include "platform/base/UXDictionary.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXNumber.h"
#include "platform/graphics/UXAttributedString.h"
#include "platform/graphics/UXFont.h"
#include "platform/ui/UXMenu.h"
#include "platform/ui/UXWindow.h"
#include "src/DLSTesselUI/DLSHierarchicalPopupButton.h"
#include "src/DLSTesselUI/DLSPopupCell.h"
#include "src/DLSTesselUI/SoundFontItem.h"
#include "src/DLSTesselUI/TesselDLSEditor.h"
#include "tests/src/DLSTesselUI/MenuTreeText.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The owner of a pop-up: records the senders of its action.
class PopupOwner : public UXObject {
    UX_CLASS(PopupOwner, UXObject)
public:
    bool init() override { return true; }
    // Keeps a reference to each sender, so a test can still compare it after the menu has closed.
    // The number of entries is the number of actions sent.
    void picked(UXObject* sender) { senders.push_back(UXRef<UXObject>(sender)); }
    std::vector<UXRef<UXObject>> senders;
};

// The action is set by name, so "picked:" must be tied to the method in the class registry before
// a pop-up can send it. Runs for each pop-up made, several times within some tests, so repeated
// registration has to be harmless.
void registerOwner()
{
    TesselRegisterHierarchicalPopupClasses();
    UXClassRegistry::shared().add(UXClassDescription::of<PopupOwner>("UXObject").withAction("picked:", &PopupOwner::picked));
}

// The path only gives the item a URL; nothing here creates the file. Tests recognise a bank by the
// name passed as its second argument.
UXRef<SoundFontItem> bank(const std::string& name)
{
    return UX::make<SoundFontItem>(UXURL::fileURLWithPathIsDirectory("/banks/" + name + ".sf2", false).get(),
                                   UXStr(name).get());
}

// Adds the entries in the order written. The plain fill is expected to show that same order, so
// the order of a literal is part of the test.
UXRef<UXDictionary> dict(std::initializer_list<std::pair<const char*, UXRef<UXObject>>> entries)
{
    UXRef<UXMutableDictionary> d = UX::make<UXMutableDictionary>();
    for (const auto& [key, value] : entries)
        d->setObjectForKey(value, key);
    return d;
}

UXRef<UXArray> array(std::initializer_list<UXRef<UXObject>> objects) { return UXArray::arrayWithObjects(objects); }

// In the expected texts a folder's children stand in parentheses. With states on, ":+" follows the
// selected item and ":~" a folder on the way to it, so "A:~(x:+ y) B" means x was chosen inside A.
std::string treeText(UXMenu* menu, bool states = false) { return menuTreeText(menu, states); }

struct Popup {
    UXRef<UXWindow> window;
    UXRef<DLSHierarchicalPopupButton> button;
    UXRef<PopupOwner> owner;
};

// Returns a pop-up in a window with its owner attached. The owner is set after pbInit, which
// claims the toolkit-level target and action for the button itself.
Popup makePopup(UITestDriver& driver)
{
    registerOwner();
    Popup p;
    p.window = driver.makeWindow(UXMakeRect(100, 100, 240, 60));
    p.button = UX::makeWithFrame<DLSHierarchicalPopupButton>(UXMakeRect(10, 20, 200, 22));
    p.button->pbInit();
    p.owner = UX::make<PopupOwner>();
    p.button->setTarget(p.owner);
    p.button->setActionName("picked:");
    p.window->contentView()->addSubview(p.button);
    driver.advance(0);
    return p;
}

// Chooses through the real menu: a click opens it and the path is followed at once.
UXRef<UXMenuItem> choose(UITestDriver& driver, Popup& p, std::vector<std::string> path)
{
    UXRef<UXMenuItem> chosen;
    std::string error;
    // Has to be in place before the click, because the click opens the menu and uses the answer
    // up. The callback writes to locals by reference, so it must have run by the time this
    // function returns.
    UXMenu::answerNextMenuWithPath(std::move(path), 0, [&](UXMenuItem* item, const std::string& why) {
        chosen = item;
        error = why;
    });
    // The centre of the button: its frame starts at (10, 20) and measures 200 × 22, giving (10 +
    // 100, 20 + 11).
    driver.click(p.window, UXMakePoint(110, 31));
    // A path that cannot be followed fails the test here but does not stop it; the returned item
    // may then be null, which is why some callers assert it.
    EXPECT_TRUE(error.empty()) << error;
    return chosen;
}

// The fixture tree of the sorted case: key B a bank, key A a folder with y and x.
UXRef<UXDictionary> bankTree()
{
    // B is written before A and y before x, so that the sorted and the plain fill of this tree
    // give different texts.
    return dict({{"B", bank("B")}, {"A", dict({{"y", bank("y")}, {"x", bank("x")}})}});
}

} // namespace

TEST(DLSHierarchicalPopupButtonTest, FillsSortedAndPlainTrees)
{
    struct Case {
        const char* name;
        UXRef<UXObject> collection;
        bool sort;
        std::string tree;
    };
    // Sorting has different reach by type. The flag orders dictionary keys and drops arrays and
    // strings below them, leaving A as an empty folder. Arrays are sorted whatever the flag says,
    // and by value: 10 and 9 give "9 10", where sorting by text would put 10 first.
    const std::vector<Case> cases = {
        {"sorted keys at every level", bankTree(), true, "A(x y) B"},
        {"plain keeps the dictionary's order", bankTree(), false, "B A(y x)"},
        {"sorted: arrays and strings under a key give nothing",
         dict({{"A", dict({{"list", array({UXStr("q"), UXStr("p")})}, {"s", UXStr("t")}})}}), true, "A()"},
        {"plain: an array is a submenu of sorted leaves, a string one leaf",
         dict({{"A", dict({{"list", array({UXStr("q"), UXStr("p")})}, {"s", UXStr("t")}})}}), false,
         "A(list(p q) s(t))"},
        {"an array at the root is plain even when sorting", array({UXStr("b"), UXStr("a"), UXStr("c")}), true, "a b c"},
        {"a string is one leaf", UXStr("solo"), false, "solo"},
        {"any other object is one leaf by its description", UXNumber::numberWithInt(42), true, "42"},
        {"numbers in an array sort as numbers", array({UXNumber::numberWithInt(10), UXNumber::numberWithInt(9)}),
         false, "9 10"},
    };
    UITestDriver driver;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Filling appends, so each case needs an empty pop-up of its own.
        Popup p = makePopup(driver);
        p.button->addHierarchicalItemsWithTitles(c.collection, c.sort);
        EXPECT_EQ(treeText(p.button->menu()), c.tree);
        EXPECT_FALSE(p.button->currItem()) << "filling selects nothing";
    }
}

TEST(DLSHierarchicalPopupButtonTest, LeavesActOnTheButtonAndKeepTheirObjects)
{
    UITestDriver driver;
    Popup p = makePopup(driver);
    p.button->addItemWithTitle("kept");
    UXRef<UXNumber> number = UXNumber::numberWithInt(7);
    p.button->addHierarchicalItemsWithTitles(bankTree(), true);
    p.button->addHierarchicalItemsWithTitles(array({UXStr("text"), number}), false);
    // The array was given as "text" and 7 but comes out as 7 and "text": in a mixed array the
    // number sorts before the string.
    EXPECT_EQ(treeText(p.button->menu()), "kept A(x y) B 7 text") << "an add appends to what is there";

    // The static search goes down into submenus: x lies inside folder A and is not in the top
    // menu.
    UXMenuItem* x = DLSHierarchicalPopupButton::itemWithTitle("x", p.button->menu());
    ASSERT_TRUE(x);
    EXPECT_EQ(x->actionName(), "_hierPopupSelected:");
    EXPECT_EQ(x->target(), p.button.get());
    EXPECT_EQ(dynamic_cast<SoundFontItem*>(x->representedObject())->name()->UTF8String(), "x");
    EXPECT_EQ(x->keyEquivalent()->UTF8String(), "");
    UXMenuItem* folder = p.button->itemWithTitle("A");
    EXPECT_FALSE(folder->hasAction()) << "folders only open their submenus";
    EXPECT_EQ(folder->submenu()->title()->UTF8String(), "A");
    EXPECT_EQ(p.button->itemWithTitle("7")->representedObject(), number.get());
    EXPECT_EQ(p.button->itemWithTitle("text")->representedObject(), nullptr) << "strings are no represented objects";

    // The owner's target and action live apart from the toolkit-level ones.
    EXPECT_EQ(p.button->target(), p.owner.get());
    EXPECT_EQ(p.button->action(), "picked:");
    // The qualified calls read the toolkit's own pair, which points back at the button. A chosen
    // leaf thus reaches the button first, which sets the marks and then passes the action on to
    // the owner.
    EXPECT_EQ(p.button->UXControl::target(), p.button.get());
    EXPECT_EQ(p.button->UXControl::actionName(), "_hierPopupSelected:");
}

TEST(DLSHierarchicalPopupButtonTest, ChoosingMarksTheLeafAndItsWayUpAndTellsTheOwner)
{
    UITestDriver driver;
    Popup p = makePopup(driver);
    p.button->addHierarchicalItemsWithTitles(bankTree(), true);
    EXPECT_EQ(p.button->titleOfSelectedItem()->UTF8String(), "") << "before any choice: the toolkit's title";
    // The qualified call moves the toolkit's selection only. No leaf is chosen by it, so the title
    // falls back to the toolkit's while the object stays null.
    p.button->UXPopUpButton::selectItemAtIndex(1);
    EXPECT_EQ(p.button->titleOfSelectedItem()->UTF8String(), "B");
    EXPECT_EQ(p.button->objectForSelectedItem(), nullptr);

    UXRef<UXMenuItem> x = choose(driver, p, {"A", "x"});
    ASSERT_TRUE(x);
    // The chosen leaf is marked as on and the folder that holds it as mixed; B carries no mark.
    EXPECT_EQ(treeText(p.button->menu(), true), "A:~(x:+ y) B");
    EXPECT_EQ(p.button->titleOfSelectedItem()->UTF8String(), "x");
    EXPECT_EQ(dynamic_cast<SoundFontItem*>(p.button->objectForSelectedItem())->name()->UTF8String(), "x");
    ASSERT_EQ(p.owner->senders.size(), 1u);
    EXPECT_EQ(p.owner->senders[0].get(), x.get()) << "the owner's action has the chosen item";

    choose(driver, p, {"B"});
    // The new choice has to clear both old marks, the one on x and the one on its folder, before
    // it sets its own. The leaf left behind stays available as prevItem.
    EXPECT_EQ(treeText(p.button->menu(), true), "A(x y) B:+");
    EXPECT_EQ(p.button->prevItem(), x.get());
    EXPECT_EQ(p.button->titleOfSelectedItem()->UTF8String(), "B");

    choose(driver, p, {"B"});
    EXPECT_EQ(p.owner->senders.size(), 3u) << "choosing the shown leaf again still sends";
    EXPECT_EQ(treeText(p.button->menu(), true), "A(x y) B:+");

    // Choosing at index clears the leaf and its marks; the toolkit's selection follows.
    choose(driver, p, {"A", "y"});
    // The button's own version, unlike the qualified call above, also forgets the chosen leaf, so
    // title and object come from the toolkit's selection again.
    p.button->selectItemAtIndex(1);
    EXPECT_FALSE(p.button->currItem());
    EXPECT_EQ(p.button->titleOfSelectedItem()->UTF8String(), "B");
    EXPECT_EQ(p.button->objectForSelectedItem(), nullptr);
    // Looks only for folder marks: none may survive once no leaf is chosen.
    EXPECT_EQ(treeText(p.button->menu(), true).find(":~"), std::string::npos) << treeText(p.button->menu(), true);
}

TEST(DLSHierarchicalPopupButtonTest, TheMarkWalkFindsFoldersByTitle)
{
    // Two folders of one title in one menu: the walk up from a leaf of the second marks the first.
    UITestDriver driver;
    Popup p = makePopup(driver);
    p.button->addHierarchicalItemsWithTitles(dict({{"F", dict({{"a", bank("a")}})}}), true);
    p.button->addHierarchicalItemsWithTitles(dict({{"F", dict({{"b", bank("b")}})}}), true);
    ASSERT_EQ(p.button->numberOfItems(), 2u);
    // Taken from the second folder by index, since a search by title would stop at the first F.
    UXMenuItem* b = p.button->itemAtIndex(1)->submenu()->itemAtIndex(0);
    // Calls the action handler directly with the leaf as its sender, because a path of titles
    // could not say which of the two folders is meant.
    p.button->_hierPopupSelected(b);
    // The leaf itself is marked correctly, but its parent is looked up by the title F, and the
    // first match gets the mark.
    EXPECT_EQ(treeText(p.button->menu(), true), "F:~(a) F(b:+)");
    // A deeper tree is marked all the way up.
    Popup deep = makePopup(driver);
    deep.button->addHierarchicalItemsWithTitles(dict({{"1", dict({{"2", dict({{"3", bank("leaf")}})}})}}), true);
    choose(driver, deep, {"1", "2", "3"});
    // The leaf shows its key, 3, and not the bank's own name. Both folders above it are marked,
    // not just the nearest.
    EXPECT_EQ(treeText(deep.button->menu(), true), "1:~(2:~(3:+))");
}

TEST(DLSHierarchicalPopupButtonTest, SelectingByTitleSendsNothingAndIgnoresUnknownAndCurrentTitles)
{
    struct Case {
        const char* name;
        long toolkitIndex;                    // selected by the toolkit first, or -1
        std::vector<std::string> chosenFirst; // a path chosen before, or none
        const char* title;
        std::string tree;     // the marks afterwards
        const char* selected; // titleOfSelectedItem afterwards
        bool chosen;          // whether a leaf is chosen afterwards
    };
    // In the third case the toolkit already shows B, so asking for B changes nothing: the title
    // and mark are there, yet no leaf counts as chosen. The last case gives the folder itself the
    // full mark and leaves its children unmarked.
    const std::vector<Case> cases = {
        {"a leaf deep in the tree", -1, {}, "y", "A:~(x y:+) B", "y", true},
        {"a title nowhere in the tree", -1, {}, "nothing", "A(x y) B", "", false},
        {"the toolkit's fallback title before any choice", 1, {}, "B", "A(x y) B:+", "B", false},
        {"the chosen leaf's title", -1, {"A", "x"}, "x", "A:~(x:+ y) B", "x", true},
        {"another leaf after a choice", -1, {"A", "x"}, "B", "A(x y) B:+", "B", true},
        {"a folder's title makes the folder the chosen item", -1, {}, "A", "A:+(x y) B", "A", true},
    };
    UITestDriver driver;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Popup p = makePopup(driver);
        p.button->addHierarchicalItemsWithTitles(bankTree(), true);
        // Uses the toolkit's version on purpose, to set up a shown title without a chosen leaf.
        if (c.toolkitIndex >= 0)
            p.button->UXPopUpButton::selectItemAtIndex(c.toolkitIndex);
        if (!c.chosenFirst.empty())
            choose(driver, p, c.chosenFirst);
        // Read after the preparing choice, which sends an action of its own, so the comparison
        // below covers only the selection by title.
        const size_t sent = p.owner->senders.size();
        p.button->selectItemWithTitle(c.title);
        EXPECT_EQ(treeText(p.button->menu(), true), c.tree);
        EXPECT_EQ(p.button->titleOfSelectedItem()->UTF8String(), c.selected);
        EXPECT_EQ(p.button->currItem() != nullptr, c.chosen);
        EXPECT_EQ(p.owner->senders.size(), sent) << "selecting by title sends no action";
    }
}

TEST(DLSHierarchicalPopupButtonTest, AToolkitAddedItemBecomesTheChosenLeafWithoutObject)
{
    UITestDriver driver;
    Popup p = makePopup(driver);
    // Despite its title this is an ordinary item that can be chosen, not a separator.
    p.button->addItemWithTitle("-");
    UXRef<UXMenuItem> dash = choose(driver, p, {"-"});
    ASSERT_TRUE(dash);
    EXPECT_EQ(p.button->currItem(), dash.get());
    // The item was added by title alone and represents nothing, so a caller has to expect null
    // even when a leaf is chosen.
    EXPECT_EQ(p.button->objectForSelectedItem(), nullptr);
    ASSERT_EQ(p.owner->senders.size(), 1u);
    EXPECT_EQ(p.owner->senders[0].get(), dash.get());

    // In a tree too, and a later leaf takes over from it.
    p.button->addHierarchicalItemsWithTitles(bankTree(), true);
    choose(driver, p, {"A", "y"});
    // The dash has lost its mark although it lies outside the tree that was added later.
    EXPECT_EQ(treeText(p.button->menu(), true), "- A:~(x y:+) B");
    EXPECT_EQ(p.owner->senders.size(), 2u);
}

TEST(DLSHierarchicalPopupButtonTest, PbInitInstallsAFreshCellThatKeepsTheMenu)
{
    UITestDriver driver;
    registerOwner();
    // A plain toolkit cell, as a layout could decode one.
    UXRef<DLSHierarchicalPopupButton> button = UX::makeWithFrame<DLSHierarchicalPopupButton>(UXMakeRect(0, 0, 100, 22));
    UXRef<UXPopUpButtonCell> plain = UX::make<UXPopUpButtonCell>();
    button->setCell(plain);
    button->addItemWithTitle("one");
    button->addItemWithTitle("two");
    button->UXPopUpButton::selectItemAtIndex(1);
    // Holds the menu across the change of cells, so that the comparison after pbInit is made with
    // an object that still exists.
    UXRef<UXMenu> menu(button->menu());
    button->pbInit();
    EXPECT_TRUE(dynamic_cast<DLSPopupCell*>(button->cell()));
    // The new cell takes over the very same menu object, and with it the items and the selected
    // index, instead of copying the titles.
    EXPECT_EQ(button->menu(), menu.get());
    EXPECT_EQ(button->titleOfSelectedItem()->UTF8String(), "two");
    EXPECT_EQ(button->UXControl::actionName(), "_hierPopupSelected:");
    EXPECT_EQ(button->UXControl::target(), button.get());
    UXRef<DLSHierarchicalPopupButton> made = UX::make<DLSHierarchicalPopupButton>();
    EXPECT_TRUE(dynamic_cast<DLSPopupCell*>(made->cell())) << "init ends with pbInit";
}

TEST(DLSPopupCellTest, TheFontSizeIsClassWide)
{
    UXRef<DLSPopupCell> first = UX::make<DLSPopupCell>();
    UXRef<DLSPopupCell> second = UX::make<DLSPopupCell>();
    // Digs the size out of the shared drawing attributes, which are separate from the font that
    // each cell holds.
    auto fontSize = [](UXDictionary* attributes) {
        return dynamic_cast<UXFont*>(attributes->objectForKey(UXFontAttributeName))->pointSize();
    };
    EXPECT_EQ(first->font()->pointSize(), 10);
    EXPECT_EQ(fontSize(DLSPopupCell::enabledAttributes()), 10);
    // Changes two things: this cell's own font and the attributes used by the whole class. The
    // first cell therefore keeps a 10-point font while the shared attributes say 12.
    second->setFontSize(12);
    EXPECT_EQ(fontSize(DLSPopupCell::enabledAttributes()), 12) << "every cell of the class draws with it";
    EXPECT_EQ(fontSize(DLSPopupCell::disabledAttributes()), 12);
    EXPECT_EQ(first->font()->pointSize(), 10) << "the other cell's own font stays";
    // The font is common to both sets of attributes; the text colour is what tells an enabled
    // title from a disabled one.
    EXPECT_NE(DLSPopupCell::enabledAttributes()->objectForKey(UXForegroundColorAttributeName),
              DLSPopupCell::disabledAttributes()->objectForKey(UXForegroundColorAttributeName));
    // Creating a cell writes the class-wide size again, so the 12 points set through the second
    // cell are lost as soon as another cell is made.
    UXRef<DLSPopupCell> third = UX::make<DLSPopupCell>();
    EXPECT_EQ(fontSize(DLSPopupCell::enabledAttributes()), 10) << "a new cell stores its 10 points";
}
