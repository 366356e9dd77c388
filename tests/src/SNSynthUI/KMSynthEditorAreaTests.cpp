// The sampler editor area on the reference sampler unit: the panel opening, closing and
// switching it through the bundle's "OrvaneSynthEditor" layout, with fixture pages registered
// under the three page class names and their fixture layouts
// (tests/data/bundles/SamplerEditorArea); the unsaved-edits sheet, the footer buttons and their
// notifications, the failures, the compact-layout host masks, the saved view state and the page
// base's defaults.

#include "platform/base/UXClassRegistry.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXNumber.h"
#include "platform/resources/UXBundle.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/services/UXHostIdentity.h"
#include "platform/ui/UXAlert.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXMenu.h"
#include "platform/ui/UXMenuItem.h"
#include "platform/ui/UXModalAnswerSource.h"
#include "platform/ui/UXOutlineView.h"
#include "platform/ui/UXPopUpButton.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXTableColumn.h"
#include "platform/ui/UXTextField.h"
#include "platform/ui/UXWindow.h"
#include "src/SNSynthUI/Contollers/KMSynthEditorPageController.h"
#include "src/SNSynthUI/Contollers/KMSynthEditorViewController.h"
#include "src/SNSynthUI/Contollers/KMSynthPerformanceViewController.h"
#include "src/SNSynthUI/SNSynthCustomView.h"
#include "src/SNSynthUI/SNSynthEditorClasses.h"
#include "src/SNSynthUI/controls/KMCustomOutlineCell.h"
#include "src/utility/HostNeedsCompactLayout.h"
#include "tests/src/SNSynthUI/SamplerEditorFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using Panel = KMSynthPerformanceViewController;
using Container = KMSynthEditorViewController;

// What the fixture pages are asked, in order, as "<page number>:<hook>".
std::vector<std::string> gCalls;

// A page that records its hooks and answers what a test sets: unsaved edits (with a "Continue" /
// "Discard" alert), the two button states. It is its outline's data source: a title row and
// one item.
class FixturePage : public KMSynthEditorPageController, public UXOutlineViewDataSource {
    UX_CLASS(FixturePage, KMSynthEditorPageController)
public:
    // The page's number in `Container::kPages`, 1 to 3. It prefixes each recorded hook, so a test
    // can tell the leaving page's calls from the arriving page's.
    virtual int number() const = 0;
    // Appends to the one global list, so calls on two pages keep their common order and stay
    // readable after a page is released. Page 3 recording "cleanup" gives "3:cleanup".
    void record(const std::string& hook) { gCalls.push_back(std::to_string(number()) + ":" + hook); }

    // The page answers for its own outline rows, so the container's outline must end up with this
    // very object as its data source.
    UXObject* dataSource() override
    {
        record("dataSource");
        return this;
    }
    UXObject* delegate() override
    {
        record("delegate");
        return super::delegate();
    }
    // The hook is const and `record` is not, hence the cast. A test that asks for the menu itself
    // adds an entry to `gCalls` too.
    UXMenu* actionMenu() const override
    {
        const_cast<FixturePage*>(this)->record("actionMenu");
        return super::actionMenu();
    }
    // A null arbitrator gets its own wording, so a list that expects "setArbitrator" also proves
    // that a real one was passed.
    void setArbitrator(SNArbitrator* a) override
    {
        record(a ? "setArbitrator" : "setArbitrator(none)");
        super::setArbitrator(a);
    }
    void setInitialOutlineSelection(UXOutlineView* o) override
    {
        record(o ? "setInitialOutlineSelection" : "setInitialOutlineSelection(none)");
        super::setInitialOutlineSelection(o);
    }
    // Answers the flag a test sets. `controllerAbortEditing` clears it, so the same page asked
    // again after an abort says no and lets a switch go on.
    bool hasUnsavedEdits() override
    {
        record("hasUnsavedEdits");
        return unsaved;
    }
    // The order of the buttons matters: the first one added keeps the edits and the second
    // discards them, and the sheet test relies on that.
    UXRef<UXAlert> alertForUnsavedEdits() override
    {
        record("alertForUnsavedEdits");
        UXRef<UXAlert> alert = UX::make<UXAlert>();
        alert->setMessageText("The mapping is not saved.");
        alert->setInformativeText("Discard it?");
        alert->addButtonWithTitle("Continue");
        alert->addButtonWithTitle("Discard");
        return alert;
    }
    void controllerAbortEditing() override
    {
        record("controllerAbortEditing");
        unsaved = false;
    }
    bool addButtonEnabled() override
    {
        record("addButtonEnabled");
        return addEnabled;
    }
    bool removeButtonEnabled() override
    {
        record("removeButtonEnabled");
        return removeEnabled;
    }
    void addButtonPressed(UXObject* sender) override
    {
        record("addButtonPressed");
        pressedBy = sender;
    }
    void removeButtonPressed(UXObject* sender) override
    {
        record("removeButtonPressed");
        pressedBy = sender;
    }
    // Recorded before the callback runs, so the callback finds "makeReady" already in the list.
    // Unlike `cleanup` and `refreshUI`, it does not go on to the base.
    void makeReady() override
    {
        record("makeReady");
        if (onMakeReady)
            onMakeReady(this);
    }
    void cleanup() override
    {
        record("cleanup");
        super::cleanup();
    }
    void refreshUI() override
    {
        record("refreshUI");
        super::refreshUI();
    }
    // The size becomes part of the entry, with fractions cut off: bounds of 300.5 by 200 give
    // "resizeEditorForBounds 300x200". The origin is not recorded.
    void resizeEditorForBounds(UXRect bounds) override
    {
        record("resizeEditorForBounds " + std::to_string(int(bounds.size.width)) + "x" +
               std::to_string(int(bounds.size.height)));
        super::resizeEditorForBounds(bounds);
    }
    // Posts with the page as the sender, which is what lets the container tell the shown page's
    // notifications from those of another page.
    void post(UXString* name) { UXNotificationCenter::defaultCenter()->postNotificationName(name, this); }

    // A flat outline: the null item is the root and has two children, and neither row has children
    // of its own.
    int outlineViewNumberOfChildrenOfItem(UXOutlineView*, UXObject* item) override { return item ? 0 : 2; }
    UXRef<UXObject> outlineViewChild(UXOutlineView*, int index, UXObject*) override
    {
        return index == 0 ? UXRef<UXObject>(titleRow) : UXRef<UXObject>(itemRow);
    }
    // The title row is a string and shows itself. The other row is a bare object with no text, so
    // it shows a fixed word.
    UXRef<UXObject> outlineViewObjectValueForTableColumn(UXOutlineView*, UXTableColumn*, UXObject* item) override
    {
        return item == titleRow.get() ? UXRef<UXObject>(titleRow) : UXRef<UXObject>(UXStr("item"));
    }

    // With these defaults a page can be replaced without a sheet, and both footer buttons stay
    // disabled until a test says otherwise.
    bool unsaved = false, addEnabled = false, removeEnabled = false;
    // Kept for comparing with a button's address and not owned.
    UXObject* pressedBy = nullptr;
    std::function<void(FixturePage*)> onMakeReady;
    // The rows are kept as members so that each request returns the same object; the object value
    // above compares the title row by address. The string counts as a title row for the page base,
    // which refuses to select it, while the plain object can be selected.
    UXRef<UXString> titleRow = UXStr("TITLE");
    UXRef<UXObject> itemRow = UX::make<UXObject>();
};

class FixtureParametersPage : public FixturePage {
    UX_CLASS(FixtureParametersPage, FixturePage)
public:
    int number() const override { return 1; }
};
class FixtureConnectionsPage : public FixturePage {
    UX_CLASS(FixtureConnectionsPage, FixturePage)
public:
    int number() const override { return 2; }
};
class FixtureZonesPage : public FixturePage {
    UX_CLASS(FixtureZonesPage, FixturePage)
public:
    int number() const override { return 3; }
};
// Registered under a page's name, it makes something that is no page.
class NotAPage : public UXObject {
    UX_CLASS(NotAPage, UXObject)
public:
    // Succeeds, so the object does get made and the load has to fail on its type.
    bool init() override { return true; }
};

// Without TESSEL_SOURCE_DIR the path is relative, so the tests must then run from the source root.
UXRef<UXBundle> areaBundle()
{
    const char* source = std::getenv("TESSEL_SOURCE_DIR");
    const std::string root = source ? source : ".";
    return UX::make<UXBundle>(std::string_view("org.tessel.test.samplereditorarea"),
                              std::string_view(root + "/tests/data/bundles/SamplerEditorArea"));
}

// Describes T but files it under another class's name. Looking up that name in the registry then
// makes a T, which is how a fixture stands in for a page class.
template <class T>
UXClassDescription registeredAs(const char* name)
{
    UXClassDescription d = UXClassDescription::of<T>(KMSynthEditorPageController::staticClassName());
    d.name = name;
    return d;
}

// Puts the fixture pages (and their bundle) in place of the three page classes for its lifetime
// and gives back what was registered before.
class FixturePages {
public:
    // Saves what is registered, sends each page class name to the given bundle for its layout,
    // then registers the fixtures twice: under their own names and under the names of the page
    // classes.
    explicit FixturePages(UXBundle* bundle)
    {
        UXClassRegistry& registry = UXClassRegistry::shared();
        for (const KMSynthEditorPage& page : Container::kPages) {
            const UXClassDescription* previous = registry.find(page.pageClassName);
            // Copied by value, because the entry under this name is replaced further down. An
            // empty optional marks a name that had no class.
            mPrevious.push_back(previous ? std::optional<UXClassDescription>(*previous) : std::nullopt);
            UXBundle::registerClass(page.pageClassName, bundle);
        }
        // The layouts connect outlets by the made object's own class.
        registry.add(UXClassDescription::of<FixtureParametersPage>(KMSynthEditorPageController::staticClassName()));
        registry.add(UXClassDescription::of<FixtureConnectionsPage>(KMSynthEditorPageController::staticClassName()));
        registry.add(UXClassDescription::of<FixtureZonesPage>(KMSynthEditorPageController::staticClassName()));
        // The position is the link: fixture 0 goes with `kPages[0]` and answers number 1, and so
        // on. The destructor and the tests that index `kPages` by number minus one rely on this
        // order.
        mFixtures = {registeredAs<FixtureParametersPage>(Container::kPages[0].pageClassName),
                     registeredAs<FixtureConnectionsPage>(Container::kPages[1].pageClassName),
                     registeredAs<FixtureZonesPage>(Container::kPages[2].pageClassName)};
        for (const UXClassDescription& fixture : mFixtures)
            registry.add(fixture);
    }
    // Where no page class was registered before, the plain fixture stays: a test may have put
    // another description under the name meanwhile.
    ~FixturePages()
    {
        for (size_t i = 0; i < 3; ++i) {
            UXClassRegistry::shared().add(mPrevious[i] ? *mPrevious[i] : mFixtures[i]);
            // The bundle is not among the saved things: the page names go back to the editors
            // bundle whatever they had before.
            UXBundle::registerClass(Container::kPages[i].pageClassName, UXBundle::editorsBundle());
        }
    }

private:
    // In the order of `kPages`, as the destructor reads it with the same index as `mFixtures`.
    std::vector<std::optional<UXClassDescription>> mPrevious;
    std::vector<UXClassDescription> mFixtures;
};

// Collects the dialog trace's lines while it lives.
struct TraceLines {
    TraceLines()
    {
        // The hook keeps `this`, so the object must stay where it is while it lives. Each traced
        // line is a JSON document of its own, and one that does not parse throws.
        UXModalAnswerSource::setTraceHook([this](const std::string& line) { lines.push_back(nlohmann::json::parse(line)); });
    }
    // An empty hook takes the place of ours, so that nothing calls into `lines` once it is gone.
    ~TraceLines() { UXModalAnswerSource::setTraceHook({}); }
    std::vector<nlohmann::json> lines;
};

// A null target view means window coordinates, which is what the driver's clicks take. For bounds
// of 20 by 10 at the origin, the point (10, 5) is converted.
UXPoint centreOf(UXView* view)
{
    return view->convertPointToView(UXMakePoint(UXMidX(view->bounds()), UXMidY(view->bounds())), nullptr);
}

class EditorAreaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes before the fixture pages, so that nothing it registers can take their place
        // afterwards.
        SNSynthRegisterEditorClasses();
        bundle = areaBundle();
        pages.emplace(bundle.get());
        // The list is global and still holds what the previous test recorded.
        gCalls.clear();
        // A fatal failure inside `open` would only leave that function; the wrapper ends the
        // set-up as well, before the members below are read.
        ASSERT_NO_FATAL_FAILURE(editor.open(driver));
        panel = editor.panel;
        view = editor.view;
        window = editor.window;
        // Tall enough for the open area: the top view grows within it (a host's window follows).
        window->setContentSize(UXMakeSize(790, 700));
        ASSERT_NE(strip(), nullptr);
        ASSERT_NE(button("disclosure"), nullptr);
    }
    void TearDown() override
    {
        // The editor closes while the fixture classes and their bundle are still registered; the
        // registrations go back after it.
        editor.close();
        view = nullptr;
        pages.reset();
        // One test points the container's own layout at an empty bundle. `FixturePages` covers the
        // page names alone, so this name is put back here.
        UXBundle::registerClass(Container::staticClassName(), UXBundle::editorsBundle());
    }

    // The strip has no accessor that the tests use; it is taken as the view that holds the
    // disclosure button, and is null if that button is not found.
    UXView* strip() const { return button("disclosure") ? button("disclosure")->superview() : nullptr; }
    // The panel's editor-strip buttons, found by their action.
    UXButton* button(const char* which) const
    {
        // Any name other than the first three falls through to the grid button's action, so a
        // misspelt name finds the grid button and not null.
        const std::string action = std::string(which) == "disclosure"    ? "ToggleEditor:"
                                   : std::string(which) == "parameters"  ? "EditPerformanceParameters:"
                                   : std::string(which) == "connections" ? "EditInstrumentConnections:"
                                                                         : "EditGroupsAndZones:";
        return findButton(panel->ownedView(), action);
    }
    // Searches depth first, the view itself before its subviews, and returns the first match or
    // null.
    static UXButton* findButton(UXView* v, const std::string& action)
    {
        if (auto* b = dynamic_cast<UXButton*>(v); b && b->actionName() == action)
            return b;
        for (const UXRef<UXView>& s : v->subviews())
            if (UXButton* found = findButton(s.get(), action))
                return found;
        return nullptr;
    }
    // In the order of the page numbers, so {0, 1, 0} means page 2. The three buttons must exist,
    // as they are used without a check.
    std::vector<int> pageButtonStates() const
    {
        return {button("parameters")->state(), button("connections")->state(), button("grid")->state()};
    }
    // Looks at the strip's direct subviews and takes the first text field; with none there it
    // gives an empty string.
    std::string editorLabel() const
    {
        for (const UXRef<UXView>& s : strip()->subviews())
            if (auto* field = dynamic_cast<UXTextField*>(s.get()))
                return field->stringValue()->UTF8String();
        return "";
    }
    Container* container() const { return panel->editorController(); }
    // Null when the area is closed, when no page is current, or when the current page is not one
    // of the fixtures.
    FixturePage* page() const { return container() ? dynamic_cast<FixturePage*>(container()->controller()) : nullptr; }
    // Null when the area is closed, and also when the container exists but its layout could not be
    // loaded.
    UXView* area() const { return container() ? container()->ownedView() : nullptr; }

    UITestDriver driver;
    // Declared before `pages`, which hands out plain pointers to it, so that it is destroyed
    // later.
    UXRef<UXBundle> bundle;
    // Optional, so that it can be made after the editor classes are registered and ended at a
    // chosen point of `TearDown`.
    std::optional<FixturePages> pages;
    SamplerEditorFixture editor;
    UXRef<UXWindow> window;
    UXRef<SNSynthCustomView> view;
    Panel* panel = nullptr;
};

TEST_F(EditorAreaTest, TheDisclosureOpensTheLayersPageBelowThePanelAndClosingGivesTheFrameBack)
{
    UXView* p = panel->ownedView();
    const UXRect start = p->frame();
    const uint32_t stripMask = strip()->autoresizingMask();
    // No page has been opened yet, and 0 is the number that says so. Opening the area from this
    // state has to pick a page by itself.
    ASSERT_EQ(panel->lastEditor(), 0);
    ASSERT_NE(panel->actionPopupButton(), nullptr);
    EXPECT_FALSE(panel->actionPopupButton()->menu()->itemWithTag(1)->isEnabled());

    panel->ToggleEditor(button("disclosure"));
    ASSERT_NE(container(), nullptr);
    ASSERT_NE(area(), nullptr);
    const double h = area()->frame().size.height;
    EXPECT_EQ(h, 470);
    EXPECT_EQ(panel->lastEditor(), 3);
    EXPECT_TRUE(panel->showEditor());
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(page()->number(), 3) << "the layers-and-zones page before any page was opened";
    // The panel grows downwards: its top edge stays and its origin drops by the area's height.
    // Starting at y 0 with h at 470, it stands at y -470 and is 470 taller until the next turn.
    EXPECT_EQ(p->frame(), UXMakeRect(start.origin.x, start.origin.y - h, start.size.width, start.size.height + h));
    EXPECT_EQ(area()->frame(), UXMakeRect(0, 0, start.size.width, h));
    EXPECT_EQ(area()->superview(), p);
    EXPECT_EQ(strip()->autoresizingMask(), stripMask);
    EXPECT_DOUBLE_EQ(strip()->frame().origin.y, h) << "the strip stays above the new band";
    EXPECT_EQ(editorLabel(), "Hide Editor");
    // The method was called directly and nothing was clicked, so the button never switched its own
    // state; the click test shows the other case.
    EXPECT_EQ(button("disclosure")->state(), UXOffState) << "the sender's own state is left to it";
    EXPECT_EQ(pageButtonStates(), (std::vector<int>{0, 0, 1}));
    EXPECT_TRUE(panel->actionPopupButton()->menu()->itemWithTag(1)->isEnabled());

    // At the next turn the top view takes the panel's height, with the panel back at its bottom.
    driver.advance(0.01);
    EXPECT_EQ(view->frame().size.height, start.size.height + h);
    EXPECT_EQ(p->frame(), UXMakeRect(0, 0, start.size.width, start.size.height + h));

    // Weak references, taken while the area is open, can show after closing that the container and
    // its page are really gone.
    UXWeak<Container> first(container());
    UXWeak<FixturePage> firstPage(page());
    gCalls.clear();
    panel->ToggleEditor(button("disclosure"));
    // The mirror of opening: the bottom edge moves up by h and the top edge stays, so the panel
    // stands at y 470 until the top view shrinks at the next turn.
    EXPECT_EQ(p->frame(), UXMakeRect(0, h, start.size.width, start.size.height));
    EXPECT_FALSE(panel->showEditor());
    EXPECT_EQ(container(), nullptr);
    EXPECT_EQ(first.lock(), nullptr) << "the container is released";
    EXPECT_EQ(firstPage.lock(), nullptr) << "and its page";
    EXPECT_EQ(gCalls, std::vector<std::string>{}) << "the page goes without cleanup";
    EXPECT_EQ(pageButtonStates(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(editorLabel(), "Show Editor");
    EXPECT_EQ(strip()->autoresizingMask(), stripMask);
    EXPECT_EQ(panel->lastEditor(), 3);
    driver.advance(0.01);
    EXPECT_EQ(view->frame().size.height, start.size.height);
    EXPECT_EQ(p->frame(), start);

    // Reopening by another sender turns the disclosure on and shows the last page afresh.
    panel->EditInstrumentConnections(button("connections"));
    EXPECT_EQ(page()->number(), 2);
    EXPECT_EQ(pageButtonStates(), (std::vector<int>{0, 1, 0}));
    // The first call closes the area and the second reopens it with no sender. As the sender is
    // then not the disclosure button, the panel has to turn that button on itself.
    panel->ToggleEditor(button("disclosure"));
    panel->ToggleEditor(nullptr);
    EXPECT_EQ(button("disclosure")->state(), UXOnState);
    EXPECT_EQ(editorLabel(), "Hide Editor");
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(page()->number(), 2) << "the page opened last";
    EXPECT_EQ(panel->lastEditor(), 2);
}

TEST_F(EditorAreaTest, AClickOnTheDisclosureOpensTheAreaInTheWindow)
{
    // A real click switches the button's state before its action runs, so here the state follows
    // the area in both directions.
    driver.click(window.get(), centreOf(button("disclosure")));
    driver.advance(0.01);
    EXPECT_TRUE(panel->showEditor());
    EXPECT_EQ(button("disclosure")->state(), UXOnState);
    ASSERT_NE(area(), nullptr);
    EXPECT_EQ(area()->window(), window.get());
    driver.click(window.get(), centreOf(button("disclosure")));
    driver.advance(0.01);
    EXPECT_FALSE(panel->showEditor());
    EXPECT_EQ(button("disclosure")->state(), UXOffState);
}

TEST_F(EditorAreaTest, ShowingAPageTakesTheTwelveStepsInOrder)
{
    panel->EditGroupsAndZones(button("grid"));
    FixturePage* old = page();
    ASSERT_NE(old, nullptr);
    UXWeak<FixturePage> oldWeak(old);
    UXWeak<UXView> oldEditor(old->editorView());
    ASSERT_NE(oldEditor.lock(), nullptr);
    // The container and its outline outlive a change of page, so these pointers, taken under the
    // old page, stay good inside the check below.
    UXOutlineView* outline = container()->outlineView();
    ASSERT_NE(outline, nullptr);
    UXTableColumn* column = outline->tableColumnWithIdentifier("SourceList");
    ASSERT_NE(column, nullptr);
    // Held by a strong reference so that the old cell stays alive. Otherwise a new cell could get
    // the same address, and the comparison for a fresh one would mean nothing.
    UXRef<UXCell> previousCell(column->dataCell());
    const UXSize content = container()->contentScrollView()->contentSize();

    // What the new page finds when it is made ready.
    struct Seen {
        // All start false, so the expectations fail if the check never runs.
        bool documentView = false, dataSource = false, delegate = false, freshCell = false, cellFont = false,
             editable = false, addTarget = false, removeTarget = false, menu = false, menuEnabled = false,
             oldGone = false;
    } seen;
    gCalls.clear();
    // Runs inside the new page's `makeReady`, the last step of the switch, and records what is in
    // place at that moment. It refers to this test's locals throughout.
    auto check = [&](FixturePage* p) {
        // The twelve entries up to "makeReady" are there by now. Asking the page for its menu
        // below adds a thirteenth, and cutting the list back to twelve removes it.
        const size_t calls = gCalls.size();
        seen.documentView = container()->contentScrollView()->documentView() == p->editorView();
        seen.dataSource = outline->dataSource() == p;
        seen.delegate = outline->delegate() == p;
        auto* cell = dynamic_cast<KMCustomOutlineCell*>(column->dataCell());
        seen.freshCell = cell && cell != previousCell.get();
        seen.cellFont = cell && cell->font() == previousCell->font();
        seen.editable = cell && cell->isEditable();
        seen.addTarget = container()->addItemButton()->target() == p &&
                         container()->addItemButton()->actionName() == "addButtonPressed:";
        seen.removeTarget = container()->removeItemButton()->target() == p &&
                            container()->removeItemButton()->actionName() == "removeButtonPressed:";
        seen.menu = container()->actionItemButton()->menu() == p->actionMenu();
        seen.menuEnabled = container()->actionItemButton()->isEnabled();
        UXRef<UXView> editor = oldEditor.lock();
        // Something else may still hold the old editor view, so it counts as gone when it is
        // either released or without a superview. The page itself must be released.
        seen.oldGone = oldWeak.lock() == nullptr && (!editor || editor->superview() == nullptr);
        gCalls.resize(calls); // the check's own questions
    };
    // The next page made is the parameters page; hook its check in before it is shown.
    UXClassDescription parameters = registeredAs<FixtureParametersPage>(Container::kPages[0].pageClassName);
    // The creator refers to `check` and other locals, so it must not make a page once the test
    // body has ended. `FixturePages` replaces this description when it is torn down.
    parameters.plainCreator = [&] {
        UXRef<FixtureParametersPage> made = UX::make<FixtureParametersPage>();
        made->onMakeReady = check;
        return UXRef<UXObject>(made);
    };
    UXClassRegistry::shared().add(parameters);
    panel->EditPerformanceParameters(button("parameters"));

    const std::string size = std::to_string(int(content.width)) + "x" + std::to_string(int(content.height));
    // Page 1 arrives and page 3 leaves. The new page gets its arbitrator before the old one is
    // asked about edits, and the old one is finished with before the new one is sized, wired to
    // the outline and asked for its button states.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"1:setArbitrator", "3:hasUnsavedEdits", "3:cleanup",
                                                 "3:controllerAbortEditing", "1:resizeEditorForBounds " + size,
                                                 "1:dataSource", "1:delegate", "1:setInitialOutlineSelection",
                                                 "1:addButtonEnabled", "1:removeButtonEnabled", "1:actionMenu",
                                                 "1:makeReady"}));
    EXPECT_TRUE(seen.documentView);
    EXPECT_TRUE(seen.dataSource);
    EXPECT_TRUE(seen.delegate);
    EXPECT_TRUE(seen.freshCell);
    EXPECT_TRUE(seen.cellFont);
    EXPECT_TRUE(seen.editable);
    EXPECT_TRUE(seen.addTarget);
    EXPECT_TRUE(seen.removeTarget);
    EXPECT_TRUE(seen.menu);
    EXPECT_TRUE(seen.menuEnabled);
    EXPECT_TRUE(seen.oldGone) << "the old page is released and its editor view taken out";
    EXPECT_EQ(page()->editorView()->frame().size, content);

    // The same page object again does nothing; its button makes a fresh page of its class.
    FixturePage* shown = page();
    gCalls.clear();
    // Passing the page that is already current must return before any hook, even the question
    // about unsaved edits.
    container()->setPageController(shown);
    EXPECT_EQ(gCalls, std::vector<std::string>{});
    UXWeak<FixturePage> shownWeak(shown);
    // The special creator is still registered, so the check runs a second time and overwrites
    // `seen`, whose values have been tested by now.
    panel->EditPerformanceParameters(button("parameters"));
    EXPECT_NE(page(), nullptr);
    EXPECT_EQ(shownWeak.lock(), nullptr) << "the shown page was replaced, not kept";
    EXPECT_EQ(page()->number(), 1);
    // Old and new page both carry number 1 here, so the position tells them apart: entry 0 is the
    // new page's arbitrator, entries 1 and 2 belong to the page being replaced.
    EXPECT_EQ(gCalls[1], "1:hasUnsavedEdits");
    EXPECT_EQ(gCalls[2], "1:cleanup");
}

TEST_F(EditorAreaTest, UnsavedEditsAskOnASheetAndOnlyDiscardingSwitches)
{
    // Must be in place before the sheet ends, as the alert's line is written at that moment.
    TraceLines trace;
    panel->EditPerformanceParameters(button("parameters"));
    UXWeak<FixturePage> editing(page());
    page()->unsaved = true;
    UXWindow* footerWindow = container()->addItemButton()->window();
    ASSERT_EQ(footerWindow, window.get());

    gCalls.clear();
    panel->EditInstrumentConnections(button("connections"));
    UXWindow* sheet = window->attachedSheet();
    ASSERT_NE(sheet, nullptr) << "the page's alert as a sheet on the footer's window";
    // The old page is still current although the panel's number and buttons have moved on; the new
    // page waits in the container for the sheet's answer.
    EXPECT_EQ(page(), editing.lock().get()) << "the switch waits";
    EXPECT_EQ(container()->numberOfWaitingPages(), 1u);
    EXPECT_EQ(panel->lastEditor(), 2) << "the panel already names the requested page";
    EXPECT_EQ(pageButtonStates(), (std::vector<int>{0, 1, 0}));

    // The first button (1000) keeps the page with its edits and drops the waiting one.
    UXButton* keep = nullptr;
    UXButton* discard = nullptr;
    // A `std::function` and not a plain lambda, because it calls itself for the subviews. It finds
    // the buttons by title and sets both pointers in one walk.
    std::function<void(UXView*)> find = [&](UXView* v) {
        if (auto* b = dynamic_cast<UXButton*>(v); b && b->title()) {
            if (b->title()->UTF8String() == "Continue")
                keep = b;
            if (b->title()->UTF8String() == "Discard")
                discard = b;
        }
        for (const UXRef<UXView>& s : v->subviews())
            find(s.get());
    };
    find(sheet->contentView());
    ASSERT_NE(keep, nullptr);
    driver.click(sheet, centreOf(keep));
    EXPECT_EQ(window->attachedSheet(), nullptr);
    // The alert's trace line, written when it ended, with the button that ended it.
    const auto alertLine = std::find_if(trace.lines.begin(), trace.lines.end(),
                                        [](const nlohmann::json& line) { return line.contains("alert"); });
    // Ends the test when no alert was traced, since the iterator is dereferenced below.
    ASSERT_NE(alertLine, trace.lines.end());
    EXPECT_EQ((*alertLine)["alert"]["message"], "The mapping is not saved.");
    EXPECT_EQ((*alertLine)["alert"]["informative"], "Discard it?");
    EXPECT_EQ((*alertLine)["alert"]["buttons"], nlohmann::json::array({"Continue", "Discard"}));
    EXPECT_EQ((*alertLine)["alert"]["button"], "Continue");
    EXPECT_EQ(page(), editing.lock().get());
    EXPECT_TRUE(page()->unsaved);
    EXPECT_EQ(container()->numberOfWaitingPages(), 0u);
    EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "1:controllerAbortEditing"), 0);

    // The other button discards the edits and switches.
    gCalls.clear();
    panel->EditGroupsAndZones(button("grid"));
    sheet = window->attachedSheet();
    ASSERT_NE(sheet, nullptr);
    // Both pointers still name buttons of the first sheet. Cleared, they cannot pass for a match
    // in the second one.
    keep = discard = nullptr;
    find(sheet->contentView());
    ASSERT_NE(discard, nullptr);
    driver.click(sheet, centreOf(discard));
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(page()->number(), 3);
    EXPECT_EQ(editing.lock(), nullptr);
    // Gives the index of the first such entry, or the size of the list if there is none. A missing
    // abort therefore comes out too large and fails the comparison.
    auto at = [&](const std::string& s) { return std::find(gCalls.begin(), gCalls.end(), s) - gCalls.begin(); };
    EXPECT_LT(at("1:controllerAbortEditing"), at("3:makeReady"));
    // The first question finds the edits and brings up the sheet. Discarding clears them and
    // starts the switch over, and the second question gets a no.
    EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "1:hasUnsavedEdits"), 2) << "asked again after the abort";
    // One cleanup shows that the first attempt stopped at the sheet before it touched the page.
    EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "1:cleanup"), 1);
}

TEST_F(EditorAreaTest, ClosingTheAreaBehindAnOpenSheetLeavesNothingToCallLater)
{
    panel->EditPerformanceParameters(button("parameters"));
    page()->unsaved = true;
    panel->EditGroupsAndZones(button("grid"));
    UXWindow* sheet = window->attachedSheet();
    ASSERT_NE(sheet, nullptr);
    UXWeak<Container> closed(container());
    // Releases the container while its sheet is still up, with one page showing and another
    // waiting for the answer.
    panel->ToggleEditor(button("disclosure"));
    EXPECT_EQ(closed.lock(), nullptr) << "closing does not ask";
    gCalls.clear();
    // Ends the sheet after the container that asked for it has gone; the list was cleared just
    // before, so any late call to a page would show.
    driver.pressKey(UXKeyCodeReturn);
    EXPECT_EQ(window->attachedSheet(), nullptr);
    EXPECT_EQ(gCalls, std::vector<std::string>{}) << "no released page is called";
    EXPECT_FALSE(panel->showEditor());
}

TEST_F(EditorAreaTest, TheFooterButtonsServeTheShownPageAndFollowItsNotificationsOnly)
{
    panel->EditGroupsAndZones(button("grid"));
    // Lets the top view take its new height first, so that the clicks further down meet the
    // buttons at their settled places.
    driver.advance(0.01);
    FixturePage* shown = page();
    UXButton* add = container()->addItemButton();
    UXButton* remove = container()->removeItemButton();
    EXPECT_FALSE(add->isEnabled());
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_TRUE(container()->actionItemButton()->isEnabled()) << "the layers fixture has an action menu";

    // A notification from another page changes nothing.
    UXRef<FixtureConnectionsPage> other = UX::make<FixtureConnectionsPage>();
    other->addEnabled = other->removeEnabled = true;
    // Set before the other page posts, on purpose: had the container listened to that page and
    // asked the shown one again, the button would now turn on and the next expectation would fail.
    shown->addEnabled = true;
    other->post(KMSynthAddButtonStateUpdateNotification());
    EXPECT_FALSE(add->isEnabled());
    shown->post(KMSynthAddButtonStateUpdateNotification());
    EXPECT_TRUE(add->isEnabled());
    EXPECT_FALSE(remove->isEnabled()) << "each notification for its own button";
    shown->removeEnabled = true;
    shown->post(KMSynthRemoveButtonStateUpdateNotification());
    EXPECT_TRUE(remove->isEnabled());

    driver.click(window.get(), centreOf(add));
    EXPECT_EQ(shown->pressedBy, add);
    driver.click(window.get(), centreOf(remove));
    EXPECT_EQ(shown->pressedBy, remove);

    // A page without an action menu gets the pop-up disabled; the old page is no longer heard.
    UXRef<FixturePage> dropped(shown);
    panel->EditInstrumentConnections(button("connections"));
    EXPECT_FALSE(container()->actionItemButton()->isEnabled());
    EXPECT_FALSE(add->isEnabled());
    dropped->post(KMSynthAddButtonStateUpdateNotification());
    EXPECT_FALSE(add->isEnabled());
    // The footer buttons stay the same objects from page to page; their target moves on to the new
    // page.
    EXPECT_EQ(add->target(), page());
}

TEST_F(EditorAreaTest, APageThatCannotBeLoadedLogsItsLineAndChangesNoPage)
{
    TemporaryFolder empty;
    // A bundle over an empty folder: registering a page class with it leaves the layout nowhere to
    // be found.
    UXRef<UXBundle> none = UX::make<UXBundle>(std::string_view("org.tessel.test.nopages"), empty.path().string());
    panel->EditGroupsAndZones(button("grid"));
    UXWeak<FixturePage> shown(page());
    struct Case {
        void (*operation)(Panel*, UXObject*);
        const char* which;
        int64_t number;
        std::vector<int> buttons;
        const char* line;
    };
    const Case cases[] = {
        {[](Panel* p, UXObject* sender) { p->EditPerformanceParameters(sender); }, "parameters", 1, {1, 0, 0}, "unable to load nib named PerformancePararmSettings"},
        {[](Panel* p, UXObject* sender) { p->EditInstrumentConnections(sender); }, "connections", 2, {0, 1, 0}, "unable to load nib named ConnectionSettings"},
        {[](Panel* p, UXObject* sender) { p->EditGroupsAndZones(sender); }, "grid", 3, {0, 0, 1}, "unable to load nib named ZoneAndGroupSettings"},
    };
    // Two ways to fail with the same outcome: first the layout is missing while the class is fine,
    // then the layout is there but the class makes something that is no page.
    for (bool missingClass : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.line) + (missingClass ? " (no page class)" : " (no layout)"));
            const char* name = Container::kPages[c.number - 1].pageClassName;
            if (missingClass) {
                // Stays registered for the rest of the test. Each case uses another name, and
                // `FixturePages` replaces the descriptions at the end.
                UXClassDescription d = UXClassDescription::of<NotAPage>();
                d.name = name;
                UXClassRegistry::shared().add(d);
            } else {
                UXBundle::registerClass(name, none.get());
            }
            LogCapture log;
            c.operation(panel, button(c.which));
            EXPECT_TRUE(log.contains(c.line));
            // Holds for the grid case too: a failed attempt to make a fresh page 3 leaves the very
            // same page 3 object in place.
            EXPECT_EQ(page(), shown.lock().get()) << "no page change";
            // The panel takes over the requested number and the button states even though the load
            // fails, so they can name a page other than the one shown.
            EXPECT_EQ(panel->lastEditor(), c.number);
            EXPECT_EQ(pageButtonStates(), c.buttons);
            // Gives the fixture layout back, so that the second round fails on the class and not
            // on the layout.
            UXBundle::registerClass(name, bundle.get());
        }
}

TEST_F(EditorAreaTest, WithoutItsLayoutTheAreaLogsAndThePanelGrowsByNothing)
{
    TemporaryFolder empty;
    UXRef<UXBundle> none = UX::make<UXBundle>(std::string_view("org.tessel.test.noarea"), empty.path().string());
    UXBundle::registerClass(Container::staticClassName(), none.get());
    const UXRect start = panel->ownedView()->frame();
    const size_t subviews = panel->ownedView()->subviews().size();
    LogCapture log;
    panel->EditGroupsAndZones(button("grid"));
    EXPECT_TRUE(log.contains("unable to load nib named OrvaneSynthEditor"));
    // The area counts as open although it has no view, so the next toggle closes it.
    EXPECT_TRUE(panel->showEditor());
    ASSERT_NE(container(), nullptr);
    EXPECT_EQ(area(), nullptr);
    EXPECT_EQ(panel->ownedView()->frame(), start);
    EXPECT_EQ(panel->ownedView()->subviews().size(), subviews);
    EXPECT_NE(page(), nullptr) << "the page is current, with nowhere to show";
    panel->ToggleEditor(button("disclosure"));
    // Closing must give back exactly what opening took, which is nothing here.
    EXPECT_EQ(panel->ownedView()->frame(), start);
}

TEST_F(EditorAreaTest, OnACompactLayoutHostThePanelIsHeightSizableOnlyWhileOpen)
{
    struct Case {
        const char* identifier;
        uint32_t open, closed;
    };
    const uint32_t untouched = panel->ownedView()->autoresizingMask();
    // The two masks differ by one bit, 30 = 14 + 16, which is set while the area is open and
    // cleared when it closes. With no declared host the mask must stay as it was found.
    const Case cases[] = {{"org.tessel.ClassicHost", 30, 14}, {nullptr, untouched, untouched}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.identifier ? c.identifier : "no declared host");
        UXHostIdentity::setMainHostIdentity(
            c.identifier ? UXHostIdentity::identity(c.identifier, 0x01008000, "1.0").get() : nullptr);
        // The host checks must be answered anew after each change of identity, or the second case
        // would be judged by the first one's host.
        resetHostChecksForTesting();
        // The first case leaves 14 behind; the second has to start from the original mask.
        panel->ownedView()->setAutoresizingMask(untouched);
        panel->ToggleEditor(button("disclosure"));
        EXPECT_EQ(panel->ownedView()->autoresizingMask(), c.open);
        panel->ToggleEditor(button("disclosure"));
        EXPECT_EQ(panel->ownedView()->autoresizingMask(), c.closed);
    }
    // The identity belongs to the whole process, so it is cleared here for the tests that follow.
    UXHostIdentity::setMainHostIdentity(nullptr);
    resetHostChecksForTesting();
    panel->ownedView()->setAutoresizingMask(untouched);
}

TEST_F(EditorAreaTest, TheTogglesKeepTheAreaAndTheSavedStateNamesAndReopensTheShownPage)
{
    panel->EditInstrumentConnections(button("connections"));
    driver.advance(0.01);
    const double h = area()->frame().size.height;
    const UXRect panelFrame = panel->ownedView()->frame();
    // Read while the keyboard is still shown. Hiding it takes its height and 10 more from the
    // panel: a keyboard 80 high would make the panel 90 shorter.
    const double d = panel->keyboardView()->frame().size.height + 10;
    panel->ToggleKeyboardView(nullptr);
    EXPECT_EQ(area()->frame().size.height, h);
    EXPECT_EQ(panel->ownedView()->frame().size.height, panelFrame.size.height - d);
    EXPECT_DOUBLE_EQ(strip()->frame().origin.y, h) << "the strip stays on the area";
    // Each toggle is used twice, the keyboard's around the expert controls', so the panel must
    // come back to the frame it had at the start.
    panel->ToggleExpertControls(nullptr);
    EXPECT_EQ(area()->frame().size.height, h);
    panel->ToggleExpertControls(nullptr);
    panel->ToggleKeyboardView(nullptr);
    EXPECT_EQ(area()->frame().size.height, h);
    driver.advance(0.01);
    EXPECT_EQ(panel->ownedView()->frame(), panelFrame);

    UXRef<UXDictionary> saved = view->customViewPersistentData();
    EXPECT_EQ(saved->objectForKeyAs<UXNumber>(std::string_view("displayed editor"))->intValue(), 2);
    panel->ToggleEditor(button("disclosure"));
    // With the area closed the saved number is 0, although the panel still remembers page 2 for
    // reopening.
    EXPECT_EQ(view->customViewPersistentData()->objectForKeyAs<UXNumber>(std::string_view("displayed editor"))->intValue(), 0);

    // Restored while the area is closed, so the saved 2 alone has to open it and choose the page.
    view->setCustomViewPersistentData(saved.get());
    driver.advance(0.01);
    EXPECT_TRUE(panel->showEditor());
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(page()->number(), 2);
    EXPECT_EQ(panel->ownedView()->frame(), panelFrame);

    // A reset instrument refreshes the shown page.
    gCalls.clear();
    panel->resetUI();
    // The fixture records "refreshUI" before it calls the base, so that entry comes first. There
    // is no "makeReady" in the list, as the page is refreshed in place and not replaced.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"2:refreshUI", "2:cleanup", "2:controllerAbortEditing",
                                                 "2:setArbitrator", "2:setInitialOutlineSelection"}));
}

TEST(EditorPageBase, AnswersTheDefaultsOfItsHooks)
{
    UXRef<KMSynthEditorPageController> page = UX::make<KMSynthEditorPageController>();
    ASSERT_TRUE(page);
    UXRef<UXString> title = page->outlineTitle();
    ASSERT_TRUE(title);
    EXPECT_EQ(title->UTF8String(), "");
    // The same object on both calls, not an equal string made anew.
    EXPECT_EQ(page->outlineTitle().get(), title.get()) << "kept";
    EXPECT_EQ(page->dataSource(), nullptr);
    EXPECT_EQ(page->delegate(), page.get());
    EXPECT_EQ(page->editorView(), nullptr);
    EXPECT_EQ(page->actionMenu(), nullptr);
    EXPECT_FALSE(page->hasUnsavedEdits());
    EXPECT_EQ(page->alertForUnsavedEdits(), nullptr);
    EXPECT_FALSE(page->addButtonEnabled());
    EXPECT_FALSE(page->removeButtonEnabled());
    EXPECT_TRUE(page->shouldShowScrollBars());
    // The item's type decides: a string is taken for a title row and refused, any other object can
    // be selected. The outline argument may be null, as it is here.
    EXPECT_FALSE(page->outlineViewShouldSelectItem(nullptr, UXStr("LAYERS").get())) << "title rows";
    EXPECT_TRUE(page->outlineViewShouldSelectItem(nullptr, UX::make<UXObject>().get()));

    UXRef<UXView> editor = UX::makeWithFrame<UXView>(UXMakeRect(5, 7, 10, 10));
    page->setEditorView(editor.get());
    page->resizeEditorForBounds(UXMakeRect(100, 100, 300, 200));
    // The view keeps its origin (5, 7) and takes 300 by 200 from the bounds, whose own origin
    // (100, 100) is ignored.
    EXPECT_EQ(editor->frame(), UXMakeRect(5, 7, 300, 200)) << "the size only";
}

TEST(EditorPageBase, LoadedPagesAreFoundByTheirRegisteredClass)
{
    SNSynthRegisterEditorClasses();
    FixturePages pages(areaBundle().get());
    for (const KMSynthEditorPage& entry : Container::kPages) {
        SCOPED_TRACE(entry.pageClassName);
        UXRef<KMSynthEditorPageController> page = Container::loadPage(entry);
        ASSERT_TRUE(page);
        // Compares addresses: the lookup must lead back to the entry in `kPages` itself, starting
        // from nothing but the loaded page.
        EXPECT_EQ(Container::pageForController(page.get()), &entry);
        ASSERT_NE(page->editorView(), nullptr);
        // The fixture layout of page 2 has no action menu, which the footer test uses to see the
        // pop-up disabled.
        EXPECT_EQ(page->actionMenu() != nullptr, entry.number != 2);
    }
    // An instance of the plain page base matches none of the entries.
    EXPECT_EQ(Container::pageForController(UX::make<KMSynthEditorPageController>().get()), nullptr);
    // Page numbers run from 1 to 3. 0 stands for no page and 4 is just past the end, and both give
    // null.
    EXPECT_EQ(Container::pageForNumber(0), nullptr);
    EXPECT_EQ(Container::pageForNumber(4), nullptr);
}

} // namespace
