// Windows in layout resources and window controllers: a controller's own sheet layout loaded once
// on first use (window outlet connected, windowDidLoad sent once, nothing shown), a sheet window
// that an object of an editor's layout holds as an outlet, window entries that cannot be loaded,
// windows through keyed archiving, and the key view loop of a layout's window.

#include "platform/base/UXClassRegistry.h"
#include "platform/base/UXData.h"
#include "platform/base/UXMake.h"
#include "platform/resources/UXBundle.h"
#include "platform/resources/UXKeyedArchiver.h"
#include "platform/resources/UXKeyedUnarchiver.h"
#include "platform/resources/UXLayoutLoader.h"
#include "platform/resources/UXWindowController.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXFieldEditor.h"
#include "platform/ui/UXPanel.h"
#include "platform/ui/UXTextField.h"
#include "tests/platform/resources/LayoutFixtureBundle.h"
#include "tests/support/LogCapture.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Stands in for an application's own sheet controller: the layout name comes from the overridden
// windowNibName, so no name is passed when it is made. It records how often windowDidLoad ran and
// which window was there at that moment, and the tests read both afterwards.
class FixtureSheetController : public UXWindowController {
    UX_CLASS(FixtureSheetController, UXWindowController)
public:
    UXRef<UXString> windowNibName() const override { return UXStr("FixtureSheet"); }
    void windowDidLoad() override
    {
        ++didLoad;
        // Asks for the window from inside the load. The call has to return the window already
        // connected and not begin a second load, which is why the tests expect this pointer to
        // equal the loaded window and didLoad to stay at 1.
        windowAtDidLoad = window();
    }
    void setNameField(UXTextField* field) { nameField = field; }

    int didLoad = 0;
    UXWindow* windowAtDidLoad = nullptr;
    // Filled by the layout loader through setNameField, under the outlet name given in
    // registerFixtures; empty until a layout has been loaded with this controller as its owner.
    UXRef<UXTextField> nameField;
};

// An object of an editor's layout that holds a sheet window (as the editors' sheet controllers do).
class SheetHolder : public UXObject {
    UX_CLASS(SheetHolder, UXObject)
public:
    // Called by the loader for the "sheet" outlet. Storing into a UXRef gives the holder its own
    // reference to the window, beside the one in the array of loaded objects.
    void setSheet(UXWindow* window) { sheet = window; }
    UXRef<UXWindow> sheet;
};

// Plays the "File's Owner" of the test layouts: it is passed to the loader, and connections with
// that source name end up in these setters.
class EditorOwner : public UXObject {
    UX_CLASS(EditorOwner, UXObject)
public:
    void setHolder(SheetHolder* value) { holder = value; }
    void setEditor(UXView* value) { editor = value; }
    UXRef<SheetHolder> holder;
    UXRef<UXView> editor;
};

// A plain view that takes the keyboard.
class FocusView : public UXView {
    UX_CLASS(FocusView, UXView)
public:
    bool acceptsFirstResponder() const override { return true; }
};

// Adds the fixture classes to the shared registry, so that layouts can name them in "$class" and
// in connections. The work hangs on the initialiser of a function-local static, so it runs on the
// first call and later calls do nothing; each test can therefore call it first, whichever tests
// run and in whatever order.
void registerFixtures()
{
    static bool done = [] {
        UXLayoutLoader::loadLayoutFromJSON(R"({"objects": []})", nullptr); // registers the toolkit's classes
        auto& registry = UXClassRegistry::shared();
        // The outlet string is the name a layout's connection uses, and the setter is what
        // receives the connected object. The two must agree with the layouts: a connection to
        // "nameField" finds its setter through this entry.
        registry.add(UXClassDescription::of<FixtureSheetController>("UXWindowController")
                         .withOutlet("nameField", &FixtureSheetController::setNameField));
        registry.add(UXClassDescription::of<SheetHolder>().withOutlet("sheet", &SheetHolder::setSheet));
        registry.add(UXClassDescription::of<EditorOwner>()
                         .withOutlet("holder", &EditorOwner::setHolder)
                         .withOutlet("editor", &EditorOwner::setEditor));
        registry.add(UXClassDescription::of<FocusView>("UXView").withFrameCreator<FocusView>());
        return true;
    }();
    (void)done;
}

UXRef<UXBundle> fixtureBundle() { return layoutFixtureBundle("org.tessel.test.windows"); }

} // namespace

TEST(UXWindowController, LoadsItsSheetLayoutOnceOnFirstUseWithoutShowingIt)
{
    registerFixtures();
    UITestDriver driver;
    UXRef<UXBundle> bundle = fixtureBundle();
    UXRef<FixtureSheetController> controller = UX::make<FixtureSheetController>();
    // The bundle has to be set before the first call of window(), because that call does the load
    // and looks for the layout there.
    controller->setBundle(bundle);
    EXPECT_FALSE(controller->isWindowLoaded()) << "nothing is loaded before the window is asked for";
    // With no separate owner given, the controller owns its layout itself, so the outlets,
    // nameField among them, are connected to the controller.
    EXPECT_EQ(controller->owner(), controller.get());

    // This first request triggers the load; the checks down to the second window() call describe
    // the state it leaves behind.
    UXWindow* window = controller->window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(controller->didLoad, 1);
    EXPECT_EQ(controller->windowAtDidLoad, window) << "the window outlet is connected before windowDidLoad";
    auto* panel = dynamic_cast<UXPanel*>(window);
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->styleMask(), uint32_t(UXWindowStyleMaskTitled));
    EXPECT_EQ(window->title()->UTF8String(), "Sheet Title");
    EXPECT_EQ(window->contentRect().size, UXMakeSize(240, 120));
    EXPECT_TRUE(panel->isFloatingPanel());
    EXPECT_EQ(window->level(), UXFloatingWindowLevel);
    // The content view fills the content area; its subviews stay where the layout puts them.
    ASSERT_EQ(window->contentView()->subviews().size(), 2u);
    EXPECT_EQ(window->contentView()->frame().size, UXMakeSize(240, 120));
    ASSERT_TRUE(controller->nameField);
    EXPECT_EQ(controller->nameField->window(), window);
    EXPECT_EQ(controller->nameField->frame(), UXMakeRect(20, 80, 200, 22));

    // A second request must hand back the same window. A reload would show up as another pointer
    // or as a didLoad of 2.
    EXPECT_EQ(controller->window(), window);
    EXPECT_EQ(controller->didLoad, 1) << "the layout is loaded once";

    // Shown on request; the OK button's action closes it through the controller.
    controller->showWindow(nullptr);
    EXPECT_TRUE(window->isVisible());
    // The button is found by its place in the layout, second in the content view. The earlier
    // assertion that there are two subviews is what makes index 1 valid.
    auto* ok = dynamic_cast<UXButton*>(window->contentView()->subviews()[1].get());
    ASSERT_NE(ok, nullptr);
    // Runs the button's action as a click would. The window disappears but stays the controller's
    // loaded window, so didLoad is still 1 after showing and closing.
    ok->performClick(nullptr);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(controller->didLoad, 1);
}

TEST(UXWindowController, AMissingLayoutIsTriedOnceAndGivesNoWindow)
{
    registerFixtures();
    UITestDriver driver;
    UXRef<UXBundle> bundle = fixtureBundle();
    UXRef<FixtureSheetController> other = UX::make<FixtureSheetController>();
    // A plain UXWindowController takes its layout name as an argument, here with a different
    // object as owner. The name matches no layout in the bundle, so the load must fail.
    UXRef<UXWindowController> controller = UX::make<UXWindowController>(UXStr("NoSuchSheet").get(), other.get());
    ASSERT_TRUE(controller);
    controller->setBundle(bundle);
    EXPECT_EQ(controller->owner(), other.get());
    // Capturing starts after the setup, so that the count below covers just the four calls that
    // follow.
    LogCapture log;
    EXPECT_EQ(controller->window(), nullptr);
    EXPECT_EQ(controller->window(), nullptr);
    controller->showWindow(nullptr);
    controller->close();
    // Both window() calls, showWindow and close had reason to want a window, yet there is one
    // message: the failed attempt is remembered and not repeated. The assertion also guards the
    // access to the first message.
    ASSERT_EQ(log.messages().size(), 1u);
    EXPECT_NE(log.messages()[0].find("Unable to load layout \"NoSuchSheet\""), std::string::npos);

    // With another owner, the layout's outlets go to the owner and its first window is the
    // controller's.
    UXRef<UXWindowController> owned = UX::make<UXWindowController>(UXStr("FixtureSheet").get(), other.get());
    owned->setBundle(bundle);
    // This must come before other->window(): asked while it has no window, the other controller
    // would start a load of its own, and the test could no longer tell who had done the loading.
    UXWindow* window = owned->window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(other->window(), window) << "the owner took the outlets, the window one included";
    // windowDidLoad belongs to the controller that performs the load, not to the owner that
    // receives the outlets, so the owner's counter stays at 0.
    EXPECT_EQ(other->didLoad, 0) << "the owner loaded nothing itself";
    EXPECT_TRUE(other->nameField);
    EXPECT_EQ(other->nameField->window(), window);
}

TEST(UXLayoutWindows, AnEditorsLayoutHoldsASheetWindowThroughAnObjectsOutlet)
{
    registerFixtures();
    UITestDriver driver;
    const char* layout = R"({
      "objects": [
        {"id": "editor", "$class": "UXView", "frame": "{{0, 0}, {300, 200}}"},
        {"id": "holder", "$class": "SheetHolder"},
        {"id": "sheet", "$class": "UXWindow", "styleMask": 3, "title": "Keys", "contentSize": "{200, 90}",
         "contentView": {"$class": "UXView", "subviews": [
           {"id": "field", "$class": "UXTextField", "frame": "{{10, 50}, {180, 22}}"}]}}
      ],
      "connections": [
        {"outlet": "editor", "source": "File's Owner", "destination": "editor"},
        {"outlet": "holder", "source": "File's Owner", "destination": "holder"},
        {"outlet": "sheet", "source": "holder", "destination": "sheet"},
        {"outlet": "nextKeyView", "source": "field", "destination": "editor"}
      ]
    })";
    UXRef<EditorOwner> owner = UX::make<EditorOwner>();
    // The owner passed here is what "File's Owner" means in the connections. The last connection
    // runs from a field inside the window to a view outside it, so ids have to resolve across the
    // window's boundary.
    UXRef<UXArray> objects = UXLayoutLoader::loadLayoutFromJSON(layout, owner);
    ASSERT_TRUE(objects);
    // The array holds the three top-level entries in the order listed: editor, holder, sheet. The
    // text field is nested in the window's content view and is not counted, and the sheet is
    // therefore at index 2.
    ASSERT_EQ(objects->count(), 3u);
    ASSERT_TRUE(owner->holder && owner->holder->sheet);
    UXWindow* sheet = owner->holder->sheet;
    EXPECT_EQ(sheet, objects->objectAtIndex(2));
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(sheet->styleMask(), uint32_t(UXWindowStyleMaskTitled | UXWindowStyleMaskClosable));
    EXPECT_EQ(sheet->contentRect().size, UXMakeSize(200, 90));
    ASSERT_EQ(sheet->contentView()->subviews().size(), 1u);
    EXPECT_EQ(sheet->contentView()->subviews()[0]->frame(), UXMakeRect(10, 50, 180, 22));
    EXPECT_EQ(sheet->contentView()->subviews()[0]->nextKeyView(), owner->editor.get())
        << "views in a window's content view are connected like any other";
}

TEST(UXLayoutWindows, WindowEntriesThatCannotBeLoadedFailTheLoad)
{
    registerFixtures();
    UITestDriver driver;
    // Each case gives the JSON of an "objects" array and the text its log message must contain.
    // That text starts with the path to the bad entry: "objects[0].subviews[0]" is the first
    // subview of the first object.
    struct Case {
        const char* objects;
        const char* reason;
    } cases[] = {
        {R"([{"$class": "UXWindow", "contentView": {"$class": "SheetHolder"}}])",
         "objects[0].contentView: a window's content view must be a view"},
        {R"([{"$class": "UXWindow", "contentView": {"$class": "NoSuchView"}}])",
         "objects[0].contentView: unknown class \"NoSuchView\""},
        {R"([{"$class": "UXPanel", "subviews": [{"$class": "UXView"}]}])",
         "objects[0].subviews: only a view has subviews"},
        {R"([{"$class": "UXView", "subviews": [{"$class": "UXWindow"}]}])",
         "objects[0].subviews[0]: a subview must be a view"},
    };
    for (const Case& c : cases) {
        // A fresh capture per case keeps the messages apart. One message is expected, so a failed
        // load reports its first problem and adds no follow-on errors.
        LogCapture log;
        UXRef<EditorOwner> owner = UX::make<EditorOwner>();
        const std::string json = std::string(R"({"objects": )") + c.objects + "}";
        EXPECT_FALSE(UXLayoutLoader::loadLayoutFromJSON(json, owner)) << c.objects;
        ASSERT_EQ(log.messages().size(), 1u) << c.objects;
        EXPECT_NE(log.messages()[0].find(c.reason), std::string::npos) << log.messages()[0];
    }
    // A malformed or absurd content size falls back to the default size.
    UXRef<UXArray> objects = UXLayoutLoader::loadLayoutFromJSON(
        R"({"objects": [{"$class": "UXWindow", "contentSize": "{-5, 10}"}, {"$class": "UXWindow", "contentSize": 12}]})",
        nullptr);
    // One window has a negative width, the other a number where a size string belongs. Neither
    // fails the load, and nothing is taken over in part: for {-5, 10} the valid height of 10 is
    // dropped too, giving 100 by 100.
    ASSERT_TRUE(objects);
    for (size_t i = 0; i < objects->count(); ++i)
        EXPECT_EQ(dynamic_cast<UXWindow*>(objects->objectAtIndex(i))->contentRect().size, UXMakeSize(100, 100));
}

TEST(UXLayoutWindows, AWindowAndAPanelKeepTheirSettingsThroughKeyedArchiving)
{
    registerFixtures();
    UITestDriver driver;
    UXRef<UXPanel> panel = UX::make<UXPanel>(UXMakeRect(0, 0, 320, 140), uint32_t(UXWindowStyleMaskTitled));
    panel->setTitle(UXStr("Settings"));
    panel->setFloatingPanel(true);
    panel->setWorksWhenModal(true);
    UXRef<UXData> data = UXKeyedArchiver::archivedDataWithRootObject(panel);
    ASSERT_TRUE(data);
    UXRef<UXObject> copy = UXKeyedUnarchiver::unarchiveObjectWithData(data);
    // A raw pointer into the object held by copy, which has to stay in scope for as long as
    // restored is used.
    auto* restored = dynamic_cast<UXPanel*>(copy.get());
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->styleMask(), uint32_t(UXWindowStyleMaskTitled));
    EXPECT_EQ(restored->title()->UTF8String(), "Settings");
    EXPECT_EQ(restored->contentRect().size, UXMakeSize(320, 140));
    EXPECT_TRUE(restored->isFloatingPanel());
    // This setting was never changed on the original, so it shows that the archive does not mix up
    // the panel's flags: two come back true and this one false.
    EXPECT_FALSE(restored->becomesKeyOnlyIfNeeded());
    EXPECT_TRUE(restored->worksWhenModal());
    EXPECT_FALSE(restored->isVisible());
}

namespace {

// The view the keyboard is in: the text field being edited, or the first responder.
UXView* focused(UXWindow* window)
{
    // While a text field is being edited, the first responder is a field editor with the field as
    // its delegate. Without this step a comparison with the field itself would fail during
    // editing.
    UXResponder* responder = window->firstResponder();
    if (auto* editor = dynamic_cast<UXFieldEditor*>(responder))
        if (auto* field = dynamic_cast<UXView*>(editor->delegate()))
            return field;
    // Reached for plain views such as FocusView. The result is null when the first responder is
    // not a view, for example when it is the window.
    return dynamic_cast<UXView*>(responder);
}

} // namespace

TEST(UXLayoutWindows, TheKeyViewLoopRunsTopToBottomThenLeftToRightAndTabFollowsIt)
{
    registerFixtures();
    UITestDriver driver;
    // Listed out of reading order, some inside a container; a label, a button, a hidden field and
    // a plain view take no part.
    const char* layout = R"({
      "objects": [
        {"id": "window", "$class": "UXWindow", "styleMask": 1, "contentSize": "{300, 200}",
         "contentView": {"$class": "UXView", "subviews": [
           {"id": "bottomRight", "$class": "UXTextField", "frame": "{{160, 20}, {100, 22}}"},
           {"id": "label", "$class": "UXTextField", "frame": "{{10, 160}, {100, 22}}", "editable": false,
            "selectable": false},
           {"id": "box", "$class": "UXView", "frame": "{{0, 60}, {300, 100}}", "subviews": [
             {"id": "middleRight", "$class": "FocusView", "frame": "{{160, 40}, {100, 22}}"},
             {"id": "middleLeft", "$class": "UXTextField", "frame": "{{10, 40}, {100, 22}}"},
             {"id": "hidden", "$class": "UXTextField", "frame": "{{10, 70}, {100, 22}}", "hidden": true}]},
           {"id": "topRight", "$class": "UXTextField", "frame": "{{160, 160}, {100, 22}}"},
           {"id": "button", "$class": "UXButton", "frame": "{{10, 120}, {60, 22}}"},
           {"id": "bottomLeft", "$class": "FocusView", "frame": "{{10, 20}, {100, 22}}"}]}}
      ]
    })";
    UXRef<UXArray> objects = UXLayoutLoader::loadLayoutFromJSON(layout, nullptr);
    ASSERT_TRUE(objects);
    UXRef<UXWindow> window(dynamic_cast<UXWindow*>(objects->objectAtIndex(0)));
    ASSERT_TRUE(window);
    UXView* content = window->contentView();
    // Indexes follow the order in which the layout lists the views, not their positions on screen.
    // The label (1) and the button (4) are left out, as they are not part of the loop.
    UXView* box = content->subviews()[2];
    UXView* topRight = content->subviews()[3];
    UXView* middleLeft = box->subviews()[1];
    UXView* middleRight = box->subviews()[0];
    UXView* hidden = box->subviews()[2];
    UXView* bottomLeft = content->subviews()[5];
    UXView* bottomRight = content->subviews()[0];
    // Positions are compared in the window's coordinates, with y growing upwards. The box starts
    // at y 60, so its views at 40 lie at 100 and the hidden one at 70 lies at 130. From the top
    // that gives topRight (160), hidden (130), middleLeft and middleRight (both 100, ordered by
    // x), then bottomLeft and bottomRight (both 20).
    window->recalculateKeyViewLoop();
    EXPECT_EQ(hidden->nextKeyView(), middleLeft) << "a hidden view stays in the loop, skipped while hidden";

    window->makeKeyAndOrderFront();
    ASSERT_TRUE(window->isKeyWindow());
    // Tab from the window itself starts at the loop's first view, and runs round the loop,
    // through text fields (whose editor ends the edit) and plain views alike.
    const std::vector<UXView*> order = {topRight, middleLeft, middleRight, bottomLeft, bottomRight, topRight};
    // Each press starts from the focus the previous one left, so the steps depend on each other.
    // Five visible stops need five presses; the sixth shows the wrap from bottomRight to topRight.
    for (size_t i = 0; i < order.size(); ++i) {
        driver.pressKey(UXKeyCodeTab);
        EXPECT_EQ(focused(window), order[i]) << "Tab " << i + 1;
    }
    // Starts at topRight, where the Tab run ended, so the first step wraps backwards to
    // bottomRight. The fifth returns to topRight, which the next check relies on.
    const std::vector<UXView*> back = {bottomRight, bottomLeft, middleRight, middleLeft, topRight};
    for (size_t i = 0; i < back.size(); ++i) {
        driver.pressKey(UXKeyCodeTab, UXEventModifierFlagShift);
        EXPECT_EQ(focused(window), back[i]) << "Shift-Tab " << i + 1;
    }
    // A shown view joins where it sits.
    hidden->setHidden(false);
    // The loop is not recalculated after the view is shown: it kept its place while hidden, and
    // Tab from topRight now stops there instead of passing on to middleLeft.
    driver.pressKey(UXKeyCodeTab);
    EXPECT_EQ(focused(window), hidden) << "hidden sits between topRight and middleLeft";
    // Command-Tab is not a move.
    ASSERT_TRUE(window->makeFirstResponder(middleRight));
    // The view in focus has a neighbour on either side in the loop, so a move in either direction
    // would be noticed.
    driver.pressKey(UXKeyCodeTab, UXEventModifierFlagCommand);
    EXPECT_EQ(focused(window), middleRight);
    window->close();
}
