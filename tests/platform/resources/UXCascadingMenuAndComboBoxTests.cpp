// Pop-ups whose menus cascade into submenus, and combo boxes: loaded from a layout, drawn at
// scale 1 and 2 (pixel probes of the open cascade and its marks), driven by the pointer and keys
// through the application queue and by scripted paths of titles, and round-tripped through
// keyed archiving. Also the toolkit's named images.

#include "platform/base/UXClassRegistry.h"
#include "platform/base/UXMake.h"
#include "platform/graphics/UXImage.h"
#include "platform/graphics/UXToolkitImages.h"
#include "platform/resources/UXKeyedArchiver.h"
#include "platform/resources/UXKeyedUnarchiver.h"
#include "platform/resources/UXLayoutLoader.h"
#include "platform/ui/UXComboBox.h"
#include "platform/ui/UXFieldEditor.h"
#include "platform/ui/UXMenuView.h"
#include "platform/ui/UXMenuWindow.h"
#include "platform/ui/UXPopUpButton.h"
#include "platform/ui/UXToolkitClasses.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Plays the File's Owner of the layout: the connections fill its two outlets and send it the
// actions, and it records each sender in order of arrival. It also serves as the combo box cell's
// delegate in the combo box test.
class MenuFixtureOwner : public UXObject, public UXComboBoxCellDelegate {
    UX_CLASS(MenuFixtureOwner, UXObject)
public:
    void soundChosen(UXObject* sender) { chosen.push_back(sender); }
    void violinPicked(UXObject* sender) { violins.push_back(sender); }
    void rateChanged(UXObject* sender) { rates.push_back(sender); }
    // Reads the index during the callback, so the record shows what a delegate sees at that
    // moment: the new selection, as the combo box test expects 2 after choosing the third item.
    void comboBoxCellSelectionDidChange(UXComboBoxCell* cell) { selectionChanges.push_back(cell->indexOfSelectedItem()); }
    void comboBoxCellWillPopUp(UXComboBoxCell*) { ++popUps; }
    UXRef<UXPopUpButton> sound;
    UXRef<UXComboBox> rate;
    // Plain pointers, kept to compare identity. They do not keep the senders alive, so a test may
    // follow them only while the loaded menus and controls exist.
    std::vector<UXObject*> chosen, violins, rates;
    std::vector<long> selectionChanges;
    int popUps = 0;
};

// Builds an outlet setter from a pointer to member. The static cast relies on the setter being
// registered for MenuFixtureOwner alone. The dynamic cast turns an object of the wrong type into
// null, so a bad connection leaves the outlet empty and load() reports it.
template <class T>
UXClassDescription::OutletSetter setField(UXRef<T> MenuFixtureOwner::*member)
{
    return [member](UXObject* self, UXObject* value) { static_cast<MenuFixtureOwner*>(self)->*member = dynamic_cast<T*>(value); };
}

void registerFixtures()
{
    // The initializer of a local static runs once, so the tests can call this through load() as
    // often as they like while the shared registry gets the classes a single time.
    static bool done = [] {
        UXRegisterToolkitClasses();
        UXClassRegistry::shared().add(UXClassDescription::of<MenuFixtureOwner>()
                                          .withOutlet("sound", setField(&MenuFixtureOwner::sound))
                                          .withOutlet("rate", setField(&MenuFixtureOwner::rate))
                                          .withAction("soundChosen:", &MenuFixtureOwner::soundChosen)
                                          .withAction("violinPicked:", &MenuFixtureOwner::violinPicked)
                                          .withAction("rateChanged:", &MenuFixtureOwner::rateChanged));
        return true;
    }();
    (void)done;
}

// Sounds: Piano, Strings > (Violin [own action], Ensembles [mixed, Bullet] > (Full, Chamber [on])),
// Synth [mixed, the dash].
const char* kLayout = R"({
  "objects": [
    {"$class": "UXView", "id": "root", "frame": "{{0, 0}, {420, 260}}", "subviews": [
      {"$class": "UXPopUpButton", "id": "sound", "frame": "{{10, 220}, {110, 22}}", "bezeled": true,
       "altersStateOfSelectedItem": false,
       "menu": {"$class": "UXMenu", "title": "Sounds", "items": [
         {"$class": "UXMenuItem", "title": "Piano", "tag": 1},
         {"$class": "UXMenuItem", "title": "Strings", "submenu": {"$class": "UXMenu", "title": "x", "items": [
           {"$class": "UXMenuItem", "title": "Violin", "tag": 2, "action": "violinPicked:"},
           {"$class": "UXMenuItem", "title": "Ensembles", "state": -1, "mixedStateImage": "Bullet",
            "submenu": {"$class": "UXMenu", "items": [
              {"$class": "UXMenuItem", "title": "Full", "tag": 3},
              {"$class": "UXMenuItem", "title": "Chamber", "tag": 4, "state": 1}]}}]}},
         {"$class": "UXMenuItem", "title": "Synth", "tag": 5, "state": -1}]}},
      {"$class": "UXComboBox", "id": "rate", "frame": "{{10, 20}, {150, 22}}",
       "items": ["44100", "48000", "88200", "96000"], "selectedIndex": 1, "numberOfVisibleItems": 3,
       "completes": true, "itemHeight": 18, "buttonBordered": true}
    ]}
  ],
  "connections": [
    {"outlet": "sound", "source": "File's Owner", "destination": "sound"},
    {"outlet": "rate", "source": "File's Owner", "destination": "rate"},
    {"action": "soundChosen:", "source": "sound", "destination": "File's Owner"},
    {"action": "rateChanged:", "source": "rate", "destination": "File's Owner"}
  ]
})";

// Holds the owner and the window for the length of a test. The accessors search by title on each
// call and do not check for null, so they work only while the tree is intact and the items on the
// way keep their original titles.
struct Loaded {
    UXRef<MenuFixtureOwner> owner;
    UXRef<UXWindow> window;
    UXMenu* top() const { return owner->sound->menu(); }
    UXMenuItem* strings() const { return top()->itemWithTitle("Strings"); }
    UXMenuItem* ensembles() const { return strings()->submenu()->itemWithTitle("Ensembles"); }
    UXMenuItem* full() const { return ensembles()->submenu()->itemWithTitle("Full"); }
    UXMenuItem* chamber() const { return ensembles()->submenu()->itemWithTitle("Chamber"); }
    UXMenuItem* violin() const { return strings()->submenu()->itemWithTitle("Violin"); }
};

// Loads the layout, puts its root view in a window of the given scale and returns both owner and
// window. On failure the result has no window and may lack outlets, which is why the tests assert
// an outlet before they go on.
Loaded load(UITestDriver& driver, double scale = 1)
{
    registerFixtures();
    Loaded loaded;
    loaded.owner = UX::make<MenuFixtureOwner>();
    UXRef<UXArray> objects = UXLayoutLoader::loadLayoutFromJSON(kLayout, loaded.owner, "Menus");
    auto* root = objects ? objects->objectAtIndexAs<UXView>(0) : nullptr;
    if (!root || !loaded.owner->sound || !loaded.owner->rate) {
        // A fatal assertion needs a function returning void, so the failure is recorded here and
        // the return is written out.
        ADD_FAILURE() << "the layout did not load";
        return loaded;
    }
    // Menu items cannot be connected in a layout: the item with its own action gets its target.
    loaded.violin()->setTarget(loaded.owner);
    // The window's lower left corner is at (0, 300) on the screen, so a point of the window lies
    // 300 higher in screen coordinates. The combo box test counts on this.
    loaded.window = driver.makeWindow(UXMakeRect(0, 300, 420, 260));
    loaded.window->setBackingScaleFactor(scale);
    loaded.window->contentView()->addSubview(root);
    driver.advance(0);
    return loaded;
}

// The open cascade's windows, the root first.
std::vector<UXMenuWindow*> cascade(UXMenu* menu)
{
    // Follows the chain from each menu window to its open submenu window. A closed menu has no
    // window and gives an empty list, so the size is the number of open levels: 1 for the root
    // alone, 3 once Ensembles is open.
    std::vector<UXMenuWindow*> windows;
    for (UXMenuWindow* w = menu ? menu->menuWindow() : nullptr; w; w = w->submenuWindow())
        windows.push_back(w);
    return windows;
}

// A point of an item of an open menu window, in the base coordinates of `window` (`dx` points
// from the item's left edge; the item's middle when negative).
UXPoint pointOfItem(UXWindow* window, UXMenuWindow* menuWindow, const char* title, double dx = -1)
{
    UXMenuView* view = menuWindow->menuView();
    long index = menuWindow->menu()->indexOfItemWithTitle(title);
    EXPECT_GE(index, 0) << title;
    // The expectation above does not stop the test. A title that is not found gives -1, which
    // would become a huge number as size_t, so it is raised to 0 and the first item's rectangle is
    // used.
    UXRect rect = view->rectOfItemAtIndex(static_cast<size_t>(std::max(index, 0L)));
    UXPoint local = UXMakePoint(dx < 0 ? UXMidX(rect) : UXMinX(rect) + dx, UXMidY(rect));
    // Goes from the menu view to its window's base, from there to the screen, and then into the
    // other window's base. The detour by the screen is needed because the menu is a window of its
    // own, while the driver takes points of the editor window.
    return window->convertPointFromScreen(menuWindow->convertPointToScreen(view->convertPointToView(local, nullptr)));
}

// Asks for a strong blue that clearly exceeds red and green, not for an exact colour. White fails,
// since its red of 1 is not below 0.85, and so does any grey. A blue of 0.2, 0.5, 1.0 passes.
bool isHighlight(const UITestDriver::RGBA& c) { return c.b > 0.9 && c.r < c.b - 0.15 && c.g < c.b - 0.08; }
// No colour can be both dark and highlight, as one wants blue below 0.45 and the other above 0.9.
// Alpha is not looked at, so a clear pixel with zero components also counts as dark.
bool isDark(const UITestDriver::RGBA& c) { return c.r < 0.45 && c.g < 0.45 && c.b < 0.45; }
bool isGreen(const UITestDriver::RGBA& c) { return c.g > 0.6 && c.r < 0.45 && c.b < 0.45; }

// What a scripted path reported. The count tells an answer still to come (0) from one given twice,
// and the reference keeps the chosen item alive after its menu has closed.
struct PathRun {
    UXRef<UXMenuItem> chosen;
    std::string error;
    int calls = 0;
};

// Call this before the click that opens the menu, because the path answers the next menu to open.
// The callback writes through a reference, so the run must still exist when the answer comes,
// which with a hold is later than the click.
void answerWithPath(PathRun& run, std::vector<std::string> titles, double hold)
{
    UXMenu::answerNextMenuWithPath(std::move(titles), hold, [&run](UXMenuItem* item, const std::string& error) {
        ++run.calls;
        run.chosen = item;
        run.error = error;
    });
}

// Archives the object to a dictionary and builds a new object from it. Either step can fail. The
// failure is then recorded with its reason and null is returned, so callers assert the result
// before using it.
UXRef<UXObject> roundTrip(UXObject* object)
{
    UXRef<UXDictionary> archive = UXKeyedArchiver::archivedDictionaryWithRootObject(object);
    UXRef<UXError> error;
    UXRef<UXObject> copy = archive ? UXKeyedUnarchiver::unarchiveObjectWithDictionary(archive, &error) : nullptr;
    EXPECT_TRUE(copy) << (error ? error->description()->UTF8String() : std::string("no archive"));
    return copy;
}

} // namespace

TEST(UXCascadingMenuTest, TheLoadedTreeKeepsSupermenuLinksAndSubmenuTitles)
{
    UITestDriver driver;
    Loaded loaded = load(driver);
    ASSERT_TRUE(loaded.owner->sound);
    UXMenu* strings = loaded.strings()->submenu();
    EXPECT_EQ(strings->title()->UTF8String(), "Strings") << "the archived title gives way to the item's";
    EXPECT_EQ(loaded.ensembles()->submenu()->title()->UTF8String(), "Ensembles");
    EXPECT_EQ(strings->supermenu(), loaded.top());
    EXPECT_EQ(loaded.ensembles()->submenu()->supermenu(), strings);
    EXPECT_EQ(loaded.ensembles()->mixedStateImage(), UXImage::imageNamed("Bullet"));
    // Kept in a variable because loaded.strings() looks for the title "Strings" and finds nothing
    // while the item is called "Bowed". The old title is put back since the accessors used further
    // down pass through this item.
    UXMenuItem* stringsItem = loaded.strings();
    stringsItem->setTitle("Bowed");
    EXPECT_EQ(strings->title()->UTF8String(), "Bowed");
    stringsItem->setTitle("Strings");

    // A menu cannot hold itself or a menu above it.
    UXRef<UXMenuItem> loop = UXMenuItem::itemWithTitle("Loop");
    // The loose item carries the top menu, so adding it under Ensembles would place the top menu
    // below itself, and addItem refuses. The next case tries the same from the other side: Full
    // already sits below Strings and may not take that menu as its submenu.
    loop->setSubmenu(loaded.top());
    EXPECT_FALSE(loaded.ensembles()->submenu()->addItem(loop));
    loaded.full()->setSubmenu(strings);
    EXPECT_FALSE(loaded.full()->hasSubmenu());

    // A nested item can be selected; the closed button shows its title.
    loaded.owner->sound->selectItem(loaded.chamber());
    EXPECT_EQ(loaded.owner->sound->selectedItem(), loaded.chamber());
    EXPECT_EQ(loaded.owner->sound->indexOfSelectedItem(), -1) << "not a top-level item";
    EXPECT_EQ(loaded.owner->sound->cell()->title()->UTF8String(), "Chamber");

    // A whole new menu replaces the tree; the old items can no longer be selected.
    UXRef<UXMenuItem> chamber(loaded.chamber());
    UXRef<UXMenu> old(loaded.top());
    UXRef<UXMenu> fresh = UXMenu::menuWithTitle("Fresh");
    fresh->addItemWithTitle("Organ");
    loaded.owner->sound->setMenu(fresh);
    EXPECT_EQ(loaded.owner->sound->titleOfSelectedItem()->UTF8String(), "Organ");
    loaded.owner->sound->selectItem(chamber);
    EXPECT_EQ(loaded.owner->sound->selectedItem(), nullptr);
}

TEST(UXCascadingMenuTest, AScriptedPathOpensTheCascadeAsAUserWouldAndShowsItsMarks)
{
    // Each scale gets a fresh driver and layout, so no selection or open window carries over from
    // the first round.
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        UITestDriver driver;
        Loaded loaded = load(driver, scale);
        ASSERT_TRUE(loaded.owner->sound);
        PathRun run;
        // The path must be waiting before the click. The point (60, 231) lies in the button, which
        // covers x 10 to 120 and y 220 to 242. With a hold of 0.5 the cascade stays open after the
        // click, long enough to be photographed.
        answerWithPath(run, {"Strings", "Ensembles", "Full"}, 0.5);
        driver.click(loaded.window, UXMakePoint(60, 231));
        std::vector<UXMenuWindow*> open = cascade(loaded.top());
        // The other list has plain pointers, and their visibility is asked again after the menus
        // have closed. Without these references the windows could be gone by then.
        const std::vector<UXRef<UXMenuWindow>> held(open.begin(), open.end()); // checked after closing
        ASSERT_EQ(open.size(), 3u) << "every level of the path is open while the choice is held";
        EXPECT_EQ(run.calls, 0);
        for (UXMenuWindow* w : open)
            EXPECT_TRUE(w->isVisible());
        EXPECT_GT(UXMinX(open[1]->frame()), UXMinX(open[0]->frame())) << "the submenu opens to the right";
        EXPECT_EQ(open[0]->openSubmenuIndex(), loaded.top()->indexOfItemWithTitle("Strings"));

        // Pixels of the editor window's snapshot: the highlighted path at every depth, the tick of
        // the on item, the Bullet image of the mixed submenu item, the dash of the mixed top item.
        UXRef<UXGraphicsContext> shot = driver.snapshot(loaded.window);
        auto at = [&](UXMenuWindow* w, const char* title, double dx = -1) {
            return UITestDriver::pixel(shot, loaded.window, pointOfItem(loaded.window, w, title, dx));
        };
        // Three points from the left edge lies to the left of the marks, which are probed at 8 to
        // 10 points, so the colour found here is the item's background.
        EXPECT_TRUE(isHighlight(at(open[0], "Strings", 3)));
        EXPECT_TRUE(isHighlight(at(open[1], "Ensembles", 3)));
        EXPECT_TRUE(isHighlight(at(open[2], "Full", 3)));
        EXPECT_FALSE(isHighlight(at(open[2], "Chamber", 3)));
        EXPECT_FALSE(isHighlight(at(open[0], "Piano", 3)));
        // Some pixel within a point of the spot is dark (the marks are thin, antialiased lines).
        auto darkNear = [&](UXMenuWindow* w, const char* title, double dx) {
            UXPoint p = pointOfItem(loaded.window, w, title, dx);
            for (double ox : {-1.0, 0.0, 1.0})
                for (double oy : {-3.0, -2.0, -1.0, 0.0, 1.0, 2.0, 3.0})
                    if (isDark(UITestDriver::pixel(shot, loaded.window, UXMakePoint(p.x + ox, p.y + oy))))
                        return true;
            return false;
        };
        EXPECT_TRUE(darkNear(open[2], "Chamber", 10)) << "the tick of the on item";
        EXPECT_FALSE(darkNear(open[2], "Full", 10)) << "no mark for an off item";
        EXPECT_TRUE(darkNear(open[1], "Ensembles", 9)) << "the Bullet of the mixed item, on the highlight";
        // Ensembles is on the highlighted path, so its background at 3 points is blue. A pixel at
        // 9 points that is not blue shows that the image covers the highlight.
        EXPECT_FALSE(isHighlight(at(open[1], "Ensembles", 9)));
        EXPECT_TRUE(darkNear(open[0], "Synth", 8)) << "the dash of a mixed item without an image";
        EXPECT_FALSE(darkNear(open[0], "Piano", 8));
        driver.writePNG(loaded.window, "cascade-scale" + std::to_string(int(scale)));

        // The held choice comes after the time given; every window closes.
        driver.advance(0.5);
        EXPECT_EQ(run.calls, 1);
        EXPECT_EQ(run.chosen, loaded.full());
        EXPECT_TRUE(run.error.empty());
        EXPECT_TRUE(cascade(loaded.top()).empty());
        for (UXMenuWindow* w : open)
            EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(loaded.owner->sound->selectedItem(), loaded.full());
    }
}

TEST(UXCascadingMenuTest, ScriptedPathsSendTheLeafsActionOrThePopUpsWithTheItemAsSender)
{
    // One path and its expected outcome. A row without a chosen item must give an error text,
    // because that branch passes it to find(), which may not get null.
    struct Case {
        std::vector<std::string> path;
        const char* chosen;     // the item chosen, null for none
        const char* soundSender; // the pop-up action's sender, null for no pop-up action
        bool violinAction;
        const char* error;      // a part of the reason, for a refused path
    };
    // Violin has an action of its own, so that action goes out and the pop-up's does not. Full and
    // Piano have none and use the pop-up's. The last three paths fail for different reasons: an
    // unknown title, an end on an item with a submenu, and a step below an item without one.
    const Case cases[] = {
        {{"Strings", "Ensembles", "Full"}, "Full", "Full", false, nullptr},
        {{"Strings", "Violin"}, "Violin", nullptr, true, nullptr},
        {{"Piano"}, "Piano", "Piano", false, nullptr},
        {{"Strings", "Cello"}, nullptr, nullptr, false, "no item \"Cello\" (it has: Violin, Ensembles)"},
        {{"Strings"}, nullptr, nullptr, false, "opens a submenu"},
        {{"Piano", "Keys"}, nullptr, nullptr, false, "has no submenu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.back());
        UITestDriver driver;
        Loaded loaded = load(driver);
        ASSERT_TRUE(loaded.owner->sound);
        // Remembered to show that a refused path leaves the selection as it was.
        UXMenuItem* before = loaded.owner->sound->selectedItem();
        PathRun run;
        // With no hold the whole path is finished within the click, so the results can be read
        // without advancing the clock.
        answerWithPath(run, c.path, 0);
        driver.click(loaded.window, UXMakePoint(60, 231));
        EXPECT_EQ(run.calls, 1);
        EXPECT_FALSE(UXMenu::hasPendingPath()) << "a path answers one menu";
        EXPECT_TRUE(cascade(loaded.top()).empty());
        if (c.chosen) {
            ASSERT_TRUE(run.chosen);
            EXPECT_EQ(run.chosen->title()->UTF8String(), c.chosen);
            EXPECT_EQ(loaded.owner->sound->selectedItem(), run.chosen.get());
            EXPECT_EQ(loaded.owner->sound->cell()->title()->UTF8String(), c.chosen);
        } else {
            EXPECT_FALSE(run.chosen);
            EXPECT_NE(run.error.find(c.error), std::string::npos) << run.error;
            EXPECT_EQ(loaded.owner->sound->selectedItem(), before);
        }
        // The size is a fatal assertion because the first element is read right after it.
        ASSERT_EQ(loaded.owner->chosen.size(), c.soundSender ? 1u : 0u);
        if (c.soundSender) {
            auto* sender = dynamic_cast<UXMenuItem*>(loaded.owner->chosen[0]);
            ASSERT_TRUE(sender) << "the chosen item is the sender";
            EXPECT_EQ(sender->title()->UTF8String(), c.soundSender);
        }
        ASSERT_EQ(loaded.owner->violins.size(), c.violinAction ? 1u : 0u);
        if (c.violinAction) {
            EXPECT_EQ(loaded.owner->violins[0], loaded.violin());
        }
    }
}

TEST(UXCascadingMenuTest, ThePointerAndKeysOpenAndCloseTheCascadeThroughTheQueue)
{
    UITestDriver driver;
    Loaded loaded = load(driver);
    ASSERT_TRUE(loaded.owner->sound);
    UXWindow* window = loaded.window;

    // Resting on a submenu item opens it after the delay; moving on before does not.
    driver.click(window, UXMakePoint(60, 231));
    ASSERT_EQ(cascade(loaded.top()).size(), 1u);
    UXMenuWindow* root = loaded.top()->menuWindow();
    driver.moveTo(window, pointOfItem(window, root, "Strings"));
    // Half the delay on Strings, then a full delay on Piano: one and a half delays in all, yet no
    // submenu opens. Leaving the item must therefore cancel the pending opening, not just postpone
    // the check.
    driver.advance(UXMenuWindow::kSubmenuDelay / 2);
    driver.moveTo(window, pointOfItem(window, root, "Piano"));
    driver.advance(UXMenuWindow::kSubmenuDelay);
    EXPECT_EQ(cascade(loaded.top()).size(), 1u);
    driver.moveTo(window, pointOfItem(window, root, "Strings"));
    driver.advance(UXMenuWindow::kSubmenuDelay);
    ASSERT_EQ(cascade(loaded.top()).size(), 2u);

    // Into the submenu: its items track, the parent keeps the open item lit; a click on a submenu
    // item opens it at once.
    UXMenuWindow* second = root->submenuWindow();
    driver.moveTo(window, pointOfItem(window, second, "Violin"));
    EXPECT_EQ(second->menuView()->highlightedIndex(), 0);
    EXPECT_EQ(root->menuView()->highlightedIndex(), loaded.top()->indexOfItemWithTitle("Strings"));
    // No time is advanced after this click, so the third level opens by the click itself and not
    // by resting. The click makes no choice either, as the empty list of senders shows.
    driver.click(window, pointOfItem(window, second, "Ensembles"));
    ASSERT_EQ(cascade(loaded.top()).size(), 3u);
    EXPECT_TRUE(loaded.owner->chosen.empty());

    // Escape closes every window without a choice.
    driver.pressKey(UXKeyCodeEscape);
    EXPECT_TRUE(cascade(loaded.top()).empty());
    EXPECT_TRUE(loaded.owner->chosen.empty());
    EXPECT_EQ(loaded.owner->sound->titleOfSelectedItem()->UTF8String(), "Piano");

    // Keys alone: Down to Strings, Right into it (its first item lit), Down, Return opens the
    // third level, Left closes it again, Right reopens it, Down to Chamber, Return chooses.
    driver.click(window, UXMakePoint(60, 231));
    ASSERT_EQ(cascade(loaded.top()).size(), 1u);
    // One press is enough because the highlight starts on the selected item, Piano, and moves to
    // Strings. If it started on nothing, Right would find no submenu to open.
    driver.pressKey(UXKeyCodeDownArrow);
    driver.pressKey(UXKeyCodeRightArrow);
    ASSERT_EQ(cascade(loaded.top()).size(), 2u);
    EXPECT_EQ(cascade(loaded.top())[1]->menuView()->highlightedIndex(), 0);
    driver.pressKey(UXKeyCodeDownArrow);
    driver.pressKey(UXKeyCodeReturn);
    ASSERT_EQ(cascade(loaded.top()).size(), 3u);
    driver.pressKey(UXKeyCodeLeftArrow);
    EXPECT_EQ(cascade(loaded.top()).size(), 2u);
    driver.pressKey(UXKeyCodeRightArrow);
    // Reopening lights the first item again, Full, so one press reaches Chamber. It has no action
    // of its own, so the pop-up's action is sent with Chamber as sender.
    driver.pressKey(UXKeyCodeDownArrow);
    driver.pressKey(UXKeyCodeReturn);
    EXPECT_TRUE(cascade(loaded.top()).empty());
    ASSERT_EQ(loaded.owner->chosen.size(), 1u);
    EXPECT_EQ(loaded.owner->chosen[0], loaded.chamber());

    // A press that drags through the cascade and lets go on a leaf chooses it; a click outside
    // every menu closes them unchosen.
    driver.mouseDown(window, UXMakePoint(60, 231));
    // Read again, since the earlier window closed with the last choice and the press has opened a
    // new one.
    root = loaded.top()->menuWindow();
    ASSERT_TRUE(root);
    driver.dragTo(window, pointOfItem(window, root, "Strings"));
    driver.advance(UXMenuWindow::kSubmenuDelay);
    ASSERT_EQ(cascade(loaded.top()).size(), 2u);
    driver.dragTo(window, pointOfItem(window, root->submenuWindow(), "Violin"));
    // The point is worked out before the release is sent, while the submenu window still exists.
    // Violin's own action is the one counted below.
    driver.mouseUp(window, pointOfItem(window, root->submenuWindow(), "Violin"));
    EXPECT_TRUE(cascade(loaded.top()).empty());
    ASSERT_EQ(loaded.owner->violins.size(), 1u);

    driver.click(window, UXMakePoint(60, 231));
    driver.click(window, pointOfItem(window, loaded.top()->menuWindow(), "Strings"));
    ASSERT_EQ(cascade(loaded.top()).size(), 2u);
    // Starts at x 600, well to the right of the editor window, which ends at 420, so that the
    // click falls outside the open menus.
    UXRef<UXWindow> other = driver.makeWindow(UXMakeRect(600, 400, 100, 100));
    driver.click(other, UXMakePoint(50, 50));
    EXPECT_TRUE(cascade(loaded.top()).empty());
    EXPECT_EQ(loaded.owner->chosen.size(), 1u);
    EXPECT_EQ(loaded.owner->violins.size(), 1u);
}

TEST(UXComboBoxTest, TheListAndTypingWithCompletionSetTheValueAndSendTheAction)
{
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        UITestDriver driver;
        Loaded loaded = load(driver, scale);
        UXComboBox* rate = loaded.owner->rate;
        ASSERT_TRUE(rate);
        // Set after loading, so the selection made by the layout is not in the record and the
        // first change noted is the one the test makes.
        rate->comboBoxCell()->setDelegate(loaded.owner);
        EXPECT_EQ(rate->numberOfItems(), 4u);
        EXPECT_EQ(rate->indexOfSelectedItem(), 1);
        EXPECT_EQ(rate->stringValue()->UTF8String(), "48000");
        EXPECT_EQ(rate->numberOfVisibleItems(), 3);
        EXPECT_TRUE(rate->completes());
        // The button's arrow is drawn dark at the right; the text area is white there.
        EXPECT_TRUE(isDark(driver.pixelAt(loaded.window, UXMakePoint(151, 30))));

        // The button opens the list below the field: three items around the selected one.
        driver.click(loaded.window, UXMakePoint(151, 31));
        UXMenu* list = rate->comboBoxCell()->listMenu();
        ASSERT_TRUE(list && list->menuWindow());
        EXPECT_EQ(loaded.owner->popUps, 1);
        // The combo box has four items, but the list's menu holds just the three visible ones,
        // 44100 to 88200. An index in this menu is thus a place in the visible part and need not
        // equal the combo box's own index.
        ASSERT_EQ(list->numberOfItems(), 3u);
        EXPECT_EQ(list->itemAtIndex(0)->title()->UTF8String(), "44100");
        // The field's lower edge is at y 20 in the window and 320 on the screen, and y grows
        // upwards. The top of the list must not be above that, give or take half a point.
        EXPECT_LT(UXMaxY(list->menuWindow()->frame()), 300 + 20.5) << "below the field";
        driver.click(loaded.window, pointOfItem(loaded.window, list->menuWindow(), "88200"));
        EXPECT_FALSE(rate->comboBoxCell()->isListShown());
        EXPECT_EQ(rate->stringValue()->UTF8String(), "88200");
        EXPECT_EQ(rate->indexOfSelectedItem(), 2);
        ASSERT_EQ(loaded.owner->rates.size(), 1u);
        EXPECT_EQ(loaded.owner->rates[0], rate);
        EXPECT_EQ(loaded.owner->selectionChanges, (std::vector<long>{2}));

        // Typing completes to the first item with that start, the completion selected; Return
        // ends the edit with the action. Deleting does not complete again.
        driver.click(loaded.window, UXMakePoint(40, 31));
        ASSERT_TRUE(rate->isEditing());
        // Selects the old "88200" so that the typed digit replaces it and does not join it.
        rate->currentEditor()->selectAll(nullptr);
        driver.typeText("9");
        EXPECT_EQ(rate->currentEditor()->string()->UTF8String(), "96000");
        // One character was typed, so the completed rest "6000" is selected from position 1 with
        // length 4. The next key would replace just that part.
        EXPECT_EQ(rate->currentEditor()->selectedRange().location, 1u);
        EXPECT_EQ(rate->currentEditor()->selectedRange().length, 4u);
        EXPECT_EQ(rate->indexOfSelectedItem(), 3);
        // Removes the selected rest and leaves "9". If deleting completed again, the rest would
        // return at once and could never be removed. No item reads "9", so the selection is -1.
        driver.pressKey(UXKeyCodeDelete);
        EXPECT_EQ(rate->currentEditor()->string()->UTF8String(), "9");
        EXPECT_EQ(rate->indexOfSelectedItem(), -1);
        driver.typeText("6000");
        driver.pressKey(UXKeyCodeReturn);
        EXPECT_EQ(rate->stringValue()->UTF8String(), "96000");
        EXPECT_EQ(rate->indexOfSelectedItem(), 3);
        // One action from the list and one from Return. The typing and the deletion in between
        // sent none.
        EXPECT_EQ(loaded.owner->rates.size(), 2u);

        // Text no item has selects none; a delegate that has gone answers nothing.
        {
            // The owner dies at the closing brace, and the cell then reports no delegate. The cell
            // therefore does not keep its delegate alive, and whoever sets one has to hold it.
            UXRef<MenuFixtureOwner> passing = UX::make<MenuFixtureOwner>();
            rate->comboBoxCell()->setDelegate(passing);
        }
        EXPECT_EQ(rate->comboBoxCell()->delegate(), nullptr);
        rate->selectItemAtIndex(0);
        EXPECT_EQ(rate->stringValue()->UTF8String(), "44100");
        rate->removeItemAtIndex(0);
        EXPECT_EQ(rate->indexOfSelectedItem(), -1) << "the selected item went";
        rate->insertItemWithObjectValue(UXStr("32000").get(), 0);
        // Removing 44100 and inserting 32000 at the front gives 32000, 48000, 88200, 96000, so the
        // last one is at 3.
        EXPECT_EQ(rate->indexOfItemWithObjectValue(UXStr("96000").get()), 3);
        // Index 9 is past the four items and leaves nothing selected.
        rate->comboBoxCell()->selectItemAtIndex(9);
        EXPECT_EQ(rate->indexOfSelectedItem(), -1);
    }
}

TEST(UXCascadingMenuAndComboBoxArchivingTest, EverySettingSurvivesKeyedArchiving)
{
    UITestDriver driver;
    Loaded loaded = load(driver);
    ASSERT_TRUE(loaded.owner->sound);
    // Set before archiving, so that the copy has to bring the value back.
    loaded.owner->sound->popUpCell()->setSendsChosenItemAsSender(true);
    auto sound = ux_dynamic_cast<UXPopUpButton>(roundTrip(loaded.owner->sound));
    ASSERT_TRUE(sound);
    EXPECT_TRUE(sound->popUpCell()->sendsChosenItemAsSender());
    EXPECT_FALSE(sound->popUpCell()->altersStateOfSelectedItem());
    UXMenuItem* strings = sound->menu()->itemWithTitle("Strings");
    ASSERT_TRUE(strings && strings->submenu());
    // The copy's submenu must point to the copy's own menu, not to the original's, so the link
    // upwards has to be restored within the new tree.
    EXPECT_EQ(strings->submenu()->supermenu(), sound->menu());
    UXMenuItem* ensembles = strings->submenu()->itemWithTitle("Ensembles");
    ASSERT_TRUE(ensembles && ensembles->submenu());
    EXPECT_EQ(ensembles->state(), UXMixedState);
    EXPECT_EQ(ensembles->mixedStateImage(), UXImage::imageNamed("Bullet"));
    EXPECT_EQ(ensembles->submenu()->title()->UTF8String(), "Ensembles");
    EXPECT_EQ(ensembles->submenu()->itemWithTitle("Chamber")->state(), UXOnState);
    EXPECT_EQ(strings->submenu()->itemWithTitle("Violin")->actionName(), "violinPicked:");

    UXComboBoxCell* cell = loaded.owner->rate->comboBoxCell();
    cell->setHasVerticalScroller(false);
    // The layout turned the border on. Turning it off here checks that a false value is archived
    // too and does not come back as true.
    cell->setButtonBordered(false);
    // The cell alone, as a subclass replacing it would archive and unarchive it.
    auto copy = ux_dynamic_cast<UXComboBoxCell>(roundTrip(cell));
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->numberOfItems(), 4u);
    EXPECT_EQ(copy->itemObjectValueAtIndex(3)->description()->UTF8String(), "96000");
    EXPECT_EQ(copy->indexOfSelectedItem(), 1);
    EXPECT_EQ(copy->stringValue()->UTF8String(), "48000");
    EXPECT_EQ(copy->numberOfVisibleItems(), 3);
    EXPECT_TRUE(copy->completes());
    EXPECT_DOUBLE_EQ(copy->itemHeight(), 18);
    EXPECT_FALSE(copy->hasVerticalScroller());
    EXPECT_FALSE(copy->isButtonBordered());
    EXPECT_TRUE(copy->sendsActionOnEndEditing());
    EXPECT_TRUE(copy->isEditable());
    // The whole control is tried as well, since it must bring its cell and the cell's items with
    // it.
    auto box = ux_dynamic_cast<UXComboBox>(roundTrip(loaded.owner->rate));
    ASSERT_TRUE(box && box->comboBoxCell());
    EXPECT_EQ(box->numberOfItems(), 4u);

    // A mixed-state image that is no toolkit image fails the load.
    const char* bad = R"({"objects": [{"$class": "UXPopUpButton", "frame": "{{0, 0}, {80, 22}}", "items": [
        {"$class": "UXMenuItem", "title": "A", "mixedStateImage": "NoSuchImage"}]}]})";
    EXPECT_FALSE(UXLayoutLoader::loadLayoutFromJSON(bad, nullptr, "Bad"));
}

TEST(UXToolkitImagesTest, NamedImagesAreDrawnOnceAndSharpAtBothScales)
{
    UXImage* status = UXImage::imageNamed("UXStatusAvailable");
    UXImage* bullet = UXImage::imageNamed("Bullet");
    ASSERT_TRUE(status && bullet);
    // Comparing pointers shows that the second request returns the first image and does not draw a
    // new one.
    EXPECT_EQ(UXImage::imageNamed("UXStatusAvailable"), status) << "shared per process";
    EXPECT_EQ(status->name(), "UXStatusAvailable");
    EXPECT_EQ(UXImage::imageNamed("Missing"), nullptr);
    // Size is in points, so an image 10 points wide must have 20 pixels across.
    EXPECT_EQ(status->pixelsWide(), 2 * static_cast<int>(status->size().width)) << "two pixels a point";
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        UXRef<UXGraphicsContext> context = UXGraphicsContext::contextWithSize(UXMakeSize(30, 20), scale);
        ASSERT_TRUE(context);
        // The images draw into the current context, so it is pushed for the two calls and popped
        // afterwards. The push and pop must stay paired, or later drawing would land in this
        // context.
        UXGraphicsContext::pushContext(context);
        status->drawInRect(UXMakeRect(0, 0, 12, 12));
        bullet->drawInRect(UXMakeRect(15, 0, 10, 10));
        UXGraphicsContext::popContext();
        UXRef<UXImage> image = UXImage::imageWithSurfaceCopy(context->surface(), scale);
        auto probe = [&](double x, double y) {
            // Turns points into whole pixels by cutting off the fraction: 0.5 is pixel 0 at scale
            // 1 and pixel 1 at scale 2, while 6 is pixel 6 or 12.
            UXRef<UXColor> c = image->colorAtPixel(static_cast<int>(x * scale), static_cast<int>(y * scale));
            return UITestDriver::RGBA{c->redComponent(), c->greenComponent(), c->blueComponent(), c->alphaComponent()};
        };
        // (points from the top-left corner of the context)
        EXPECT_TRUE(isGreen(probe(6, 6))) << "the dot's middle";
        EXPECT_LT(probe(0.5, 19.5).a, 0.1) << "the corner stays clear";
        // This point is inside the 12 by 12 rectangle of the status image but outside a circle
        // fitted to it. The one before, at y 19.5, lies below both images.
        EXPECT_LT(probe(0.5, 0.5).a, 0.1) << "the dot is round";
        // The bullet's rectangle runs from x 15 to 25 and y 0 to 10, so (20, 5) is its middle.
        // Alpha is checked too, because an undrawn pixel of zeros would pass as dark.
        EXPECT_TRUE(isDark(probe(20, 5)) && probe(20, 5).a > 0.9) << "the bullet";
    }
}
