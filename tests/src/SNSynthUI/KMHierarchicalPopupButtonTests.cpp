// The nested pop-up as a user drives it: choices through the real menu (a click on the button and
// a scripted path of titles, through the application's queue), choices in code, the toolkit's
// select by index and by title, and disabling by tag.

#include "platform/ui/UXMenu.h"
#include "src/SNSynthUI/controls/KMHierarchicalPopupButton.h"
#include "src/SNSynthUI/controls/SNSynthControlClasses.h"
#include "tests/src/DLSTesselUI/MenuTreeText.h"
#include "tests/src/SNSynthUI/SynthTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Flat, Strings(Violin Cello), Brass(Horn Trumpets(Bb C)). Violin and Horn are plain items of
// their menus; Cello, Bb and C come from addItemWithTitle:toSubMenu:tag:. Only submenu items
// carry the tags 11, 12, 21, 31 and 32; Flat has tag 1.
struct NestedPopup {
    NestedPopup()
    {
        SNSynthRegisterControlClasses();
        PickRecorder::registerClass();
        window = driver.makeWindow(UXMakeRect(100, 100, 240, 60));
        button = UX::makeWithFrame<KMHierarchicalPopupButton>(UXMakeRect(10, 20, 200, 20));
        owner = UX::make<PickRecorder>();
        button->setTarget(owner);
        button->setActionName("picked:");
        button->addItemWithTitle("Flat");
        button->itemAtIndex(0)->setTag(1);
        UXRef<UXMenu> strings = folder("Strings");
        strings->addItemWithTitle("Violin")->setTag(11);
        cello = button->addItemWithTitle("Cello", strings, 12);
        UXRef<UXMenu> brass = folder("Brass");
        brass->addItemWithTitle("Horn")->setTag(21);
        UXRef<UXMenuItem> trumpetsItem = UX::make<UXMenuItem>(UXStr("Trumpets").get(), std::string_view{}, UXStr("").get());
        brass->addItem(trumpetsItem);
        UXRef<UXMenu> trumpets = UXMenu::menuWithTitle("Trumpets");
        trumpetsItem->setSubmenu(trumpets);
        bb = button->addItemWithTitle("Bb", trumpets, 31);
        button->addItemWithTitle("C", trumpets, 32);
        violin = strings->itemWithTitle("Violin");
        window->contentView()->addSubview(button);
        driver.advance(0);
    }
    ~NestedPopup() { button->removeFromSuperview(); }

    UXRef<UXMenu> folder(const char* title)
    {
        button->addItemWithTitle(title);
        UXRef<UXMenu> menu = UXMenu::menuWithTitle(title);
        button->lastItem()->setSubmenu(menu);
        return menu;
    }

    // A click on the closed pop-up, the menus followed along the titles.
    void choose(std::vector<std::string> path)
    {
        std::string error;
        UXMenu::answerNextMenuWithPath(std::move(path), 0, [&](UXMenuItem*, const std::string& why) { error = why; });
        driver.click(window, UXMakePoint(110, 30));
        driver.advance(0);
        EXPECT_TRUE(error.empty()) << error;
        EXPECT_FALSE(button->menu()->menuWindow()) << "the menu closed";
    }
    std::string states() const { return menuTreeText(button->menu(), true); }
    UXMenuItem* top(const char* title) const { return button->itemWithTitle(title); }
    std::string shown() const
    {
        return dynamic_cast<KMSynthPopupButtonCell*>(button->cell())->displayStringForView(button)->UTF8String();
    }

    UITestDriver driver;
    UXRef<UXWindow> window;
    UXRef<KMHierarchicalPopupButton> button;
    UXRef<PickRecorder> owner;
    UXMenuItem* violin = nullptr;
    UXMenuItem* cello = nullptr;
    UXMenuItem* bb = nullptr;
};

} // namespace

TEST(KMHierarchicalPopupButtonTest, ANestedChoiceIsRememberedMarkedShownAndSent)
{
    NestedPopup p;
    ASSERT_TRUE(p.button->selectedItem() == nullptr);
    EXPECT_EQ(p.button->actionName(), KMHierarchicalPopupButton::kHierPopupSelectedAction) << "the toolkit's own action";
    EXPECT_EQ(p.button->UXControl::target(), p.button.get());
    EXPECT_EQ(p.button->target(), p.owner.get());

    // A plain item of a submenu: sent by the toolkit with the item as sender.
    p.choose({"Strings", "Violin"});
    EXPECT_EQ(p.button->selectedItem(), p.violin);
    EXPECT_EQ(p.button->UXPopUpButton::selectedItem(), p.top("Strings")) << "the toolkit's selection is the ancestor";
    EXPECT_EQ(p.states(), "Flat Strings:~(Violin:+ Cello) Brass(Horn Trumpets(Bb C))");
    EXPECT_EQ(p.top("Strings")->mixedStateImage(), UXImage::imageNamed("Bullet"));
    ASSERT_TRUE(UXImage::imageNamed("Bullet"));
    ASSERT_EQ(p.owner->senders.size(), 1u);
    EXPECT_EQ(p.owner->senders[0].get(), p.violin);
    EXPECT_EQ(p.shown(), "Violin") << "the closed pop-up shows the nested title";
    EXPECT_EQ(p.button->titleOfSelectedItem()->UTF8String(), "Violin");

    // Two levels down, an item of addItemWithTitle:toSubMenu:tag: (its own action): the previous
    // chain goes off.
    p.choose({"Brass", "Trumpets", "Bb"});
    EXPECT_EQ(p.button->selectedItem(), p.bb);
    EXPECT_EQ(p.button->previousItem(), p.violin);
    EXPECT_EQ(p.button->UXPopUpButton::selectedItem(), p.top("Brass"));
    EXPECT_EQ(p.states(), "Flat Strings(Violin Cello) Brass:~(Horn Trumpets:~(Bb:+ C))");
    ASSERT_EQ(p.owner->senders.size(), 2u);
    EXPECT_EQ(p.owner->senders[1].get(), p.bb);
    EXPECT_EQ(p.shown(), "Bb");

    // The same item again sends again.
    p.choose({"Brass", "Trumpets", "Bb"});
    ASSERT_EQ(p.owner->senders.size(), 3u);
    EXPECT_EQ(p.owner->senders[2].get(), p.bb);
    EXPECT_EQ(p.states(), "Flat Strings(Violin Cello) Brass:~(Horn Trumpets:~(Bb:+ C))");

    // A top-level item: the toolkit sends the button, whose selected item becomes the choice.
    p.choose({"Flat"});
    EXPECT_EQ(p.button->selectedItem(), p.top("Flat"));
    EXPECT_EQ(p.states(), "Flat:+ Strings(Violin Cello) Brass(Horn Trumpets(Bb C))");
    ASSERT_EQ(p.owner->senders.size(), 4u);
    EXPECT_EQ(p.owner->senders[3].get(), p.top("Flat"));
}

TEST(KMHierarchicalPopupButtonTest, ChoicesInCodeMarkWithoutSendingAndSelectingByIndexForgetsTheChoice)
{
    NestedPopup p;
    p.choose({"Brass", "Trumpets", "Bb"});
    ASSERT_EQ(p.owner->senders.size(), 1u);

    // The current item again: nothing at all (the previous item stays).
    p.button->selectItem(p.bb);
    EXPECT_EQ(p.button->previousItem(), nullptr);
    EXPECT_EQ(p.owner->senders.size(), 1u);

    // Another item: marked with its ancestors, nothing sent, the action still sent afterwards.
    p.button->selectItem(p.cello);
    EXPECT_EQ(p.button->selectedItem(), p.cello);
    EXPECT_EQ(p.button->previousItem(), p.bb);
    EXPECT_EQ(p.states(), "Flat Strings:~(Violin Cello:+) Brass(Horn Trumpets(Bb C))");
    EXPECT_EQ(p.owner->senders.size(), 1u);
    EXPECT_TRUE(p.button->sendsAction());
    EXPECT_EQ(p.shown(), "Cello");

    // The toolkit's select by title goes straight to the cell: the chosen item survives it.
    p.button->UXPopUpButton::selectItemWithTitle("Flat");
    EXPECT_EQ(p.button->selectedItem(), p.cello);
    EXPECT_EQ(p.button->titleOfSelectedItem()->UTF8String(), "Cello");

    // selectItemAtIndex: no chosen item, the previous chain off, the toolkit's title shown.
    p.button->selectItemAtIndex(2);
    EXPECT_EQ(p.button->selectedItem(), nullptr);
    EXPECT_EQ(p.button->previousItem(), p.cello);
    EXPECT_EQ(p.button->titleOfSelectedItem()->UTF8String(), "Brass");
    EXPECT_EQ(p.shown(), "Brass");
    EXPECT_EQ(p.states(), "Flat Strings(Violin Cello) Brass(Horn Trumpets(Bb C))");
    EXPECT_EQ(p.owner->senders.size(), 1u);

    // A nested item can be chosen in code again afterwards.
    p.button->selectItem(p.bb);
    EXPECT_EQ(p.button->selectedItem(), p.bb);
    EXPECT_EQ(p.owner->senders.size(), 1u);
}

TEST(KMHierarchicalPopupButtonTest, DisablingByTagTouchesOnlyTopLevelItems)
{
    NestedPopup p;
    auto snapshot = [&] {
        std::string text;
        std::function<void(UXMenu*)> walk = [&](UXMenu* menu) {
            for (const UXRef<UXMenuItem>& item : menu->itemArray()) {
                text += item->title()->UTF8String() + (item->isEnabled() ? "" : "-") + "[" + item->actionName() + "] ";
                if (item->submenu())
                    walk(item->submenu());
            }
        };
        walk(p.button->menu());
        return text;
    };
    const std::string before = snapshot();
    for (int tag : {11, 12, 31, 99}) {
        p.button->disableItemWithTag(tag);
        EXPECT_EQ(snapshot(), before) << "tag " << tag << " is only in submenus, or nowhere";
    }
    p.top("Flat")->setActionName("picked:");
    p.top("Flat")->setTarget(p.owner);
    p.button->disableItemWithTag(1);
    EXPECT_FALSE(p.top("Flat")->hasAction());
    EXPECT_FALSE(p.top("Flat")->isEnabled());
    // The disabled item cannot be chosen: the path fails and nothing is sent.
    std::string error;
    UXMenu::answerNextMenuWithPath({"Flat"}, 0, [&](UXMenuItem*, const std::string& why) { error = why; });
    p.driver.click(p.window, UXMakePoint(110, 30));
    p.driver.advance(0);
    if (UXMenu* m = p.button->menu(); m->menuWindow())
        m->cancelTracking();
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(p.owner->senders.empty());
    EXPECT_EQ(p.button->selectedItem(), nullptr);
}
