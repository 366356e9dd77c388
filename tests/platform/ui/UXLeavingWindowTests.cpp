// A view tree leaving its window (removed from its superview, replaced as content view, or its
// window closed) first ends what the user is doing in it: the edit is committed and the drag
// released, before any hook of the leaving views runs; the rest of the drag belongs to the window.

#include "platform/base/UXMake.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXFormatter.h"
#include "platform/ui/UXTextField.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// Notes its mouse events (with the x of the location) and its leaving hooks.
class NotingView : public UXView {
    UX_CLASS(NotingView, UXView)
public:
    std::string name;
    Log* log = nullptr;
    void note(const std::string& what)
    {
        if (log)
            log->push_back(name + ":" + what);
    }
    void noteMouse(const char* what, UXEvent* e) { note(std::string(what) + "@" + std::to_string(int(e->locationInWindow().x))); }
    void mouseDown(UXEvent* e) override { noteMouse("down", e); }
    void mouseDragged(UXEvent* e) override { noteMouse("dragged", e); }
    void mouseUp(UXEvent* e) override { noteMouse("up", e); }
    void viewWillMoveToSuperview(UXView* newSuperview) override
    {
        if (!newSuperview)
            note("leaving");
    }
    void viewWillMoveToWindow(UXWindow* newWindow) override
    {
        if (!newWindow)
            note("leavingWindow");
    }
};

class NotingWindow : public UXWindow {
    UX_CLASS(NotingWindow, UXWindow)
public:
    Log* log = nullptr;
    void mouseDragged(UXEvent*) override { log->push_back("window:dragged"); }
    void mouseUp(UXEvent*) override { log->push_back("window:up"); }
};

// Accepts digits only.
class DigitsFormatter : public UXFormatter {
    UX_CLASS(DigitsFormatter, UXFormatter)
public:
    UXRef<UXString> stringForObjectValue(const UXObject* object) const override
    {
        auto* text = dynamic_cast<const UXString*>(object);
        return text ? UXRef<UXString>(const_cast<UXString*>(text)) : UXStr("");
    }
    bool getObjectValue(UXRef<UXObject>* object, const UXString* string, UXRef<UXString>*) const override
    {
        const std::string& text = string->UTF8String();
        if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
            return false;
        *object = UXStr(text);
        return true;
    }
};

UXRef<NotingView> makeNoting(const char* name, UXRect frame, Log* log)
{
    UXRef<NotingView> view = UX::makeWithFrame<NotingView>(frame);
    view->name = name;
    view->log = log;
    return view;
}

enum class Leave { RemoveFromSuperview, ReplaceContentView, CloseWindow };

} // namespace

TEST(UXLeavingWindow, TheEditIsCommittedAndTheDragReleasedBeforeTheTreeLeaves)
{
    const struct {
        Leave how;
        const char* name;
        const char* hook; // the first sign of leaving the tree's views or observers see
    } cases[] = {
        {Leave::RemoveFromSuperview, "removed", "tree:leaving"},
        {Leave::ReplaceContentView, "replaced", "tree:leaving"},
        {Leave::CloseWindow, "closed", "willClose"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UITestDriver driver;
        Log log;
        UXRef<NotingWindow> window = UX::make<NotingWindow>(UXMakeRect(100, 100, 300, 200), UXWindowStyleMaskTitled);
        window->log = &log;
        window->makeKeyAndOrderFront();
        // The tree: a view that tracks drags and an edited field, in a container.
        UXRef<NotingView> tree = makeNoting("tree", UXMakeRect(0, 0, 300, 200), &log);
        UXRef<NotingView> pad = makeNoting("pad", UXMakeRect(0, 0, 150, 100), &log);
        UXRef<UXTextField> field = UX::makeWithFrame<UXTextField>(UXMakeRect(160, 150, 120, 22));
        field->setStringValue("old");
        field->setSendsActionOnEndEditing(true);
        field->setAction([&](UXControl* sender) { log.push_back("field:" + sender->stringValue()->UTF8String()); });
        tree->addSubview(pad);
        tree->addSubview(field);
        UXRef<UXView> root = UX::makeWithFrame<UXView>(UXMakeRect(0, 0, 300, 200));
        root->addSubview(tree);
        window->setContentView(c.how == Leave::ReplaceContentView ? tree.get() : root.get());
        // What lies under the pointer once the tree is gone: it must not get the rest of the drag.
        UXRef<NotingView> other = makeNoting("other", UXMakeRect(0, 0, 300, 200), &log);
        root->addSubview(other, UXWindowOrderingMode::Below, nullptr);

        UXNotificationCenter* center = UXNotificationCenter::defaultCenter();
        UXRef<UXObject> observer = UX::make<UXObject>();
        center->addObserver(observer, UXWindowWillCloseNotification(), window.get(),
                            [&](UXNotification*) { log.push_back("willClose"); });

        log.clear();
        window->makeFirstResponder(field);
        driver.typeText("new");
        driver.mouseDown(window, UXPoint{20, 20});
        driver.dragTo(window, UXPoint{60, 20});
        ASSERT_TRUE(field->isEditing()) << "the pad does not take the first responder";

        switch (c.how) {
        case Leave::RemoveFromSuperview: tree->removeFromSuperview(); break;
        case Leave::ReplaceContentView: window->setContentView(root); break;
        case Leave::CloseWindow: window->close(); break;
        }
        // The rest of the gesture arrives after the tree left.
        driver.dragTo(window, UXPoint{80, 30});
        driver.mouseUp(window, UXPoint{80, 30});

        const Log expected{"pad:down@20", "pad:dragged@60", "field:new", "pad:up@60", c.hook};
        ASSERT_GE(log.size(), expected.size()) << testing::PrintToString(log);
        EXPECT_EQ(Log(log.begin(), log.begin() + long(expected.size())), expected) << testing::PrintToString(log);
        EXPECT_EQ(Log(log.end() - 2, log.end()), (Log{"window:dragged", "window:up"}));
        for (const std::string& entry : log)
            EXPECT_NE(entry.rfind("other:", 0), 0u) << entry;
        EXPECT_FALSE(field->isEditing());
        EXPECT_EQ(field->stringValue()->UTF8String(), "new");
        EXPECT_EQ(window->firstResponder(), window.get());
        EXPECT_EQ(window->mouseDownView(), nullptr);

        // The next gesture goes to the views under the pointer again.
        if (c.how != Leave::CloseWindow) {
            log.clear();
            driver.click(window, UXPoint{20, 20});
            EXPECT_EQ(log, (Log{"other:down@20", "other:up@20"}));
        }
        center->removeObserver(observer);
    }
}

TEST(UXLeavingWindow, AnEditThatRefusesToEndIsAbortedAndTheFieldEditorIsFreeAgain)
{
    UITestDriver driver;
    UXRef<UXWindow> window = driver.makeWindow(UXMakeRect(100, 100, 300, 200));
    UXRef<UXView> tree = UX::makeWithFrame<UXView>(UXMakeRect(0, 0, 300, 100));
    UXRef<UXTextField> digits = UX::makeWithFrame<UXTextField>(UXMakeRect(10, 10, 120, 22));
    digits->setFormatter(UX::make<DigitsFormatter>().get());
    digits->setStringValue("12");
    int actions = 0;
    digits->setSendsActionOnEndEditing(true);
    digits->setAction([&](UXControl*) { ++actions; });
    tree->addSubview(digits);
    window->contentView()->addSubview(tree);

    window->makeFirstResponder(digits);
    driver.typeText("abc");
    // A click elsewhere cannot end this edit; leaving the window does, without the bad text.
    EXPECT_FALSE(window->makeFirstResponder(window));
    tree->removeFromSuperview();
    EXPECT_FALSE(digits->isEditing());
    EXPECT_EQ(digits->stringValue()->UTF8String(), "12");
    EXPECT_EQ(actions, 0);
    EXPECT_EQ(window->firstResponder(), window.get());

    UXRef<UXTextField> next = UX::makeWithFrame<UXTextField>(UXMakeRect(10, 150, 120, 22));
    window->contentView()->addSubview(next);
    window->makeFirstResponder(next);
    driver.typeText("fine");
    driver.pressKey(UXKeyCodeReturn);
    EXPECT_EQ(next->stringValue()->UTF8String(), "fine");
}
