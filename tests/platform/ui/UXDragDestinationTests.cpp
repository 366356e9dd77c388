// Drag sessions over a window: which view is the destination, the operations it answers masked
// with the source's, and the order of the destination's calls for entering, moving, leaving and
// dropping.

#include "platform/base/UXArray.h"
#include "platform/base/UXMake.h"
#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXGraphicsContext.h"
#include "platform/graphics/UXImage.h"
#include "platform/ui/UXDraggingInfo.h"
#include "platform/ui/UXPasteboard.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs scripted drag sessions against a window and compares the calls its views receive with an
// expected log. The views of a session share one log and one set of answers, so the order of calls
// across views can be checked and every view answers alike. A table row supplies the answers, the
// source's mask, the steps and the expected result; the steps go through the window's drag entry
// points in turn. Empty braces in a row keep the defaults here: answer link, accept the prepare,
// succeed in the perform. Two further tests cover hidden or removed views and the pasteboard
// itself.
struct Answers {
    uint32_t operation = UXDragOperationLink;
    bool prepare = true;
    bool perform = true;
};

// Records every destination call as "name:call"; perform adds the first dragged path.
class DropView : public UXView {
    UX_CLASS(DropView, UXView)
public:
    std::string name;
    // Not owned, and used without a null check, so both pointers must be set before the view can
    // receive a drag call.
    std::vector<std::string>* log = nullptr;
    // Points at the session's answers, so values assigned after the views were built still take
    // effect.
    const Answers* answers = nullptr;
    void note(const std::string& what) { log->push_back(name + ":" + what); }
    uint32_t draggingEntered(UXDraggingInfo*) override
    {
        note("entered");
        return answers->operation;
    }
    uint32_t draggingUpdated(UXDraggingInfo*) override
    {
        note("updated");
        return answers->operation;
    }
    void draggingExited(UXDraggingInfo*) override { note("exited"); }
    bool prepareForDragOperation(UXDraggingInfo*) override
    {
        note("prepare");
        return answers->prepare;
    }
    bool performDragOperation(UXDraggingInfo* info) override
    {
        // The cast gives null when the pasteboard holds no array for the type; that case and an
        // empty array are both logged as "-".
        auto* files = dynamic_cast<UXArray*>(info->draggingPasteboard()->propertyListForType(UXFilenamesPboardType()));
        // The location is in window coordinates: a drop at 20,20 on "deep", whose corner is at
        // 10,10, is logged as 20,20 and not as 10,10.
        const UXPoint at = info->draggingLocation();
        note("perform " + (files && files->count() ? files->objectAtIndexAs<UXString>(0)->UTF8String() : "-") + " at " +
             std::to_string(int(at.x)) + "," + std::to_string(int(at.y)));
        return answers->perform;
    }
    void concludeDragOperation(UXDraggingInfo*) override { note("conclude"); }
};

struct Step {
    // The order matters: the table test uses >= Exit to pick out the two kinds that end a session.
    enum Kind { Enter, Update, Exit, Drop } kind;
    // Left at zero for Exit, which ignores them.
    double x = 0, y = 0;
};

struct Case {
    const char* name;
    Answers answers;
    // Passed to the window only with an Enter step. Updates and drops carry no mask, so their
    // answers depend on the window keeping the one from the enter.
    uint32_t mask;
    std::vector<Step> steps;
    std::vector<std::string> log;
    uint32_t lastAnswer; // of the last enter or update, or the drop's result (1: performed)
};

// A window 200 by 200. Below: "outer" (files) holding "inner" (another type only) holding
// "deep" (files). Above: "plain" (nothing) holding "text" (another type only).
class DragSession {
public:
    std::vector<std::string> log;
    Answers answers;
    // Declared after the log and the answers, so this reference is released before the two objects
    // the views point into are destroyed.
    UXRef<UXWindow> window = UX::make<UXWindow>(UXMakeRect(0, 0, 200, 200), UXWindowStyleMaskBorderless);

    DragSession()
    {
        UXRef<UXArray> files = UXArray::arrayWithObjects({UXFilenamesPboardType()});
        UXRef<UXArray> other = UXArray::arrayWithObjects({UXStr("OtherType")});
        // Added first, which the hidden-view test relies on when it takes subview 0 as "outer".
        UXRef<DropView> outer = view("outer", UXMakeRect(0, 0, 200, 100), window->contentView(), files.get());
        UXRef<DropView> inner = view("inner", UXMakeRect(0, 0, 50, 50), outer.get(), other.get());
        // Nested frames all start at the window's corner, so "deep" covers 10 to 30 in both
        // directions. The point 20,20 hits it, while 40,40 is inside "inner" only and falls back
        // to "outer". The returned reference can be dropped because the parent keeps the view.
        view("deep", UXMakeRect(10, 10, 20, 20), inner.get(), files.get());
        UXRef<DropView> plain = view("plain", UXMakeRect(0, 100, 200, 100), window->contentView(), nullptr);
        // The frame is relative to "plain", so in the window it covers y 100 to 200 and takes the
        // point 50,150.
        view("text", UXMakeRect(0, 0, 200, 100), plain.get(), other.get());
    }

    UXRef<DropView> view(const char* name, UXRect frame, UXView* parent, UXArray* types)
    {
        UXRef<DropView> v = UX::makeWithFrame<DropView>(frame);
        v->name = name;
        v->log = &log;
        v->answers = &answers;
        v->registerForDraggedTypes(types);
        parent->addSubview(v.get());
        return v;
    }

    // Holds two paths, so that a log entry with /tmp/a.wav shows that the first was read.
    static UXRef<UXPasteboard> filesPasteboard()
    {
        UXRef<UXPasteboard> pasteboard = UXPasteboard::pasteboard();
        pasteboard->setPropertyList(UXArray::arrayWithObjects({UXStr("/tmp/a.wav"), UXStr("/tmp/b.wav")}).get(),
                                    UXFilenamesPboardType());
        return pasteboard;
    }

    // Enter and Update return the operation after masking, Exit always returns 0, and Drop returns
    // 1 or 0 for performed or not. The meaning of lastAnswer therefore depends on the kind of the
    // last step.
    uint32_t run(const Step& step, uint32_t mask)
    {
        const UXPoint at = UXMakePoint(step.x, step.y);
        switch (step.kind) {
        // The temporary reference to the pasteboard ends with this call, yet a later drop still
        // reads the paths, so the window has to keep the pasteboard for the session.
        case Step::Enter: return window->dragEnteredAtPoint(at, filesPasteboard().get(), mask);
        case Step::Update: return window->dragUpdatedAtPoint(at);
        case Step::Exit: window->dragExited(); return 0;
        case Step::Drop: return window->dragDroppedAtPoint(at) ? 1 : 0;
        }
        return 0;
    }
};

const uint32_t kLinkCopy = UXDragOperationLink | UXDragOperationCopy;

// The rows fix the protocol. A drop on the current destination first sends it one more update; on
// a new destination the old one is exited and the new one entered, with no update. An answer of
// none or a refused prepare ends with exited, a failed perform with neither exited nor concluded.
// Results are operation bits: link is 2 and link with move is 18.
const std::vector<Case> kCases = {
    {"deepest registered view under the pointer", {}, kLinkCopy, {{Step::Enter, 20, 20}}, {"deep:entered"}, 2},
    {"an ancestor's type passes over a view of another type", {}, kLinkCopy, {{Step::Enter, 40, 40}}, {"outer:entered"}, 2},
    {"views of other types only: no destination", {}, kLinkCopy, {{Step::Enter, 50, 150}}, {}, 0},
    {"answer masked with the source's mask", {UXDragOperationCopy | UXDragOperationLink | UXDragOperationMove},
     UXDragOperationLink | UXDragOperationMove, {{Step::Enter, 150, 50}}, {"outer:entered"}, 18},
    {"an answer the source does not allow is none", {UXDragOperationLink}, UXDragOperationCopy,
     {{Step::Enter, 150, 50}}, {"outer:entered"}, 0},
    {"moving within, to another destination and off every destination", {}, kLinkCopy,
     {{Step::Enter, 20, 20}, {Step::Update, 25, 25}, {Step::Update, 150, 50}, {Step::Update, 150, 150}},
     {"deep:entered", "deep:updated", "deep:exited", "outer:entered", "outer:exited"}, 0},
    {"leaving the window", {}, kLinkCopy, {{Step::Enter, 150, 50}, {Step::Exit}}, {"outer:entered", "outer:exited"}, 0},
    {"an update after leaving reaches nobody", {}, kLinkCopy,
     {{Step::Enter, 150, 50}, {Step::Exit}, {Step::Update, 150, 50}}, {"outer:entered", "outer:exited"}, 0},
    {"a drop performs and concludes", {}, kLinkCopy, {{Step::Enter, 150, 50}, {Step::Drop, 160, 60}},
     {"outer:entered", "outer:updated", "outer:prepare", "outer:perform /tmp/a.wav at 160,60", "outer:conclude"}, 1},
    {"a drop answered with none is exited, never prepared", {UXDragOperationNone}, kLinkCopy,
     {{Step::Enter, 150, 50}, {Step::Drop, 150, 50}}, {"outer:entered", "outer:updated", "outer:exited"}, 0},
    {"a drop whose answer the mask removes is exited", {UXDragOperationCopy}, UXDragOperationLink,
     {{Step::Enter, 150, 50}, {Step::Drop, 150, 50}}, {"outer:entered", "outer:updated", "outer:exited"}, 0},
    {"a refused prepare is exited, never performed", {UXDragOperationLink, false}, kLinkCopy,
     {{Step::Enter, 150, 50}, {Step::Drop, 150, 50}}, {"outer:entered", "outer:updated", "outer:prepare", "outer:exited"}, 0},
    {"a failed perform is not concluded", {UXDragOperationLink, true, false}, kLinkCopy,
     {{Step::Enter, 150, 50}, {Step::Drop, 150, 50}},
     {"outer:entered", "outer:updated", "outer:prepare", "outer:perform /tmp/a.wav at 150,50"}, 0},
    {"a drop moved onto another destination goes there", {}, kLinkCopy, {{Step::Enter, 150, 50}, {Step::Drop, 20, 20}},
     {"outer:entered", "outer:exited", "deep:entered", "deep:prepare", "deep:perform /tmp/a.wav at 20,20", "deep:conclude"}, 1},
    {"a second enter ends the first session", {}, kLinkCopy, {{Step::Enter, 150, 50}, {Step::Enter, 20, 20}},
     {"outer:entered", "outer:exited", "deep:entered"}, 2},
    {"a drop with no session does nothing", {}, kLinkCopy, {{Step::Drop, 150, 50}}, {}, 0},
};

TEST(UXDragDestination, SessionsFollowTheTableOfCases)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // A new window and log for every row, so no session state carries over.
        DragSession session;
        session.answers = c.answers;
        uint32_t last = 0;
        for (const Step& step : c.steps)
            last = session.run(step, c.mask);
        EXPECT_EQ(session.log, c.log);
        EXPECT_EQ(last, c.lastAnswer);
        // Applies only to rows whose last step is Exit or Drop; after these the window must not
        // report a drag any more.
        EXPECT_FALSE(session.window->isDragging() && c.steps.back().kind >= Step::Exit);
    }
}

TEST(UXDragDestination, HiddenAndRemovedViewsAreNotDestinations)
{
    DragSession session;
    UXView* outer = session.window->contentView()->subviews()[0].get();
    outer->setHidden(true);
    // Hiding "outer" also takes out "inner" and "deep" beneath it, so the window finds no
    // destination and answers 0.
    EXPECT_EQ(session.window->dragEnteredAtPoint(UXMakePoint(150, 50), DragSession::filesPasteboard().get(), kLinkCopy), 0u);
    EXPECT_EQ(session.window->dragDestination(), nullptr);
    outer->setHidden(false);
    // The session stays open although the enter found nobody: once "outer" is visible again, a
    // plain update makes it the destination and returns link, 2.
    EXPECT_EQ(session.window->dragUpdatedAtPoint(UXMakePoint(150, 50)), 2u);
    EXPECT_EQ(session.window->dragDestination(), outer);
    // A destination that leaves the window is no longer sent anything.
    UXRef<UXView> kept = outer;
    // The extra reference above keeps the view alive once its parent lets go of it. The log is
    // cleared after the removal, so the check covers only calls made later.
    outer->removeFromSuperview();
    session.log.clear();
    session.window->dragExited();
    EXPECT_TRUE(session.log.empty());
}

TEST(UXDragDestination, PasteboardKeepsTypesInOrderAndReplacesData)
{
    UXRef<UXPasteboard> pasteboard = UXPasteboard::pasteboard();
    // Null data is refused and must not register the type either, or the order checked below would
    // start with the filenames type.
    EXPECT_FALSE(pasteboard->setPropertyList(nullptr, UXFilenamesPboardType()));
    EXPECT_TRUE(pasteboard->setPropertyList(UXStr("x").get(), UXStr("B").get()));
    EXPECT_TRUE(pasteboard->setPropertyList(UXArray::array().get(), UXFilenamesPboardType()));
    // Setting "B" again replaces "x" with "y" but keeps the type in first place, so there are two
    // types and not three.
    EXPECT_TRUE(pasteboard->setPropertyList(UXStr("y").get(), UXStr("B").get()));
    UXRef<UXArray> types = pasteboard->types();
    ASSERT_EQ(types->count(), 2u);
    EXPECT_EQ(types->objectAtIndexAs<UXString>(0)->UTF8String(), "B");
    EXPECT_TRUE(types->objectAtIndexAs<UXString>(1)->isEqualToString(UXFilenamesPboardType()));
    EXPECT_EQ(dynamic_cast<UXString*>(pasteboard->propertyListForType(UXStr("B").get()))->UTF8String(), "y");
    EXPECT_EQ(pasteboard->propertyListForType(UXStr("C").get()), nullptr);
    // "C" is asked for first but is not on the pasteboard, so the next type in the list is
    // returned.
    EXPECT_EQ(pasteboard->availableTypeFromArray(UXArray::arrayWithObjects({UXStr("C"), UXStr("B")}).get())->UTF8String(), "B");
}

} // namespace
