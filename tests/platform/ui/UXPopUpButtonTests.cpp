// Pop-up buttons and menus: items and selection by index, tag and title, scripted choices that
// send the item's or the button's action, the pop-up-menu window tracking clicks, drags and keys,
// pull-downs, automatic enabling, and sizing.

#include "platform/base/UXClassRegistry.h"
#include "platform/base/UXMake.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXMenuView.h"
#include "platform/ui/UXControlTint.h"
#include "platform/ui/UXPopUpButton.h"
#include "platform/ui/UXTextField.h"
#include "platform/ui/UXToolkitClasses.h"
#include "platform/ui/UXWindow.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class MenuOwnerView : public UXView, public UXMenuItemValidation {
    UX_CLASS(MenuOwnerView, UXView)
public:
    void setQuality(UXObject* sender)
    {
        ++qualityActions;
        lastSender = sender;
    }
    void toggleLogarithmic(UXObject* sender) { ++logActions, lastSender = sender; }
    bool validateMenuItem(UXMenuItem* item) override { return item->tag() != 99; }
    int qualityActions = 0;
    int logActions = 0;
    UXObject* lastSender = nullptr;
};

void registerFixtures()
{
    static bool done = [] {
        UXRegisterToolkitClasses();
        UXClassRegistry::shared().add(UXClassDescription::of<MenuOwnerView>("UXView")
                                          .withFrameCreator<MenuOwnerView>()
                                          .withAction("setQuality:", &MenuOwnerView::setQuality)
                                          .withAction("toggleLogarithmic:", &MenuOwnerView::toggleLogarithmic));
        return true;
    }();
    (void)done;
}

class UXPopUpButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerFixtures();
        window = driver.makeWindow(UXMakeRect(100, 100, 300, 200));
        owner = UX::makeWithFrame<MenuOwnerView>(UXMakeRect(0, 0, 300, 200));
        window->setContentView(owner);
        popUp = UX::makeWithFrame<UXPopUpButton>(UXMakeRect(20, 120, 120, 22));
        owner->addSubview(popUp);
        const char* titles[] = {"Low", "Medium", "High", "Max"};
        for (int i = 0; i < 4; ++i) {
            popUp->addItemWithTitle(titles[i]);
            popUp->lastItem()->setTag(10 * (i + 1));
        }
        // A first responder inside the owner, so nil-targeted actions reach it.
        field = UX::makeWithFrame<UXTextField>(UXMakeRect(20, 20, 100, 22));
        owner->addSubview(field);
        window->makeFirstResponder(field);
    }
    void TearDown() override { UXMenu::setScriptedChooser({}); }

    // The centre of an item of the open menu, in the parent window's coordinates.
    UXPoint pointOfOpenItem(size_t index)
    {
        UXMenuWindow* menuWindow = popUp->menu()->menuWindow();
        UXMenuView* view = menuWindow->menuView();
        UXRect rect = view->rectOfItemAtIndex(index);
        UXPoint inMenu = view->convertPointToView(UXMakePoint(UXMidX(rect), UXMidY(rect)), nullptr);
        return window->convertPointFromScreen(menuWindow->convertPointToScreen(inMenu));
    }
    UXPoint popUpMiddle() { return UXMakePoint(UXMidX(popUp->frame()), UXMidY(popUp->frame())); }

    UITestDriver driver;
    UXRef<UXWindow> window;
    UXRef<MenuOwnerView> owner;
    UXRef<UXPopUpButton> popUp;
    UXRef<UXTextField> field;
};

} // namespace

TEST_F(UXPopUpButtonTest, SelectsByIndexTagAndTitle)
{
    EXPECT_EQ(popUp->indexOfSelectedItem(), 0); // a pop-up list starts on its first item
    EXPECT_TRUE(popUp->selectItemWithTag(30));
    EXPECT_EQ(popUp->titleOfSelectedItem()->UTF8String(), "High");
    EXPECT_EQ(popUp->selectedTag(), 30);
    EXPECT_EQ(popUp->intValue(), 2);
    EXPECT_EQ(popUp->itemWithTitle("High")->state(), UXOnState);
    EXPECT_EQ(popUp->itemWithTitle("Low")->state(), UXOffState);

    // A tag no item has selects nothing.
    EXPECT_FALSE(popUp->selectItemWithTag(5));
    EXPECT_EQ(popUp->selectedItem(), nullptr);
    EXPECT_EQ(popUp->selectedTag(), -1);
    EXPECT_EQ(popUp->indexOfSelectedItem(), -1);

    popUp->selectItemWithTitle("Max");
    EXPECT_EQ(popUp->selectedTag(), 40);
    popUp->menu()->itemWithTag(40)->setTitle("Maximum");
    EXPECT_EQ(popUp->cell()->title()->UTF8String(), "Maximum");
    popUp->selectItemAtIndex(1);
    EXPECT_EQ(popUp->selectedTag(), 20);

    // Titles are unique: adding an existing one moves it; removing the selected item selects
    // the first.
    popUp->addItemWithTitle("Low");
    EXPECT_EQ(popUp->itemTitles(), (std::vector<std::string>{"Medium", "High", "Maximum", "Low"}));
    popUp->removeItemWithTitle("Medium");
    EXPECT_EQ(popUp->titleOfSelectedItem()->UTF8String(), "High");
    popUp->removeAllItems();
    EXPECT_EQ(popUp->numberOfItems(), 0u);
    EXPECT_EQ(popUp->selectedItem(), nullptr);
    popUp->addItemWithTitle("2 Bands");
    EXPECT_EQ(popUp->titleOfSelectedItem()->UTF8String(), "2 Bands");
}

TEST_F(UXPopUpButtonTest, AScriptedChoiceSelectsTheItemAndSendsTheAction)
{
    popUp->setActionName("setQuality:"); // no target: the responder chain
    int asked = 0;
    UXMenu::setScriptedChooser([&](UXMenu* menu) {
        ++asked;
        return menu->itemWithTag(30);
    });
    driver.click(window, popUpMiddle());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(popUp->menu()->menuWindow(), nullptr); // no window in a scripted run
    EXPECT_EQ(popUp->selectedTag(), 30);
    EXPECT_EQ(owner->qualityActions, 1);
    EXPECT_EQ(owner->lastSender, popUp.get());

    // An item with an action of its own sends that instead, with the item as sender.
    UXMenuItem* max = popUp->menu()->itemWithTag(40);
    max->setActionName("toggleLogarithmic:");
    UXMenu::setScriptedChooser([&](UXMenu* menu) { return menu->itemWithTag(40); });
    popUp->performClick(nullptr);
    EXPECT_EQ(owner->logActions, 1);
    EXPECT_EQ(owner->lastSender, max);
    EXPECT_EQ(owner->qualityActions, 1);
    EXPECT_EQ(popUp->selectedTag(), 40);

    // Dismissed, or a disabled item picked: nothing changes, nothing is sent.
    popUp->menu()->setAutoenablesItems(false);
    popUp->menu()->itemWithTag(10)->setEnabled(false);
    for (int tag : {-1, 10}) {
        UXMenu::setScriptedChooser([tag](UXMenu* menu) { return tag < 0 ? nullptr : menu->itemWithTag(tag); });
        popUp->performClick(nullptr);
        EXPECT_EQ(popUp->selectedTag(), 40);
        EXPECT_EQ(owner->qualityActions + owner->logActions, 2);
    }
}

TEST_F(UXPopUpButtonTest, TheMenuWindowTracksClicksDragsAndKeys)
{
    popUp->setActionName("setQuality:");
    popUp->selectItemWithTag(20);

    // A click opens the menu window above the parent, key, with the selected item over the button.
    driver.click(window, popUpMiddle());
    UXMenuWindow* menuWindow = popUp->menu()->menuWindow();
    ASSERT_NE(menuWindow, nullptr);
    EXPECT_TRUE(menuWindow->isVisible());
    EXPECT_EQ(menuWindow->level(), UXPopUpMenuWindowLevel);
    EXPECT_EQ(menuWindow->parentWindow(), window.get());
    EXPECT_TRUE(menuWindow->isKeyWindow());
    EXPECT_EQ(popUp->menu()->highlightedItem(), popUp->menu()->itemWithTag(20));
    UXPoint selected = pointOfOpenItem(1);
    EXPECT_NEAR(selected.y, UXMidY(popUp->frame()), 6);
    // The parent's snapshot shows the open menu with its highlighted item.
    UITestDriver::RGBA highlight = driver.pixelAt(window, UXMakePoint(selected.x + 40, selected.y));
    UXRef<UXColor> expected = UXSelectionColorForTint(UXCurrentControlTint());
    EXPECT_TRUE(UIColorNear(highlight, expected->redComponent(), expected->greenComponent(), expected->blueComponent()));

    // A second click on an item chooses it, closes the menu and gives the key state back.
    driver.click(window, pointOfOpenItem(3));
    EXPECT_EQ(popUp->menu()->menuWindow(), nullptr);
    EXPECT_EQ(popUp->selectedTag(), 40);
    EXPECT_EQ(owner->qualityActions, 1);
    EXPECT_TRUE(window->isKeyWindow());
    EXPECT_TRUE(window->childWindows().empty());

    // Press, drag onto an item, release: chosen in one gesture.
    driver.mouseDown(window, popUpMiddle());
    ASSERT_NE(popUp->menu()->menuWindow(), nullptr);
    UXPoint low = pointOfOpenItem(0);
    driver.dragTo(window, UXMakePoint(low.x, low.y + 3));
    driver.dragTo(window, low);
    driver.mouseUp(window, low);
    EXPECT_EQ(popUp->selectedTag(), 10);
    EXPECT_EQ(owner->qualityActions, 2);

    // Escape and a click elsewhere dismiss without choosing.
    driver.click(window, popUpMiddle());
    ASSERT_NE(popUp->menu()->menuWindow(), nullptr);
    driver.pressKey(UXKeyCodeDownArrow);
    driver.pressKey(UXKeyCodeEscape);
    EXPECT_EQ(popUp->menu()->menuWindow(), nullptr);
    driver.click(window, popUpMiddle());
    ASSERT_NE(popUp->menu()->menuWindow(), nullptr);
    driver.click(window, UXMakePoint(280, 10));
    EXPECT_EQ(popUp->menu()->menuWindow(), nullptr);
    EXPECT_EQ(popUp->selectedTag(), 10);
    EXPECT_EQ(owner->qualityActions, 2);

    // Arrow keys and Return choose too.
    driver.click(window, popUpMiddle());
    driver.pressKey(UXKeyCodeDownArrow);
    driver.pressKey(UXKeyCodeReturn);
    EXPECT_EQ(popUp->selectedTag(), 20);
    EXPECT_EQ(owner->qualityActions, 3);
}

TEST_F(UXPopUpButtonTest, PullDownsKeepTheirTitleAndItemsEnableByTheirAnswerers)
{
    UXRef<UXPopUpButton> actions = UX::makeWithFrame<UXPopUpButton>(UXMakeRect(150, 120, 100, 22), true);
    owner->addSubview(actions);
    actions->addItemsWithTitles({"Actions", "Logarithmic", "Unanswered", "Vetoed"});
    EXPECT_EQ(actions->selectedItem(), nullptr);
    UXMenu* menu = actions->menu();
    menu->itemAtIndex(1)->setActionName("toggleLogarithmic:");
    menu->itemAtIndex(2)->setActionName("noSuchAction:");
    menu->itemAtIndex(3)->setActionName("toggleLogarithmic:");
    menu->itemAtIndex(3)->setTag(99); // the owner's validateMenuItem says no
    menu->itemAtIndex(1)->setState(UXOnState);

    menu->update();
    EXPECT_TRUE(menu->itemAtIndex(0)->isEnabled()); // no action: left alone
    EXPECT_TRUE(menu->itemAtIndex(1)->isEnabled());
    EXPECT_FALSE(menu->itemAtIndex(2)->isEnabled());
    EXPECT_FALSE(menu->itemAtIndex(3)->isEnabled());

    UXMenu::setScriptedChooser([](UXMenu* m) { return m->itemAtIndex(1); });
    actions->performClick(nullptr);
    EXPECT_EQ(owner->logActions, 1);
    EXPECT_EQ(actions->cell()->title()->UTF8String(), "Actions");
    EXPECT_EQ(menu->itemAtIndex(1)->state(), UXOnState); // a pull-down leaves states to its owner

    // Automatic enabling off: the items keep what they were given.
    menu->setAutoenablesItems(false);
    menu->itemAtIndex(2)->setEnabled(true);
    menu->update();
    EXPECT_TRUE(menu->itemAtIndex(2)->isEnabled());
}

TEST_F(UXPopUpButtonTest, SizeToFitMiniAndBezelLess)
{
    popUp->addItemWithTitle("A much longer title than the others");
    popUp->sizeToFit();
    double regularWidth = popUp->frame().size.width;
    UXRef<UXDictionary> attributes = UXAttributedString::attributesWithFont(popUp->font());
    double titleWidth = UXAttributedString::attributedString("A much longer title than the others", attributes)->size().width;
    EXPECT_GT(regularWidth, titleWidth + 16);
    EXPECT_EQ(popUp->frame().origin, UXMakePoint(20, 120));

    popUp->setControlSize(UXControlSizeMini);
    EXPECT_DOUBLE_EQ(popUp->font()->pointSize(), 9);
    popUp->sizeToFit();
    EXPECT_LT(popUp->frame().size.width, regularWidth);
    EXPECT_LT(popUp->frame().size.height, 22);

    // A bezel-less cell leaves the background showing where the bezel would be.
    popUp->setFrame(UXMakeRect(20, 120, 200, 22));
    UXPoint edge{100.5, 120.5}; // on the bezel's bottom edge, below the title
    UITestDriver::RGBA withBezel = driver.pixelAt(window, edge);
    popUp->cell()->setBordered(false);
    popUp->cell()->setBezeled(false);
    UITestDriver::RGBA plain = driver.pixelAt(window, edge);
    UITestDriver::RGBA background = driver.pixelAt(window, UXMakePoint(280.5, 190.5));
    EXPECT_FALSE(UIColorNear(withBezel, background.r, background.g, background.b));
    EXPECT_TRUE(UIColorNear(plain, background.r, background.g, background.b));
}

TEST_F(UXPopUpButtonTest, KeyEquivalentsSendTheMatchingEnabledItemsAction)
{
    UXRef<UXMenu> menu = UXMenu::menuWithTitle("Edit");
    int plain = 0, shifted = 0;
    UXMenuItem* zoom = menu->addItemWithTitle("Zoom In", {}, "z");
    zoom->setAction([&](UXMenuItem*) { ++plain; });
    UXMenuItem* zoomOut = menu->addItemWithTitle("Zoom Out", {}, "Z"); // upper case: Shift too
    zoomOut->setAction([&](UXMenuItem*) { ++shifted; });
    UXMenuItem* vetoed = menu->addItemWithTitle("Vetoed", "toggleLogarithmic:", "l");
    vetoed->setTag(99);

    auto key = [&](const char* characters, uint64_t flags) {
        UXRef<UXString> text = UXStr(characters);
        UXRef<UXEvent> event = UXEvent::keyEvent(UXEventTypeKeyDown, UXZeroPoint, flags, 0, window, text, text, false,
                                                 UXKeyCodeForCharacter(characters[0]));
        return menu->performKeyEquivalent(event);
    };
    EXPECT_TRUE(key("z", UXEventModifierFlagCommand));
    EXPECT_FALSE(key("z", 0)); // Command is part of the equivalent
    EXPECT_TRUE(key("Z", UXEventModifierFlagCommand | UXEventModifierFlagShift));
    EXPECT_FALSE(key("l", UXEventModifierFlagCommand)); // the answerer's validation disables it
    EXPECT_EQ(plain, 1);
    EXPECT_EQ(shifted, 1);
    EXPECT_EQ(owner->logActions, 0);
}
