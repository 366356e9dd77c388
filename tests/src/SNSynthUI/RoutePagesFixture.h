/*
 * Drives the sampler editor through its own operations and reads back what it shows and what it
 * sends to the unit. SetUp makes the unit and installs the assertion recorder; a test may then
 * load an instrument, and must call open before it uses the page, outline or arbitrator, since
 * open fills in the pointers they go through. The helpers that select, choose, type or toggle
 * advance the driver by 0.01 before they return. To see the writes of one action, a test takes
 * mark before it and hands that number to setsSince or setIDsSince afterwards.
 */
#pragma once
// The fixture of the route pages' tests: the sampler editor in a window on the reference sampler
// unit (or on an instrument loaded from a KVB fixture), its editor area opened on one of the two
// route pages through the panel's own page operations, the unit's calls recorded and the log and
// assertion failures captured.

#include "host/units/SNSamplerUnit.h"
#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/base/UXAssertionHandler.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXURL.h"
#include "platform/soundnode/SNSamplerRecords.h"
#include "platform/soundnode/SoundNode.h"
#include "platform/ui/UXMenu.h"
#include "platform/ui/UXMenuItem.h"
#include "platform/ui/UXModalAnswerSource.h"
#include "platform/ui/UXOutlineView.h"
#include "src/SNSynthUI/Contollers/KMSynthConnectionsPageController.h"
#include "src/SNSynthUI/Contollers/KMSynthEditorViewController.h"
#include "src/SNSynthUI/Contollers/KMSynthPerformanceParameterPageController.h"
#include "src/SNSynthUI/Contollers/KMSynthPerformanceViewController.h"
#include "src/SNSynthUI/SNArbitrator.h"
#include "src/SNSynthUI/SNSynthCustomView.h"
#include "src/SNSynthUI/SNSynthLayerWrapper.h"
#include "tests/src/SNSynthUI/SamplerArbitratorFixture.h"
#include "tests/src/SNSynthUI/SamplerEditorFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SNCallRecorder.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

// The menu as text, one line per item, submenus indented: "title [tag] (disabled)", "---".
inline std::string menuTree(const UXMenu* menu, int depth = 0)
{
    std::ostringstream out;
    // A null menu and a menu without items both give the empty string, so the text can't tell them
    // apart.
    if (!menu)
        return "";
    for (const UXRef<UXMenuItem>& item : menu->itemArray()) {
        // Two spaces per level, so an item at depth 2 starts after four. The indent is written
        // before the separator test, which keeps "---" lines aligned with their neighbours.
        out << std::string(size_t(depth) * 2, ' ');
        if (item->isSeparatorItem()) {
            out << "---\n";
            continue;
        }
        out << item->title()->UTF8String() << " [" << item->tag() << "]" << (item->isEnabled() ? "" : " (disabled)")
            << "\n";
        // The submenu's lines follow their parent's line one level deeper, and a disabled parent
        // still has its items listed.
        if (item->submenu())
            out << menuTree(item->submenu(), depth + 1);
    }
    return out.str();
}

// Every assertion failure reported while it lives, kept as "file:line message".
class AssertionRecorder : public UXAssertionHandler {
    UX_CLASS(AssertionRecorder, UXAssertionHandler)
public:
    bool init() override { return true; }
    // Only records: it neither throws nor fails the test, so a test that expects no assertion has
    // to look at failures itself.
    void handleFailure(const UXAssertionFailure& failure) override
    {
        failures.push_back(failure.file + ":" + std::to_string(failure.line) + " " + failure.description);
    }
    std::vector<std::string> failures;
};

// Answers every alert with the button at `button` (0 the first), recording the alerts' messages.
class AlertAnswer : public UXModalAnswerSource {
public:
    explicit AlertAnswer(int button) : mButton(button)
    {
        // Read before install replaces it, because the destructor puts this source back.
        mPrevious = installed();
        install(this);
    }
    // Nested answers must end in the reverse order of their making, as each one reinstates the
    // source it found.
    ~AlertAnswer() override { install(mPrevious); }
    std::optional<UXModalAnswer> answerFor(const UXModalQuestion& question) override
    {
        // Questions of another kind get no answer from here and don't appear in asked.
        if (question.kind != UXModalQuestion::Kind::Alert)
            return std::nullopt;
        asked.push_back(question.title);
        UXModalAnswer answer;
        answer.button = mButton;
        return answer;
    }
    void unanswered(const UXModalQuestion&) override {}
    // ADD_FAILURE is not fatal: a refused answer marks the test as failed, but the test runs on.
    void refused(const UXModalQuestion&, const std::string& reason) override { ADD_FAILURE() << reason; }
    void ended(const UXModalQuestion&, long code) override { codes.push_back(code); }
    std::vector<std::string> asked;
    // Filled by ended, which doesn't look at the question's kind, so an index here need not match
    // the same index in asked.
    std::vector<long> codes;

private:
    int mButton;
    UXModalAnswerSource* mPrevious = nullptr;
};

class RoutePagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UXRef<SNSimulatedUnit> made = SNSimulatedUnitCatalog::shared().makeUnit("sampler");
        unit = UXRef<SNSamplerUnit>(dynamic_cast<SNSamplerUnit*>(made.get()));
        // The cast gives null if the catalog's unit is of another class. A fatal failure in SetUp
        // makes gtest skip the test body, so tests can use unit unchecked.
        ASSERT_TRUE(unit);
        recorder = UX::make<AssertionRecorder>();
        previousHandler = UXAssertionHandler::setCurrentHandler(recorder.get());
    }
    void TearDown() override
    {
        // Null in a test that never opened the editor. The view goes while the recorder is still
        // the current handler, so an assertion raised by its removal is recorded too.
        if (view)
            view->removeFromSuperview();
        UXAssertionHandler::setCurrentHandler(previousHandler.get());
    }

    // Loads a KVB instrument of tests/data/sampler/ into the unit before the editor opens.
    void loadInstrument(const std::string& name)
    {
        // The path starts at the working directory, so the tests have to run from the directory
        // that holds tests/.
        UXRef<UXURL> url = UXURL::fileURLWithPath((std::filesystem::current_path() / "tests/data/sampler" / name).string());
        SNSamplerInstrumentLoadRecord record;
        // The record gets a bare pointer; url keeps the object alive until the property call below
        // has returned.
        record.url = url.get();
        record.instrumentType = kSNSamplerInstrument_KVB;
        // A fatal assertion in a helper returns from the helper only. The calling test goes on
        // unless it wraps the call in ASSERT_NO_FATAL_FAILURE, as open does with
        // openSamplerEditor.
        ASSERT_EQ(SoundNodeSetProperty(unit.get(), kSNSamplerProperty_LoadInstrument, kSNSamplerScope_Global, 0, &record,
                                       sizeof record),
                  kSNNoErr);
    }

    // Opens the editor and its area on the page (2 connections, 1 performance parameters).
    void open(int64_t pageNumber)
    {
        window = driver.makeWindow(UXMakeRect(0, 0, 790, 603));
        ASSERT_NO_FATAL_FAILURE(openSamplerEditor(unit.get(), window.get(), view, panel));
        view->setFrame(UXMakeRect(0, 0, 790, 603));
        driver.advance(0.01);
        // Every number other than kConnectionsPage, not just 1, leads to the performance
        // parameters.
        if (pageNumber == KMSynthEditorViewController::kConnectionsPage)
            panel->EditInstrumentConnections(panel);
        else
            panel->EditPerformanceParameters(panel);
        driver.advance(0.01);
        ASSERT_TRUE(panel->editorController());
        // The cast to the base that both pages share lets outline and rows work on either page;
        // connections and parameters narrow it again.
        page = dynamic_cast<KMSynthConnectionBaseController*>(panel->editorController()->controller());
        ASSERT_NE(page, nullptr);
    }

    // Null when the other page is open, as is parameters in the opposite case.
    KMSynthConnectionsPageController* connections() const { return dynamic_cast<KMSynthConnectionsPageController*>(page); }
    KMSynthPerformanceParameterPageController* parameters() const
    {
        return dynamic_cast<KMSynthPerformanceParameterPageController*>(page);
    }
    UXOutlineView* outline() const { return page->outlineView(); }
    SNArbitrator* arbitrator() const { return view->arbitrator(); }
    KMSynthEditorViewController* container() const { return panel->editorController(); }

    // The outline's rows as their shown texts.
    std::vector<std::string> rows() const
    {
        std::vector<std::string> out;
        UXOutlineView* o = outline();
        for (int row = 0; row < o->numberOfRows(); ++row) {
            // Asks the page itself for the row's value, with no column, instead of reading drawn
            // cells. A value that is not a string shows up as "?".
            UXRef<UXObject> value =
                page->outlineViewObjectValueForTableColumn(o, nullptr, o->itemAtRow(row));
            auto* s = dynamic_cast<UXString*>(value.get());
            out.push_back(s ? s->UTF8String() : "?");
        }
        return out;
    }
    std::string selectedRowText() const
    {
        const int row = outline()->selectedRow();
        // No selection gives the empty string, the same as a selected row whose text is empty.
        return row < 0 ? "" : rows()[size_t(row)];
    }
    void selectRow(int row)
    {
        outline()->selectRowIndexes(UXIndexSet{row}, false);
        driver.advance(0.01);
    }

    // A choice in a pop-up as the user makes it: the item's action through the button.
    void choose(KMHierarchicalPopupButton* popup, UXMenuItem* item)
    {
        // chooseTag passes null when no item has the tag, and that search ends as a failure here.
        ASSERT_NE(item, nullptr);
        // Hands the item straight to the button's operation; nothing here checks that the item is
        // enabled.
        popup->_hierPopupSelected(item);
        driver.advance(0.01);
    }
    void chooseTag(KMHierarchicalPopupButton* popup, int tag)
    {
        UXMenuItem* found = nullptr;
        // The first match in menu order wins: a tag found in the first item's submenu is taken
        // before an equal tag on a later top-level item. Separators and items that carry a submenu
        // are never chosen themselves at the top level.
        for (const UXRef<UXMenuItem>& item : popup->menu()->itemArray()) {
            if (item->tag() == tag && !item->isSeparatorItem() && !item->submenu())
                found = item.get();
            if (!found && item->submenu())
                found = item->submenu()->itemWithTag(tag);
            if (found)
                break;
        }
        choose(popup, found);
    }
    // Types into a field and sends its action.
    void enter(UXTextField* field, const std::string& text)
    {
        field->setStringValue(text);
        field->sendActionTo(field->actionName(), field->target(), field);
        driver.advance(0.01);
    }
    void toggle(UXButton* box)
    {
        // On becomes off, and every other state becomes on. The state changes before the action is
        // sent, so the target finds the new one.
        box->setState(box->state() == UXOnState ? UXOffState : UXOnState);
        box->sendActionTo(box->actionName(), box->target(), box);
        driver.advance(0.01);
    }

    // The property sets recorded since the mark, as "id@scope:element".
    std::vector<std::string> setsSince(size_t mark) const
    {
        std::vector<std::string> out;
        const auto& all = calls.records;
        // Starts at the first record after the mark; a mark taken before calls.clear() no longer
        // fits. Parameter writes are left out, since only records of SoundNodeSetProperty count. A
        // set of property 4123 in scope 0, element 0 reads "4123@0:0".
        for (size_t i = mark; i < all.size(); ++i)
            if (std::string_view(all[i].call) == "SoundNodeSetProperty")
                out.push_back(std::to_string(all[i].id) + "@" + std::to_string(all[i].scope) + ":" +
                              std::to_string(all[i].element));
        return out;
    }
    std::vector<uint32_t> setIDsSince(size_t mark) const
    {
        std::vector<uint32_t> out;
        const auto& all = calls.records;
        for (size_t i = mark; i < all.size(); ++i)
            if (std::string_view(all[i].call) == "SoundNodeSetProperty")
                out.push_back(all[i].id);
        return out;
    }
    // The index the next record will get: with 12 records the mark is 12, and the thirteenth is
    // the first one counted.
    size_t mark() const { return calls.records.size(); }

    // Members are destroyed in reverse order, so the view and the window go before the unit they
    // work on, and the driver goes last.
    UITestDriver driver;
    UXRef<SNSamplerUnit> unit;
    UXRef<UXWindow> window;
    UXRef<SNSynthCustomView> view;
    // Bare pointers set by open, which hold no reference and are null until then.
    KMSynthPerformanceViewController* panel = nullptr;
    KMSynthConnectionBaseController* page = nullptr;
    SNCallRecorder calls;
    LogCapture log;
    UXRef<AssertionRecorder> recorder;
    UXRef<UXAssertionHandler> previousHandler;
};
