// One layout resource with every class of the toolkit's lists and containers (a table in a
// scroll view with text, check-box and image columns, an outline, a split view, a tab view with
// tabs and a tabless one, a segmented control, a level indicator, a spinner, a combo box, a pop-up
// with a three-level menu and a window controller's sheet window), loaded from the fixture
// bundle and drawn at scale 1 and 2: pixel probes of what each shows, a layout check that finds
// no cut, stray or colliding text and no overlapping controls, and keyed archiving that keeps
// every setting (an archive of the unarchived copy is the same archive, and the copy draws the
// same pixels). The layout loader's fuzz seed made from it loads through every class.

#include "platform/graphics/UXLayoutCheck.h"
#include "platform/base/UXPropertyList.h"
#include "platform/resources/UXBundle.h"
#include "platform/resources/UXKeyedArchiver.h"
#include "platform/resources/UXKeyedUnarchiver.h"
#include "platform/resources/UXWindowController.h"
#include "platform/ui/UXComboBox.h"
#include "platform/ui/UXLevelIndicator.h"
#include "platform/ui/UXMenu.h"
#include "platform/ui/UXMenuView.h"
#include "platform/ui/UXMenuWindow.h"
#include "platform/ui/UXPanel.h"
#include "platform/ui/UXPopUpButton.h"
#include "platform/ui/UXProgressIndicator.h"
#include "platform/ui/UXSegmentedControl.h"
#include "platform/ui/UXSplitView.h"
#include "platform/ui/UXTabView.h"
#include "tests/platform/resources/LayoutFixtureBundle.h"
#include "tests/platform/resources/TableFixture.h"
#include "tests/support/PixelDifference.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>

using namespace tablefixture;

namespace {

// The table fixture's owner (data source and delegate of the table and outline) with outlets
// for the rest of the layout.
class ToolkitFixtureOwner : public ListOwner {
    UX_CLASS(ToolkitFixtureOwner, ListOwner)
public:
    UXRef<UXSplitView> split;
    UXRef<UXTabView> tabs, tabless;
    UXRef<UXSegmentedControl> segments;
    UXRef<UXLevelIndicator> level;
    UXRef<UXProgressIndicator> spinner;
    UXRef<UXComboBox> combo;
    UXRef<UXPopUpButton> popup;
    UXRef<UXWindowController> sheetController;
};

template <class T>
UXClassDescription::OutletSetter outlet(UXRef<T> ToolkitFixtureOwner::*member)
{
    return [member](UXObject* self, UXObject* value) {
        static_cast<ToolkitFixtureOwner*>(self)->*member = dynamic_cast<T*>(value);
    };
}

void registerOwner()
{
    static bool done = [] {
        registerFixtures();
        UXRegisterWindowControllerClass();
        UXClassRegistry::shared().add(UXClassDescription::of<ToolkitFixtureOwner>("ListOwner")
                                          .withOutlet("split", outlet(&ToolkitFixtureOwner::split))
                                          .withOutlet("tabs", outlet(&ToolkitFixtureOwner::tabs))
                                          .withOutlet("tabless", outlet(&ToolkitFixtureOwner::tabless))
                                          .withOutlet("segments", outlet(&ToolkitFixtureOwner::segments))
                                          .withOutlet("level", outlet(&ToolkitFixtureOwner::level))
                                          .withOutlet("spinner", outlet(&ToolkitFixtureOwner::spinner))
                                          .withOutlet("combo", outlet(&ToolkitFixtureOwner::combo))
                                          .withOutlet("popup", outlet(&ToolkitFixtureOwner::popup))
                                          .withOutlet("sheetController", outlet(&ToolkitFixtureOwner::sheetController)));
        return true;
    }();
    (void)done;
}

struct Fixture {
    UXRef<ToolkitFixtureOwner> owner;
    UXRef<UXArray> objects;
    UXRef<UXView> root;
    UXRef<UXWindow> window;
};

// Loads the layout into a titled (key) window 640 × 440 at the scale.
Fixture loadFixture(UITestDriver& driver, double scale)
{
    registerOwner();
    Fixture f;
    f.owner = UX::make<ToolkitFixtureOwner>();
    f.owner->fill(20);
    UXRef<UXBundle> bundle = layoutFixtureBundle("org.tessel.test.toolkit");
    f.objects = UXLayoutLoader::loadLayoutNamed("ToolkitFixture", bundle, f.owner);
    f.root = f.objects ? f.objects->objectAtIndexAs<UXView>(0) : nullptr;
    if (!f.root) {
        ADD_FAILURE() << "the layout did not load";
        return f;
    }
    f.owner->table->setActionName(""); // the fixture wants the double action only
    f.window = driver.makeWindow(UXMakeRect(0, 300, 640, 440));
    f.window->setBackingScaleFactor(scale);
    f.window->contentView()->addSubview(f.root);
    driver.advance(0);
    return f;
}

// The table fixture's points, for this layout's table 140 points higher.
UXPoint rowPoint(int row, int column)
{
    const UXPoint p = tablePoint(row, column);
    return UXMakePoint(p.x, p.y + 140);
}

bool isBlue(const UITestDriver::RGBA& c) { return c.b > 0.8 && c.r < 0.35 && c.g < 0.6; }
bool isWhite(const UITestDriver::RGBA& c) { return c.r > 0.95 && c.g > 0.95 && c.b > 0.95; }
bool isRed(const UITestDriver::RGBA& c) { return c.r > 0.8 && c.g < 0.3 && c.b < 0.3; }
bool isYellow(const UITestDriver::RGBA& c) { return c.r > 0.8 && c.g > 0.7 && c.b < 0.3; }
bool isHighlight(const UITestDriver::RGBA& c) { return c.b > 0.9 && c.r < c.b - 0.15 && c.g < c.b - 0.08; }

// A view's rectangle in its window's base coordinates.
UXRect inWindow(UXView* view, UXRect rect) { return view->convertRectToView(rect, nullptr); }

std::string describeRecords(const std::vector<UXLayoutRecord>& records)
{
    std::string text;
    for (const UXLayoutRecord& r : records)
        text += r.description() + "\n";
    return text;
}

// Links are not archived: a copied table or outline gets the fixture's data source and delegate
// again (and a table sizes itself to the rows they give).
void reconnect(UXObject* copy, ListOwner* owner)
{
    auto* scroll = dynamic_cast<UXScrollView*>(copy);
    auto* table = scroll ? dynamic_cast<UXTableView*>(scroll->documentView()) : nullptr;
    if (!table)
        return;
    table->setDataSource(owner);
    table->setDelegate(owner);
    table->reloadData();
}

std::string json(const UXObject* archive)
{
    return UXPropertyList::JSONStringWithPropertyList(archive).value_or("(not a property list)");
}

} // namespace

TEST(UXToolkitFixtureLayout, EveryClassLoadsAndDrawsWhatItShowsAtBothScales)
{
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        UITestDriver driver;
        UXLayoutCheck::setEnabled(true);
        UXLayoutCheck::takeRecords();
        Fixture f = loadFixture(driver, scale);
        ASSERT_TRUE(f.root);
        ToolkitFixtureOwner* o = f.owner;
        ASSERT_TRUE(o->table && o->outline && o->split && o->tabs && o->tabless && o->segments && o->level &&
                    o->spinner && o->combo && o->popup && o->sheetController);
        UXWindow* w = f.window;

        o->table->selectRowIndexes({2}, false);
        driver.advance(0);
        UXRef<UXGraphicsContext> shot = driver.snapshot(w);
        auto at = [&](UXPoint p) { return UITestDriver::pixel(shot, w, p); };

        // The table: the selected row, the header's title, row 1's check box on and row 0's
        // off, the icon column's image.
        EXPECT_TRUE(isBlue(at(rowPoint(2, 3)))) << "the selected row";
        EXPECT_TRUE(isWhite(at(rowPoint(3, 3))));
        // Its text is white on the selection, the next row's dark on white.
        const UXRect selectedText = UXMakeRect(14, rowPoint(2, 0).y - 5, 60, 10);
        EXPECT_GT(darkest(shot, w, selectedText), 0.4) << "no dark text on the selection";
        bool whiteInk = false;
        for (double x = UXMinX(selectedText); x < UXMaxX(selectedText) && !whiteInk; x += 0.5)
            for (double y = UXMinY(selectedText); y < UXMaxY(selectedText) && !whiteInk; y += 0.5)
                whiteInk = isWhite(at(UXMakePoint(x, y)));
        EXPECT_TRUE(whiteInk) << "the selected row's text";
        EXPECT_LT(darkest(shot, w, UXMakeRect(14, rowPoint(3, 0).y - 5, 60, 10)), 0.3);
        EXPECT_LT(darkest(shot, w, UXMakeRect(14, 414, 30, 13)), 0.45) << "header title";
        EXPECT_GT(darkest(shot, w, UXMakeRect(169, rowPoint(0, 1).y - 3, 6, 6)), 0.9) << "check box off";
        EXPECT_LT(darkest(shot, w, UXMakeRect(169, rowPoint(1, 1).y - 3, 6, 6)), 0.5) << "check box on";
        EXPECT_TRUE(isWhite(at(UXMakePoint(172, rowPoint(2, 1).y)))) << "the selected row's box is not pressed";
        EXPECT_TRUE(isRed(at(rowPoint(0, 2)))) << "icon";
        // The outline's first row has a triangle; its text is drawn.
        const UXRect outlineRow = inWindow(o->outline, o->outline->rectOfRow(0));
        EXPECT_LT(darkest(shot, w, UXMakeRect(UXMinX(outlineRow) + 3, UXMidY(outlineRow) - 4, 8, 8)), 0.6)
            << "a triangle";

        // The tab view: the selected tab on the tint, the other tab's label in dark text, the
        // selected page's text; the tabless view shows its selected page only.
        const UXRect stereo = inWindow(o->tabs, o->tabs->rectForTabAtIndex(0));
        const UXRect mono = inWindow(o->tabs, o->tabs->rectForTabAtIndex(1));
        EXPECT_TRUE(isBlue(at(UXMakePoint(UXMinX(stereo) + 4, UXMidY(stereo)))));
        EXPECT_LT(darkest(shot, w, UXInsetRect(mono, 4, 3)), 0.45) << "the tab label";
        EXPECT_GT(darkest(shot, w, UXMakeRect(UXMinX(mono) + 1, UXMidY(mono) - 1, 2, 2)), 0.6)
            << "a bare tab's background";
        EXPECT_EQ(o->tabless->subviews().size(), 1u);
        EXPECT_LT(darkest(shot, w, inWindow(o->tabless, UXMakeRect(4, 15, 140, 20))), 0.45) << "the tabless page";

        // The selected segment on the tint, the others not.
        const UXRect mid = inWindow(o->segments, o->segments->segmentedCell()->rectForSegment(1, o->segments->bounds()));
        const UXRect low = inWindow(o->segments, o->segments->segmentedCell()->rectForSegment(0, o->segments->bounds()));
        EXPECT_TRUE(isBlue(at(UXMakePoint(UXMinX(mid) + 4, UXMidY(mid))))) << "the selected segment";
        EXPECT_FALSE(isBlue(at(UXMakePoint(UXMinX(low) + 4, UXMidY(low)))));

        // The level, 7 of 10 with warning 5 and critical 8: yellow up to 70 %, unlit after.
        const UXRect level = inWindow(o->level, o->level->bounds());
        EXPECT_TRUE(isYellow(at(UXMakePoint(UXMinX(level) + level.size.width * 0.35, UXMidY(level)))));
        EXPECT_FALSE(isYellow(at(UXMakePoint(UXMinX(level) + level.size.width * 0.9, UXMidY(level)))));

        // The stopped spinner is displayed; the combo box shows its selected item; the pop-up
        // its selected title; the split view its divider between the panes.
        EXPECT_LT(darkest(shot, w, inWindow(o->spinner, o->spinner->bounds())), 0.88) << "the spinner";
        EXPECT_EQ(o->combo->stringValue()->UTF8String(), "48000");
        EXPECT_LT(darkest(shot, w, inWindow(o->combo, UXMakeRect(4, 4, 40, 16))), 0.45) << "the combo box's text";
        EXPECT_LT(darkest(shot, w, inWindow(o->popup, UXMakeRect(8, 4, 40, 14))), 0.45) << "the pop-up's title";
        const UXRect divider = inWindow(o->split, o->split->rectOfDividerAtIndex(0));
        EXPECT_FALSE(isWhite(at(UXMakePoint(UXMidX(divider), UXMidY(divider) + 20)))) << "the divider";
        EXPECT_TRUE(PixelDifference::ofRedraws(w).count == 0) << PixelDifference::ofRedraws(w).description();

        // The open cascade: a scripted path opens every level, highlighted along the path, with
        // the tick of the on item at the third level.
        bool chosen = false;
        UXMenu::answerNextMenuWithPath({"Strings", "Ensembles", "Chamber"}, 0.5,
                                       [&](UXMenuItem* item, const std::string&) { chosen = item != nullptr; });
        driver.click(w, inWindow(o->popup, UXMakeRect(50, 11, 1, 1)).origin);
        std::vector<UXMenuWindow*> open;
        for (UXMenuWindow* m = o->popup->menu()->menuWindow(); m; m = m->submenuWindow())
            open.push_back(m);
        ASSERT_EQ(open.size(), 3u);
        shot = driver.snapshot(w);
        const char* path[] = {"Strings", "Ensembles", "Chamber"};
        for (size_t level = 0; level < 3; ++level) {
            UXMenuView* view = open[level]->menuView();
            const long index = open[level]->menu()->indexOfItemWithTitle(path[level]);
            ASSERT_GE(index, 0);
            const UXRect item = view->rectOfItemAtIndex(size_t(index));
            const UXPoint p = w->convertPointFromScreen(
                open[level]->convertPointToScreen(view->convertPointToView(UXMakePoint(UXMinX(item) + 3, UXMidY(item)), nullptr)));
            EXPECT_TRUE(isHighlight(at(p))) << "level " << level << " of the open cascade";
        }
        driver.writePNG(w, "toolkit-fixture-cascade-" + std::to_string(int(scale)) + "x");
        driver.advance(0.5);
        EXPECT_TRUE(chosen);
        EXPECT_EQ(o->popup->menu()->menuWindow(), nullptr);

        // The sheet window of the controller: loaded with the layout, not shown, drawing its
        // field's text and its button's title.
        UXWindow* sheet = o->sheetController->window();
        ASSERT_TRUE(dynamic_cast<UXPanel*>(sheet));
        EXPECT_FALSE(sheet->isVisible());
        EXPECT_EQ(sheet->title()->UTF8String(), "Add Host");
        sheet->setBackingScaleFactor(scale);
        UXRef<UXGraphicsContext> sheetShot = driver.snapshot(sheet);
        EXPECT_LT(darkest(sheetShot, sheet, UXMakeRect(24, 64, 60, 14)), 0.45) << "the field's text";
        EXPECT_LT(darkest(sheetShot, sheet, UXMakeRect(226, 20, 28, 12)), 0.45) << "the button's title";
        driver.writePNG(sheet, "toolkit-fixture-sheet-" + std::to_string(int(scale)) + "x");
        driver.writePNG(w, "toolkit-fixture-" + std::to_string(int(scale)) + "x");

        const std::vector<UXLayoutRecord> records = UXLayoutCheck::takeRecords();
        UXLayoutCheck::setEnabled(false);
        EXPECT_TRUE(records.empty()) << describeRecords(records);
    }
}

TEST(UXToolkitFixtureLayout, KeyedArchivingKeepsEverySettingOfEveryClass)
{
    UITestDriver driver;
    Fixture f = loadFixture(driver, 1);
    ASSERT_TRUE(f.root);
    ToolkitFixtureOwner* o = f.owner;
    UXRef<UXWindow> sheet(o->sheetController->window());
    ASSERT_TRUE(sheet);

    // Each object's archive, unarchived and archived again, is the same archive: nothing is lost
    // on the way in or out.
    const std::vector<UXRef<UXObject>> objects = {
        o->scroll.get(),   o->outline->enclosingScrollView(), o->split.get(),  o->tabs.get(),
        o->tabless.get(),  o->segments.get(),                 o->level.get(),  o->spinner.get(),
        o->combo.get(),    o->popup.get(),                    o->popup->menu(), sheet.get()};
    for (const UXRef<UXObject>& object : objects) {
        SCOPED_TRACE(object->className());
        UXRef<UXDictionary> archive = UXKeyedArchiver::archivedDictionaryWithRootObject(object);
        ASSERT_TRUE(archive);
        UXRef<UXError> error;
        UXRef<UXObject> copy = UXKeyedUnarchiver::unarchiveObjectWithDictionary(archive, &error);
        ASSERT_TRUE(copy) << (error ? error->description()->UTF8String() : "");
        EXPECT_STREQ(copy->className(), object->className());
        reconnect(copy, o);
        UXRef<UXDictionary> again = UXKeyedArchiver::archivedDictionaryWithRootObject(copy);
        EXPECT_EQ(json(again), json(archive));
    }

    // The copies draw what the originals draw: each control alone in a window of its size, the
    // table's scroll view with the data source given again. (Tab views are left out: their
    // items' views are plain views, which are not archived.)
    const std::vector<UXRef<UXView>> views = {o->scroll.get(), o->segments.get(), o->level.get(),
                                              o->spinner.get(), o->combo.get(), o->popup.get()};
    for (double scale : {1.0, 2.0})
        for (const UXRef<UXView>& view : views) {
            SCOPED_TRACE(testing::Message() << view->className() << " at " << scale);
            UXRef<UXDictionary> archive = UXKeyedArchiver::archivedDictionaryWithRootObject(view);
            UXRef<UXView> copy = ux_dynamic_cast<UXView>(UXKeyedUnarchiver::unarchiveObjectWithDictionary(archive, nullptr));
            ASSERT_TRUE(copy);
            auto shoot = [&](UXView* shown, std::function<void()> connect) {
                UXRef<UXView> keep(shown);
                UXView* parent = shown->superview();
                const UXRect frame = shown->frame();
                UXRef<UXWindow> alone =
                    driver.makeWindow(UXMakeRect(0, 0, frame.size.width, frame.size.height), UXWindowStyleMaskBorderless);
                alone->setBackgroundColor(UXColor::whiteColor());
                alone->setBackingScaleFactor(scale);
                shown->setFrameOrigin(UXZeroPoint);
                alone->contentView()->addSubview(shown);
                if (connect)
                    connect();
                driver.advance(0);
                UXRef<UXGraphicsContext> shot = driver.snapshot(alone);
                shown->removeFromSuperview();
                shown->setFrameOrigin(frame.origin);
                if (parent)
                    parent->addSubview(shown);
                alone->close();
                return shot;
            };
            UXRef<UXGraphicsContext> original = shoot(view, {});
            UXRef<UXGraphicsContext> copied = shoot(copy, [&] { reconnect(copy, o); });
            const PixelDifference difference = PixelDifference::between(original.get(), copied.get());
            EXPECT_EQ(difference.count, 0u) << difference.description();
        }
}

TEST(UXToolkitFixtureLayout, TheLoaderFuzzTargetsSeedLoadsEveryClassWithAnyOwner)
{
    // The seed is the fixture without the owner's connections: the fuzzer starts from a layout
    // that loads through every class's decoder and connection, not one that fails early.
    registerOwner();
    const char* source = std::getenv("TESSEL_SOURCE_DIR");
    const std::string path = std::string(source ? source : ".") + "/fuzz/corpus/layout_resource/toolkit_fixture.json";
    std::ifstream file(path);
    ASSERT_TRUE(file) << path;
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    UXRef<UXObject> owner = UX::make<UXObject>();
    UXRef<UXArray> objects = UXLayoutLoader::loadLayoutFromJSON(text, owner, "ToolkitFixtureSeed");
    ASSERT_TRUE(objects);
    ASSERT_EQ(objects->count(), 3u);
    auto* controller = objects->objectAtIndexAs<UXWindowController>(2);
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->window(), objects->objectAtIndexAs<UXWindow>(1)) << "the controller's window outlet";
    std::set<std::string> classes;
    std::function<void(UXView*)> walk = [&](UXView* view) {
        classes.insert(view->className());
        for (const UXRef<UXView>& subview : view->subviews())
            walk(subview);
    };
    walk(objects->objectAtIndexAs<UXView>(0));
    for (const char* name : {"UXScrollView", "UXTableView", "UXOutlineView", "UXSplitView", "UXTabView",
                             "UXSegmentedControl", "UXLevelIndicator", "UXProgressIndicator", "UXComboBox",
                             "UXPopUpButton", "UXTableHeaderView", "UXClipView", "UXScroller"})
        EXPECT_TRUE(classes.count(name)) << name;
}
