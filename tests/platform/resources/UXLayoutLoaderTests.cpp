/*
 * Runs JSON layouts through the loader and checks the resulting view tree, its connections and the
 * log. The fixture classes stand for the ways an object can be made and connected: from a frame or
 * from archived keys, through retaining or linking outlets, and as sender or receiver of an
 * action. They are entered once in the shared class registry, from which the loader knows them by
 * name. Their awakeFromNib methods append to one global list, which must be emptied before a load
 * whose awake calls are to be checked. Failing layouts must leave one log line, no awake calls and
 * an untouched owner.
 */
#include "platform/base/UXClassRegistry.h"
#include "platform/base/UXCoder.h"
#include "platform/base/UXString.h"
#include "platform/resources/UXBundle.h"
#include "platform/resources/UXLayoutLoader.h"
#include "platform/ui/UXActionSender.h"
#include "platform/ui/UXView.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Names of the fixtures in the order they were awakened. It is shared by all tests in this file:
// SetUp clears it, and a test that loads several layouts must clear it between them.
std::vector<std::string> gAwakeOrder;

// A type of its own so that the "graphView" outlet has a specific kind to insist on; a
// FixtureToggle offered to it is refused.
class FixtureGraphView : public UXView {
    UX_CLASS(FixtureGraphView, UXView)
public:
    void awakeFromNib() override { gAwakeOrder.push_back("graph"); }
};

// The one fixture that sends actions. The loader gives it a target and an action name through the
// UXActionSender interface, and its two outlets cover both kinds of ownership.
class FixtureToggle : public UXView, public UXActionSender {
    UX_CLASS(FixtureToggle, UXView)
public:
    void setTarget(UXObject* target) override { mTarget = target; }
    void setActionName(std::string_view action) override { mAction = action; }
    // Sends the action straight through the registry, without a window or an event. The weak
    // target is locked first, so it cannot be freed while the action runs.
    void click() { UXClassRegistry::shared().sendAction(mTarget.lock(), mAction, this); }
    void awakeFromNib() override { gAwakeOrder.push_back("toggle"); }
    void setPanel(UXView* panel) { mPanel = panel; }
    void setOwnerView(UXView* view) { mOwnerView = view; }
    // Weak because the target can be a view that contains this one, as the editor does in the
    // first test; retaining it would make the two keep each other alive.
    UXWeak<UXObject> mTarget;
    // Holds its own copy of the text, since the string_view passed to setActionName may not
    // outlive the call.
    std::string mAction;
    UXRef<UXView> mPanel;      // a retaining outlet
    UXWeak<UXView> mOwnerView; // a linking one
};

// Made from its archived keys, not from a frame.
class FixtureDial : public UXView, public UXCoding {
    UX_CLASS(FixtureDial, UXView)
public:
    // Starts from an empty frame because the coder is asked here for the dial's own keys alone;
    // the frame the test sees later is applied by the loader after this.
    bool initWithCoder(UXCoder* coder)
    {
        if (!initWithFrame(UXZeroRect))
            return false;
        minimum = coder->decodeFloatForKey("minimum");
        steps = coder->decodeIntForKey("steps");
        return true;
    }
    // Writes the keys that initWithCoder reads; the names and types in the two methods must stay
    // in step.
    void encodeWithCoder(UXCoder* coder) const override
    {
        coder->encodeFloat(minimum, "minimum");
        coder->encodeInt(steps, "steps");
    }
    void awakeFromNib() override { gAwakeOrder.push_back("dial"); }
    float minimum = 0;
    int steps = 0;
};

// The receiving end: it has one outlet that goes through a setter and one that is stored directly,
// and it counts the action it receives. It is no UXActionSender, so a layout that makes it the
// source of an action must fail.
class FixtureEditorView : public UXView {
    UX_CLASS(FixtureEditorView, UXView)
public:
    void setGraphView(FixtureGraphView* graph) { graphView = graph; }
    void toggleDetails(UXObject* sender) { ++toggles; lastSender = sender; }
    void awakeFromNib() override
    {
        gAwakeOrder.push_back("editor");
        // Records the state at the moment of the call. Checking the outlets after the load would
        // not tell whether they were connected before or after awakening.
        outletsSetAtAwake = graphView && dial;
    }
    UXRef<FixtureGraphView> graphView;
    UXRef<FixtureDial> dial;
    int toggles = 0;
    UXObject* lastSender = nullptr;
    bool outletsSetAtAwake = false;
};

// Stands as "File's Owner": it exists before the load and is passed in. Its outlet retains the
// view it is given.
class FixtureOwner : public UXObject {
    UX_CLASS(FixtureOwner, UXObject)
public:
    UXRef<UXView> editorView;
};

// Does its work in the constructor, so that a single static instance registers the fixtures. The
// string given to a description names the superclass.
struct Registered {
    Registered()
    {
        auto& registry = UXClassRegistry::shared();
        registry.add(UXClassDescription::of<UXView>("UXResponder").withFrameCreator<UXView>());
        registry.add(UXClassDescription::of<FixtureGraphView>("UXView").withFrameCreator<FixtureGraphView>());
        // The two outlets are declared as their fields are: "panel" retains, "ownerView" is weak.
        // The loader's ownership check depends on this declaration, so a retaining field
        // registered as weak would let a cycle through.
        registry.add(UXClassDescription::of<FixtureToggle>("UXView")
                         .withFrameCreator<FixtureToggle>()
                         .withOutlet("panel", &FixtureToggle::setPanel)
                         .withWeakOutlet("ownerView", &FixtureToggle::setOwnerView));
        // Created through initWithCoder, which is how "minimum" and "steps" in the layout reach
        // the object.
        registry.add(UXClassDescription::of<FixtureDial>("UXView").withCoderCreator<FixtureDial>());
        registry.add(UXClassDescription::of<FixtureEditorView>("UXView")
                         .withFrameCreator<FixtureEditorView>()
                         .withOutlet("graphView", &FixtureEditorView::setGraphView) // through the setter
                         .withOutlet("dial", [](UXObject* self, UXObject* value) {   // set directly
                             // The lambda accepts any UXObject, so the kind is tested here, and an
                             // object that is not a dial leaves the outlet null.
                             static_cast<FixtureEditorView*>(self)->dial = dynamic_cast<FixtureDial*>(value);
                         })
                         .withAction("toggleDetails:", &FixtureEditorView::toggleDetails));
        registry.add(UXClassDescription::of<FixtureOwner>().withOutlet(
            "editorView", [](UXObject* self, UXObject* value) {
                static_cast<FixtureOwner*>(self)->editorView = dynamic_cast<UXView*>(value);
            }));
    }
};

// Gives each test the registered classes and an empty awake list.
class UXLayoutLoaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Static, so registration happens before the first test and is not repeated for the
        // following ones.
        static Registered once;
        gAwakeOrder.clear();
    }
};

} // namespace

TEST_F(UXLayoutLoaderTest, LoadsObjectsConnectsOutletsAndActionsThenAwakesInOrder)
{
    // Without the variable the path is relative, and the test then has to run from the top of the
    // source tree. The null check matters because a std::string must not be built from a null
    // pointer.
    std::string root = std::string(std::getenv("TESSEL_SOURCE_DIR") ? std::getenv("TESSEL_SOURCE_DIR") : ".");
    UXRef<UXBundle> bundle = UX::make<UXBundle>(std::string_view("org.tessel.test.layouts"),
                                                std::string_view(root + "/tests/data/bundles/LayoutFixture"));
    UXRef<FixtureOwner> owner = UX::make<FixtureOwner>();
    UXRef<UXArray> topLevel = UXLayoutLoader::loadLayoutNamed("FixtureEditor", bundle, owner);
    ASSERT_TRUE(topLevel);
    ASSERT_EQ(topLevel->count(), 1u);

    auto* editor = dynamic_cast<FixtureEditorView*>(topLevel->objectAtIndex(0));
    ASSERT_NE(editor, nullptr);
    // The loaded view is both the top-level object and the value of the owner's outlet: one
    // object, not a copy.
    EXPECT_EQ(owner->editorView.get(), editor);
    EXPECT_EQ(editor->frame(), UXMakeRect(0, 0, 400, 300));
    EXPECT_EQ(editor->autoresizingMask(), 18u);
    // Asserted because the subviews are indexed below.
    ASSERT_EQ(editor->subviews().size(), 3u);

    ASSERT_TRUE(editor->graphView);
    EXPECT_EQ(editor->graphView.get(), editor->subviews()[0].get());
    EXPECT_EQ(editor->graphView->tag(), 7);
    EXPECT_EQ(editor->graphView->frame(), UXMakeRect(10, 40, 380, 250));

    auto* toggle = dynamic_cast<FixtureToggle*>(editor->subviews()[1].get());
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->isHidden());
    ASSERT_NE(toggle->toolTip(), nullptr);
    EXPECT_EQ(toggle->toolTip()->UTF8String(), "Details");
    // Nothing in this test sets a target or an action on the toggle, so the count can rise only if
    // the layout's connection did.
    toggle->click();
    EXPECT_EQ(editor->toggles, 1);
    EXPECT_EQ(editor->lastSender, toggle);

    ASSERT_TRUE(editor->dial);
    EXPECT_FLOAT_EQ(editor->dial->minimum, -6.5f);
    EXPECT_EQ(editor->dial->steps, 12);
    // initWithCoder began with UXZeroRect, so this frame shows that the layout's "frame" is
    // applied to objects made from a coder too.
    EXPECT_EQ(editor->dial->frame(), UXMakeRect(40, 10, 24, 24));

    // The editor comes before the views inside it, and the graph view and the toggle follow in the
    // order of the subviews.
    EXPECT_EQ(gAwakeOrder, (std::vector<std::string>{"editor", "graph", "toggle", "dial"}));
    EXPECT_TRUE(editor->outletsSetAtAwake);
}

TEST_F(UXLayoutLoaderTest, EveryFailureLogsOneLineAndLoadsNothing)
{
    const std::string view = R"({"id": "v", "$class": "FixtureEditorView", "frame": "{{0, 0}, {10, 10}}"})";
    // One broken layout and a piece of text that its log line has to contain, mostly the path to
    // the faulty object or connection.
    struct Case {
        std::string json;
        std::string logged;
    } cases[] = {
        {"{\"objects\": [", "line"},
        {"[]", "dictionary"},
        {"{}", "no \"objects\" array"},
        {R"({"objects": [{"$class": "NoSuchView"}]})", "objects[0]: unknown class \"NoSuchView\""},
        {R"({"objects": [{"frame": "{{0, 0}, {1, 1}}"}]})", "objects[0]: the object has no \"$class\" text"},
        {R"({"objects": [{"$class": "UXView", "frame": "wide"}]})", "objects[0].frame: not a rectangle"},
        {R"({"objects": [{"$class": "UXView", "subviews": [{"$class": "FixtureOwner"}]}]})",
         "objects[0].subviews[0]: a subview must be a view"},
        {R"({"objects": [{"$class": "UXView", "autoresizingMask": "all"}]})", "autoresizingMask: not a number"},
        {R"({"objects": [{"$class": "UXView", "id": "a"}, {"$class": "UXView", "id": "a"}]})",
         "the id \"a\" is used twice"},
        {R"({"objects": [{"$class": "FixtureDial", "subviews": [{"$class": "Nope"}]}]})",
         "objects[0].subviews[0]: unknown class \"Nope\""},
        {"{\"objects\": [" + view + "], \"connections\": [{\"outlet\": \"missing\", \"source\": \"v\", \"destination\": \"v\"}]}",
         "class \"FixtureEditorView\" has no outlet \"missing\""},
        {"{\"objects\": [" + view + "], \"connections\": [{\"outlet\": \"graphView\", \"source\": \"v\", \"destination\": \"w\"}]}",
         "no object has the id \"w\""},
        {"{\"objects\": [" + view + "], \"connections\": [{\"action\": \"nothing:\", \"source\": \"v\", \"destination\": \"v\"}]}",
         "class \"FixtureEditorView\" does not send actions"},
        {R"({"objects": [{"$class": "FixtureToggle", "id": "t"}, {"$class": "FixtureEditorView", "id": "e"}],
            "connections": [{"action": "explode:", "source": "t", "destination": "e"}]})",
         "class \"FixtureEditorView\" has no action \"explode:\""},
        {"{\"objects\": [" + view + "], \"connections\": [{\"outlet\": \"editorView\", \"source\": \"File's Owner\", \"destination\": \"v\"}]}",
         "the layout needs an owner"},
        // Outlets take only their declared kind, and a retaining outlet never closes a cycle of
        // ownership: to the object itself, to a view that contains it, or back through outlets.
        {R"({"objects": [{"$class": "FixtureEditorView", "id": "e", "subviews": [{"$class": "FixtureToggle", "id": "t"}]}],
            "connections": [{"outlet": "graphView", "source": "e", "destination": "t"}]})",
         "connections[0]: outlet \"graphView\" takes a FixtureGraphView, not a FixtureToggle"},
        {R"({"objects": [{"$class": "FixtureToggle", "id": "t"}],
            "connections": [{"outlet": "panel", "source": "t", "destination": "t"}]})",
         "connections[0]: outlet \"panel\" retains its value, so the FixtureToggle would own itself"},
        {"{\"objects\": [" + view + "], \"connections\": [{\"outlet\": \"dial\", \"source\": \"v\", \"destination\": \"v\"}]}",
         "connections[0]: outlet \"dial\" retains its value, so the FixtureEditorView would own itself"},
        {R"({"objects": [{"$class": "UXView", "id": "box", "subviews": [{"$class": "UXView", "subviews": [
                {"$class": "FixtureToggle", "id": "t"}]}]}],
            "connections": [{"outlet": "panel", "source": "t", "destination": "box"}]})",
         "connections[0]: outlet \"panel\" retains its value, and \"box\" owns \"t\": neither would be freed"},
        {R"({"objects": [{"$class": "FixtureToggle", "id": "a"}, {"$class": "FixtureToggle", "id": "b"}],
            "connections": [{"outlet": "panel", "source": "a", "destination": "b"},
                            {"outlet": "ownerView", "source": "b", "destination": "a"},
                            {"outlet": "panel", "source": "b", "destination": "a"}]})",
         "connections[2]: outlet \"panel\" retains its value, and \"a\" owns \"b\": neither would be freed"},
    };
    // Some cases fail late. In the last one "a" retains "b" and "b" links back weakly, which is
    // allowed; the third connection would make "b" retain "a" as well, and it is refused as
    // connections[2].
    for (const auto& c : cases) {
        LogCapture log;
        gAwakeOrder.clear();
        // No owner is passed, and this is what makes the case that connects "File's Owner" fail.
        EXPECT_FALSE(UXLayoutLoader::loadLayoutFromJSON(c.json, nullptr, "Broken")) << c.json;
        // Stops the whole test if the count is wrong, because the next lines read the first
        // message.
        ASSERT_EQ(log.messages().size(), 1u) << c.json;
        // rfind with position 0 can match only at the start, so this tests for a prefix.
        EXPECT_EQ(log.messages()[0].rfind("Unable to load layout \"Broken\": ", 0), 0u) << log.messages()[0];
        EXPECT_NE(log.messages()[0].find(c.logged), std::string::npos) << log.messages()[0];
        // Even where objects had been built before the fault was met, none may have been awakened.
        EXPECT_TRUE(gAwakeOrder.empty()) << c.json;
    }
}

TEST_F(UXLayoutLoaderTest, OutletsThatCloseNoCycleConnect)
{
    // A linking outlet may name the view that contains it; a retaining one may name a view inside
    // it or beside it, and an outlet connected again drops what it held before. Everything loaded
    // is freed with the top-level objects.
    UXWeak<UXView> box;
    // Both weak references are declared outside the block so that they can be asked, once it has
    // ended, whether their views are gone.
    UXWeak<UXView> inner;
    {
        LogCapture log;
        // The order of connections matters. "u" first retains "t" and then "inner" instead, so
        // when "t" is told to retain "u" there is no way back from "u" to "t". If the replaced
        // value still counted, the last connection would be refused as a cycle.
        UXRef<UXArray> loaded = UXLayoutLoader::loadLayoutFromJSON(
            R"({"objects": [{"$class": "UXView", "id": "box", "subviews": [
                    {"$class": "FixtureToggle", "id": "t", "subviews": [{"$class": "UXView", "id": "inner"}]},
                    {"$class": "FixtureToggle", "id": "u"}]}],
                "connections": [{"outlet": "ownerView", "source": "t", "destination": "box"},
                                {"outlet": "panel", "source": "u", "destination": "t"},
                                {"outlet": "panel", "source": "u", "destination": "inner"},
                                {"outlet": "panel", "source": "t", "destination": "u"}]})",
            nullptr, "Linked");
        ASSERT_TRUE(loaded) << (log.messages().empty() ? "" : log.messages()[0]);
        auto* top = dynamic_cast<UXView*>(loaded->objectAtIndex(0));
        ASSERT_NE(top, nullptr);
        ASSERT_EQ(top->subviews().size(), 2u);
        auto* t = dynamic_cast<FixtureToggle*>(top->subviews()[0].get());
        auto* u = dynamic_cast<FixtureToggle*>(top->subviews()[1].get());
        ASSERT_TRUE(t && u);
        // The linking outlet points up to the container without retaining it.
        EXPECT_EQ(t->mOwnerView.lock().get(), top);
        EXPECT_EQ(t->mPanel.get(), u);
        // The second "panel" connection of "u" has replaced the first, so it holds "inner" and not
        // "t".
        EXPECT_EQ(u->mPanel.get(), t->subviews()[0].get());
        box = top;
        inner = t->subviews()[0].get();
    }
    // The array was the last outside owner of the tree. With it gone "box" is freed, then "t",
    // then "u" and "inner"; a cycle among them would keep a weak reference alive.
    EXPECT_FALSE(box.lock());
    EXPECT_FALSE(inner.lock());
}

TEST_F(UXLayoutLoaderTest, AFailedConnectionLeavesTheOwnerUntouched)
{
    UXRef<FixtureOwner> owner = UX::make<FixtureOwner>();
    LogCapture log;
    // The valid connection stands first on purpose: a loader that set outlets while still checking
    // would already have given the owner its view when it met "bogus".
    auto loaded = UXLayoutLoader::loadLayoutFromJSON(
        R"({"objects": [{"$class": "FixtureEditorView", "id": "v"}],
            "connections": [{"outlet": "editorView", "source": "File's Owner", "destination": "v"},
                            {"outlet": "bogus", "source": "v", "destination": "v"}]})",
        owner, "HalfConnected");
    EXPECT_FALSE(loaded);
    EXPECT_FALSE(owner->editorView);
}

TEST_F(UXLayoutLoaderTest, AMissingResourceIsReported)
{
    // The bundle can be made although its folder does not exist; the failure shows when the layout
    // is looked up in it.
    UXRef<UXBundle> bundle = UX::make<UXBundle>(std::string_view("org.tessel.test.empty"), std::string_view("/nonexistent"));
    LogCapture log;
    EXPECT_FALSE(UXLayoutLoader::loadLayoutNamed("Nothing", bundle, nullptr));
    ASSERT_EQ(log.messages().size(), 1u);
    EXPECT_NE(log.messages()[0].find("Unable to load layout \"Nothing\": no such resource"), std::string::npos);
}
